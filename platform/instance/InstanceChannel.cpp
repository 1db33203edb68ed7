#include "platform/instance/InstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace platform {
namespace {

const char kRequest[] = "raise\n";
const char kReply[] = "ok\n";

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool ReadLine(int fd, const char* expected, int timeoutMs) {
    std::string got;
    while (got.size() < std::strlen(expected)) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return false;
        char c;
        if (read(fd, &c, 1) != 1) return false;
        got += c;
    }
    return got == expected;
}

}  // namespace

std::string InstanceSocketPath(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (runtime && *runtime) {
        folder = runtime;
    } else {
        // A private folder of our own when the session has no runtime folder.
        folder = "/tmp/pelimor-" + std::to_string(getuid());
        mkdir(folder.c_str(), 0700);
    }
    return folder + "/pelimor-" + name + ".sock";
}

bool AskRunningInstanceToRaise(const std::string& name) {
    sockaddr_un addr;
    if (!MakeAddress(InstanceSocketPath(name), addr)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool raised = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        send(fd, kRequest, std::strlen(kRequest), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(std::strlen(kRequest)))
        raised = ReadLine(fd, kReply, 3000);
    close(fd);
    return raised;
}

struct InstanceListener::State {
    int fd = -1;
    int wake[2] = {-1, -1};
    std::string path;
    std::thread thread;
};

InstanceListener::InstanceListener(const std::string& name, std::function<void()> onRaise)
    : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    s.path = InstanceSocketPath(name);
    sockaddr_un addr;
    if (!MakeAddress(s.path, addr)) return;
    s.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s.fd < 0) return;
    if (bind(s.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // A socket left by a copy that ended without cleaning up: nobody answers it.
        const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool alive =
            probe >= 0 && connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        if (probe >= 0) close(probe);
        if (alive || unlink(s.path.c_str()) != 0 ||
            bind(s.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(s.fd);
            s.fd = -1;
            return;
        }
    }
    chmod(s.path.c_str(), 0600);
    if (listen(s.fd, 4) != 0 || pipe2(s.wake, O_CLOEXEC) != 0) {
        close(s.fd);
        s.fd = -1;
        unlink(s.path.c_str());
        return;
    }
    const int listenFd = s.fd;
    const int wakeFd = s.wake[0];
    s.thread = std::thread([listenFd, wakeFd, onRaise] {
        for (;;) {
            pollfd p[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            if (poll(p, 2, -1) < 0) continue;
            if (p[1].revents) return;
            if (!(p[0].revents & POLLIN)) continue;
            const int client = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            if (ReadLine(client, kRequest, 2000)) {
                if (onRaise) onRaise();
                send(client, kReply, std::strlen(kReply), MSG_NOSIGNAL);
            }
            close(client);
        }
    });
}

InstanceListener::~InstanceListener() {
    State& s = *m_state;
    if (s.thread.joinable()) {
        if (write(s.wake[1], "x", 1) < 0) {
        }
        s.thread.join();
    }
    if (s.fd >= 0) {
        close(s.fd);
        unlink(s.path.c_str());
    }
    for (int fd : s.wake)
        if (fd >= 0) close(fd);
}

bool InstanceListener::Listening() const { return m_state->fd >= 0; }

}  // namespace platform
