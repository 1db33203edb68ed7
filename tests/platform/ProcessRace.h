#pragma once
// Runs work in several child processes at once; true when every child exited with 0.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

// The children start together: each waits until the parent has forked them all.
inline bool RunInChildren(int count, const std::function<bool(int child)>& work) {
    int gate[2];
    if (pipe(gate) != 0) return false;
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            close(gate[1]);
            char byte;
            while (read(gate[0], &byte, 1) > 0) {
            }
            _exit(work(i) ? 0 : 1);
        }
        if (pid < 0) break;
        children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);
    bool ok = static_cast<int>(children.size()) == count;
    for (pid_t pid : children) {
        int status = 0;
        ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    return ok;
}
