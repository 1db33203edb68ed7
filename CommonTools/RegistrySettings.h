#pragma once
// The two addresses the program keeps in the registry, under the App Paths key of the local
// machine: BasicAddr (the platform) and ServerIP (the broadcast server).

#include <string>

namespace CommonTools {

// Sets a string value under the App Paths key, creating the key when missing.
bool WriteRegValue(const std::wstring& name, const std::wstring& text);
// BasicAddr, when present and shorter than 260 characters; addr is left alone otherwise.
bool ReadRegBasicAddr(std::wstring& addr);
// ServerIP in the narrow code page; empty when missing, 64 characters or longer, or longer
// than 63 bytes in narrow form.
std::string ReadRegServerIP();

}  // namespace CommonTools
