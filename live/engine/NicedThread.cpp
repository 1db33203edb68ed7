/*
 * Raises the niceness of single threads by kernel thread id: RunNiced for a temporary thread,
 * NiceThreadsNamed for running ones found under /proc/self/task.
 */
#include "live/engine/NicedThread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

bool RunNiced(int nice, const std::function<bool()>& work) {
    if (nice <= 0) return work();
    bool result = false;
    // The caller's own niceness stays untouched; the join below keeps the captured references
    // valid.
    std::thread([&] {
        const id_t self = static_cast<id_t>(syscall(SYS_gettid));
        // getpriority may return -1 as a real niceness, so only errno, cleared first, tells a
        // failure.
        errno = 0;
        const int now = getpriority(PRIO_PROCESS, self);
        if (errno == 0) setpriority(PRIO_PROCESS, self, now + nice);
        result = work();
    }).join();
    return result;
}

int NiceThreadsNamed(const char* prefix, int nice) {
    int changed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        // A thread that ended since the listing has no readable name and is skipped.
        if (!std::getline(comm, name) || name.compare(0, std::strlen(prefix), prefix) != 0)
            continue;
        const id_t tid = static_cast<id_t>(std::stol(entry.path().filename().string()));
        errno = 0;
        const int now = getpriority(PRIO_PROCESS, tid);
        if (errno == 0 && setpriority(PRIO_PROCESS, tid, now + nice) == 0) ++changed;
    }
    return changed;
}
