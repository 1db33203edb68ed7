#pragma once
// Private-profile (INI) files: "[section]" lines, each followed by "key=value" lines. Section
// and key names match without regard to ASCII case; names and values are trimmed of blanks
// when read. Files hold UTF-8, the functions take wide text.

#include <cstddef>
#include <string>

namespace platform {

// The value of key in section, or fallback when the file, the section or the key is missing,
// cut to size - 1 characters (empty for a size of 0). A missing file is not created.
std::wstring GetPrivateProfileString(const std::wstring& section, const std::wstring& key,
                                     const std::wstring& fallback, size_t size,
                                     const std::wstring& path);

// Sets key in section to value, creating the file and the section when missing and keeping
// every other line as it was. Refused (false) when a name or the value holds CR or LF; false
// too when the file cannot be written. Writers in other threads and processes are serialised
// and readers only ever see a whole file.
bool WritePrivateProfileString(const std::wstring& section, const std::wstring& key,
                               const std::wstring& value, const std::wstring& path);

}  // namespace platform
