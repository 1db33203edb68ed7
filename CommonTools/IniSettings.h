#pragma once
// The program's INI settings: files in the program folder, above all BasicSet.ini.

#include <string>

namespace CommonTools {

// The value of key in section of the file in the program folder, cut to size - 1 characters;
// empty when the file, the section or the key is missing. A missing file is not created.
std::wstring ReadIniString(const std::wstring& section, const std::wstring& key, int size,
                           const std::wstring& fileName);
// Creates the file and the section when missing.
bool WriteIniString(const std::wstring& section, const std::wstring& key, const std::wstring& value,
                    const std::wstring& fileName);

// [Setting] of BasicSet.ini, read with room for 999 characters.
std::wstring ReadBasicSetting(const std::wstring& key);
bool WriteBasicSetting(const std::wstring& key, const std::wstring& value);
std::wstring GetDownloadPath();
bool SaveStreamName(const std::wstring& value, const std::wstring& fileName);

}  // namespace CommonTools
