#pragma once
// Private-profile (INI) files: "[section]" lines, each followed by "key=value" lines. Section
// and key names match without regard to ASCII case; names and values are trimmed of blanks
// when read, and one pair of matching quotes ("..." or '...') around a value is dropped.
// Files are UTF-8 (with or without a byte-order mark), GBK (what is not valid UTF-8) or
// UTF-16LE with a mark; writes keep the file's encoding, new files are UTF-8 with CR LF line
// ends. The functions take wide text.

#include <cstddef>
#include <string>

namespace platform {

// The value of key in section, or fallback when the file, the section or the key is missing,
// cut to size - 1 characters (empty for a size of 0). A missing file is not created.
std::wstring GetPrivateProfileString(const std::wstring& section, const std::wstring& key,
                                     const std::wstring& fallback, size_t size,
                                     const std::wstring& path);

// Sets key in section to value, creating the file and the section when missing and keeping
// every other line as it was. Refused (false) when a name or the value holds CR or LF, when
// the file's encoding cannot carry the text, or when the file holds bytes of no known
// encoding (it is then left as it is); false too when the file cannot be written. Writers
// in other threads and processes are serialised and readers only ever see a whole file.
bool WritePrivateProfileString(const std::wstring& section, const std::wstring& key,
                               const std::wstring& value, const std::wstring& path);

// How a write leaves the file's mode: as it was (0644 for a new file), or 0600 for a file
// that holds secrets, an existing file's mode mended.
enum class ProfileMode { Kept, OwnerOnly };

bool WritePrivateProfileString(const std::wstring& section, const std::wstring& key,
                               const std::wstring& value, const std::wstring& path,
                               ProfileMode mode);
// Removes every line of key in every section of that name; a missing file, section or key is
// no fault (a missing file is not created). False as for a write.
bool DeletePrivateProfileKey(const std::wstring& section, const std::wstring& key,
                             const std::wstring& path, ProfileMode mode = ProfileMode::Kept);

}  // namespace platform
