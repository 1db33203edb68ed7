#include "platform/process/ProcessStart.h"

#include "platform/process/SpawnChild.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// Every child is collected by a thread of its own as soon as it ends, whether or not anyone
// asks for its status, so none stays behind as a zombie; the status waits here for
// WaitProcess.
struct Child {
    bool ended = false;
    bool reaped = true;  // false when no collecting thread could be started
    int exitCode = -1;
};

// Never destroyed: a thread still waiting for a child at the program's exit must not hold
// the exit up (a condition variable's destruction waits for its waiters).
std::mutex& g_lock = *new std::mutex;
std::condition_variable& g_ended = *new std::condition_variable;
std::map<pid_t, Child>& Children() {
    static auto* children = new std::map<pid_t, Child>;  // outlives the collecting threads
    return *children;
}

int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Blocks until the child ends; -1 when it cannot be waited for.
int Collect(pid_t pid, bool block, bool& ended) {
    int status = 0;
    pid_t done;
    do {
        done = waitpid(pid, &status, block ? 0 : WNOHANG);
    } while (done < 0 && errno == EINTR);
    ended = done == pid || done < 0;
    return done == pid ? ExitCodeOf(status) : -1;
}

void Reap(pid_t pid) {
    // Waits without collecting first: until the lock is held, the id cannot be given to
    // another process, so EndProcess never signals a stranger.
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    std::lock_guard<std::mutex> lock(g_lock);
    bool ended = false;
    const int code = Collect(pid, true, ended);
    Child& child = Children()[pid];
    child.ended = true;
    child.exitCode = code;
    g_ended.notify_all();
}

}  // namespace

pid_t StartProcess(const std::string& path, const std::vector<std::string>& args) {
    if (path.empty() || access(path.c_str(), X_OK) != 0) return -1;
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    std::lock_guard<std::mutex> lock(g_lock);
    const int started = SpawnChild(&pid, path.c_str(), argv.data());
    if (started != 0) return -1;
    Child& child = Children()[pid];
    child = Child();
    try {
        std::thread(Reap, pid).detach();
    } catch (...) {
        child.reaped = false;  // WaitProcess collects it itself
    }
    return pid;
}

bool EndProcess(pid_t pid) {
    if (pid <= 0) return false;
    std::lock_guard<std::mutex> lock(g_lock);
    auto found = Children().find(pid);
    // An ended child's id may already belong to another process.
    if (found == Children().end() || found->second.ended) return false;
    return ::kill(pid, SIGTERM) == 0;
}

bool WaitProcess(pid_t pid, int& exitCode, bool block) {
    if (pid <= 0) return false;
    std::unique_lock<std::mutex> lock(g_lock);
    auto found = Children().find(pid);
    if (found == Children().end()) return false;
    if (!found->second.reaped) {
        lock.unlock();
        bool ended = false;
        const int code = Collect(pid, block, ended);
        if (!ended) return false;
        lock.lock();
        Children().erase(pid);
        exitCode = code;
        return true;
    }
    if (block)
        g_ended.wait(lock, [&] {
            auto child = Children().find(pid);
            return child == Children().end() || child->second.ended;
        });
    found = Children().find(pid);
    if (found == Children().end() || !found->second.ended) return false;
    exitCode = found->second.exitCode;
    Children().erase(found);
    return true;
}

}  // namespace platform
