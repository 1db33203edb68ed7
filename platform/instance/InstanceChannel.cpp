/*
 * Gives each channel name one holder per private folder, decided by a file lock, and lets other
 * copies reach that holder through a Unix socket. The constructor takes the lock, replaces the
 * socket and starts a thread; that thread reads one request per connection, runs the callback and
 * then replies. A copy that asks connects to the same path, sends the request and waits for the
 * reply. The destructor stops the thread before it closes anything and drops the lock last.
 */
#include "platform/instance/InstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/loop/LogSink.h"

namespace platform {
namespace {

const char kRequest[] = "raise\n";
const char kReply[] = "ok\n";

// False for an empty path, which is what InstanceSocketPath gives without a folder, and for one
// that does not fit sun_path with its closing zero: where that holds 108 bytes, 107 characters
// pass and 108 do not.
bool MakeAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Takes one byte at a time and stops at the expected length, so nothing after the line is
// consumed. The timeout starts anew for each byte; a closed connection or a different text gives
// false.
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

// A folder only this user may enter: anyone else who could would answer our "raise" or
// take the channel from us.
bool IsPrivateFolder(const std::string& path) {
    // lstat does not follow a link, so a link to a good folder fails S_ISDIR. Any right for group
    // or others fails the mask: 0700 & 077 is 0, 0750 & 077 is 050.
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

}  // namespace

// An unset and an empty variable count the same. A runtime folder that fails the check is logged
// and the temporary one is tried instead.
std::string InstanceFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        if (IsPrivateFolder(runtime)) return runtime;
        WriteLog(LogLevel::Warning, std::string("[instance] XDG_RUNTIME_DIR ") + runtime +
                                        " is not a private folder of this user; not used");
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string own = std::string(tmp && *tmp ? tmp : "/tmp") + "/pelimor-" +
                            std::to_string(geteuid());
    // Whoever made it: it is checked below, not trusted because mkdir failed or succeeded.
    mkdir(own.c_str(), 0700);
    if (IsPrivateFolder(own)) return own;
    WriteLog(LogLevel::Warning, "[instance] " + own +
                                    " is not a private folder of this user (owner or mode); "
                                    "no hand-over between copies");
    return std::string();
}

std::string InstanceSocketPath(const std::string& name) {
    const std::string folder = InstanceFolder();
    return folder.empty() ? folder : folder + "/pelimor-" + name + ".sock";
}

bool AskRunningInstanceToRaise(const std::string& name) {
    sockaddr_un addr;
    if (!MakeAddress(InstanceSocketPath(name), addr)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool raised = false;
    // MSG_NOSIGNAL turns a connection the holder has closed into a failed send; without it SIGPIPE
    // could end this process. The wait also covers the holder's callback, which runs before the
    // reply.
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        send(fd, kRequest, std::strlen(kRequest), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(std::strlen(kRequest)))
        raised = ReadLine(fd, kReply, 3000);
    close(fd);
    return raised;
}

// A descriptor of -1 is not open; the destructor and Listening() rely on that. The thread polls
// wake[0], and the destructor writes to wake[1].
struct InstanceListener::State {
    int lock = -1;
    bool heldByAnother = false;
    int fd = -1;
    int wake[2] = {-1, -1};
    std::string path;
    std::thread thread;
};

InstanceListener::InstanceListener(const std::string& name, std::function<void()> onRaise)
    : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    const std::string folder = InstanceFolder();
    if (folder.empty()) return;
    s.path = folder + "/pelimor-" + name + ".sock";
    sockaddr_un addr;
    if (!MakeAddress(s.path, addr)) return;
    // The lock decides, once, which copy holds the channel; the system drops it with the
    // process, so a copy that died leaves nothing that blocks the next one.
    const std::string lockPath = folder + "/pelimor-" + name + ".lock";
    s.lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (s.lock < 0) return;
    if (flock(s.lock, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK proves another holder. After any other error both Listening() and
        // HeldByAnother() are false.
        s.heldByAnother = errno == EWOULDBLOCK;
        close(s.lock);
        s.lock = -1;
        return;
    }
    // Ours now: a socket that is still there was left by a copy that ended without its
    // clean-up.
    unlink(s.path.c_str());
    s.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s.fd < 0) return;
    if (bind(s.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(s.fd, 4) != 0 || pipe2(s.wake, O_CLOEXEC) != 0) {
        close(s.fd);
        s.fd = -1;
        unlink(s.path.c_str());
        return;
    }
    chmod(s.path.c_str(), 0600);
    // The thread gets copies of the descriptors and does not touch State, so the two need no lock
    // between them.
    const int listenFd = s.fd;
    const int wakeFd = s.wake[0];
    s.thread = std::thread([listenFd, wakeFd, onRaise] {
        for (;;) {
            pollfd p[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            if (poll(p, 2, -1) < 0) continue;
            // Checked before the socket, so a waiting client cannot delay the shutdown.
            if (p[1].revents) return;
            if (!(p[0].revents & POLLIN)) continue;
            const int client = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            if (ReadLine(client, kRequest, 2000)) {
                // Runs before the reply: the asker's "ok" means that the callback has returned.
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
        // The descriptors may be closed only after the join, since the thread polls them until
        // then.
        s.thread.join();
    }
    if (s.fd >= 0) {
        close(s.fd);
        unlink(s.path.c_str());
    }
    for (int fd : s.wake)
        if (fd >= 0) close(fd);
    // Last: the socket is gone before another copy can take the channel.
    if (s.lock >= 0) close(s.lock);
}

bool InstanceListener::Listening() const { return m_state->fd >= 0; }

bool InstanceListener::HeldByAnother() const { return m_state->heldByAnother; }

}  // namespace platform
