#pragma once
// The folder of recordings when BasicSet.ini names none: "Media" beside the program.

#include <string>

std::wstring DefaultRecordFolder();
// Creates the folder and its parents when missing; true when it exists afterwards.
bool EnsureFolder(const std::wstring& folder);
