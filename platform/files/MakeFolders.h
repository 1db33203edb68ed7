#pragma once
// Folder creation for a whole path, like "mkdir -p".

#include <sys/types.h>

#include <string>

namespace platform {

// Creates every missing folder of `path` (UTF-8; absolute, or relative to the current
// folder) with `mode` (less the umask); folders that exist keep their mode. True when the
// whole path is a folder afterwards, also when another process made part of it meanwhile.
// False for an empty path, a part that is a file, or a folder that cannot be made.
bool MakeFolders(const std::string& path, mode_t mode = 0755);

}  // namespace platform
