#pragma once
// File names the library handles: the split of a name at its last ".", a safe local base
// name for a name that came from the server, and a free target in a folder.

#include <functional>
#include <string>

struct NameParts {
    std::wstring stem;    // before the last "."; the whole name without one
    std::wstring suffix;  // from the last "." on, the "." included; empty without one
};
NameParts SplitAtLastDot(const std::wstring& name);

// The last path component of `name` with control characters dropped; "." and ".." and an
// empty result become "download"; at most 255 bytes of UTF-8, cut at whole characters.
std::wstring SafeBaseName(const std::wstring& name);

// folder + "/" + stem + suffix, or with "(n)" before the suffix for n = 1, 2, ... while
// `exists` says the path is taken.
std::wstring UniqueTarget(const std::wstring& folder, const std::wstring& stem,
                          const std::wstring& suffix,
                          const std::function<bool(const std::wstring&)>& exists);

// Whether a file or folder of that path exists.
bool PathExists(const std::wstring& path);
bool IsFolder(const std::wstring& path);
