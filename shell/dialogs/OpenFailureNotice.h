#pragma once
// The user is told when the system could not open a web address or a folder for the program
// (no opener installed, no browser): the help page, the personal page, previews and pop-ups
// otherwise do nothing at all.

#include <string>

// Once, at start: every failed open from then on shows a box (on the UI thread).
void InstallOpenFailureNotice();

// "无法打开网页 …" (the address without its query, which may hold a token) or
// "无法打开文件夹 …".
std::wstring OpenFailureText(const std::string& targetUtf8, bool folder);
