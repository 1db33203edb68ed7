#pragma once
// Whole-file reads, and replacements that other processes never see half done: the new
// content goes to a temporary file beside the old one and is renamed over it, while an
// flock on "<file>.lock" keeps writers of the same file one at a time.

#include <functional>
#include <string>

namespace platform {

enum class FileRead { Ok, Missing, Failed };

FileRead ReadWholeFile(const std::string& path, std::string& content);

// Under the lock, hands edit the file's current content (empty and exists false when there is
// no file yet) and writes back what edit leaves there. Nothing is written when edit returns
// false. False when the file could not be read, locked or replaced. The new file keeps the
// old one's mode (0644 under the umask when there was none), or gets mode when it is given.
bool ReplaceFileLocked(const std::string& path,
                       const std::function<bool(bool exists, std::string& content)>& edit,
                       int mode = -1);

}  // namespace platform
