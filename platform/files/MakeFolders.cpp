#include "platform/files/MakeFolders.h"

#include <sys/stat.h>

namespace platform {
namespace {

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool MakeFolders(const std::string& path, mode_t mode) {
    if (path.empty()) return false;
    for (size_t end = 1; end <= path.size(); ++end) {
        if (end != path.size() && path[end] != '/') continue;
        if (path[end - 1] == '/') continue;  // "a//b" and a trailing "/"
        const std::string part = path.substr(0, end);
        // An existing folder can fail with EEXIST, but also with EACCES or EROFS, so the
        // answer is what stands there afterwards.
        if (mkdir(part.c_str(), mode) != 0 && !IsFolder(part)) return false;
    }
    return IsFolder(path);
}

}  // namespace platform
