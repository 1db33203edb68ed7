/*
 * Replaces files in one cycle: take the lock, read, let the caller's callback edit the text, write
 * a temporary file, rename it over the old one. The lock spans the whole cycle, so two writers
 * using it cannot both start from the same old content. ReadWholeFile takes no lock; it relies on
 * the rename to show it either the old file or the new one.
 */
#include "platform/profile/LockedFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

namespace platform {
namespace {

bool WriteAll(int fd, const std::string& content) {
    const char* at = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The lock sits on a file of its own because the rename puts a new file under the data file's
// name: a lock on the data file would stay with the replaced one while the next writer locked the
// new one.
class LockGuard {
public:
    explicit LockGuard(const std::string& path)
        : fd_(open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ < 0) return;
        int r;
        do {
            r = flock(fd_, LOCK_EX);
        } while (r != 0 && errno == EINTR);
        if (r != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~LockGuard() {
        if (fd_ >= 0) close(fd_);  // closing drops the lock
    }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

// A name no other writer uses at the same time; O_EXCL makes sure of it.
int CreateTemporary(const std::string& path, std::string& temp, mode_t mode) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process id separates processes and the counter separates threads; a leftover file of
        // that name just moves the loop on to the next number.
        temp = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter++);
        int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

FileRead ReadWholeFile(const std::string& path, std::string& content) {
    content.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
    char buffer[16384];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            content.clear();
            return FileRead::Failed;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return FileRead::Ok;
}

bool ReplaceFileLocked(const std::string& path,
                       const std::function<bool(bool exists, std::string& content)>& edit,
                       int mode) {
    LockGuard lock(path);
    if (!lock.held()) return false;

    std::string content;
    FileRead read = ReadWholeFile(path, content);
    if (read == FileRead::Failed) return false;
    if (!edit(read == FileRead::Ok, content)) return false;

    std::string temp;
    // A given mode holds from the first byte on: a file of secrets is never readable by others,
    // not even while it is being written. Otherwise a replaced file keeps its mode and a new
    // one gets 0644 under the umask.
    int fd = CreateTemporary(path, temp, mode >= 0 ? static_cast<mode_t>(mode) : 0644);
    if (fd < 0) return false;
    struct stat old;
    // fchmod is needed because the umask cuts the mode given to open. When stat fails there is no
    // old mode to copy, and the new file stays as created.
    bool ok = mode >= 0 ? fchmod(fd, static_cast<mode_t>(mode)) == 0
                        : stat(path.c_str(), &old) != 0 || fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, content);
    // close stands first so that the descriptor is closed even after a failed write.
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}

}  // namespace platform
