/*
 * Splits each gap between two shots of a 5 ms timer into computing, queueing and sleeping, using
 * the kernel's scheduling counters, and keeps the maxima. The constructor settles which counters
 * can be read; Start zeroes the maxima and takes a baseline, Tick measures against the previous
 * readings and then replaces them, and Stop takes a last sample. Build the object on the thread
 * whose loop it judges, since the thread id is fixed there.
 */
#include "LoopPauses.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kitqt_test {
namespace {

// The X server of our display (the one the program waits for when it paints): the peer of a
// connection to its socket, in the file system or the abstract namespace.
std::string DisplayServerSchedstat() {
    const char* value = std::getenv("DISPLAY");
    const std::string display = value ? value : "";
    const std::size_t colon = display.find(':');
    if (colon == std::string::npos) return "";
    // For ":99.0" the count is 3 - 0 - 1 = 2, giving X99; without a dot the count is huge and
    // substr stops at the end.
    const std::string path =
        "/tmp/.X11-unix/X" + display.substr(colon + 1, display.find('.', colon) - colon - 1);
    for (const bool abstract : {false, true}) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return "";
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(),
                    std::min(path.size(), sizeof address.sun_path - 2));
        // An abstract name starts with a zero byte and has no terminator, so the length must be
        // exact and count that byte.
        const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) +
                                                      path.size() + (abstract ? 1 : 0));
        ucred peer{};
        socklen_t peerSize = sizeof peer;
        const bool known = connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                           getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) == 0 &&
                           peer.pid > 0;
        close(fd);
        if (known) return "/proc/" + std::to_string(peer.pid) + "/schedstat";
    }
    return "";
}

}  // namespace

LoopPauses::LoopPauses() : server_(DisplayServerSchedstat()) {
    timer_.setInterval(5);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    self_ = "/proc/self/task/" + std::to_string(static_cast<long>(gettid())) + "/schedstat";
    SchedTimes probe;
    if (!fixtures::ReadSchedTimes(self_, probe)) {
        std::printf("no run-queue times from the kernel: pauses are judged raw\n");
        self_.clear();
    }
    if (!server_.empty() && !fixtures::ReadSchedTimes(server_, probe)) server_.clear();
    if (server_.empty()) std::printf("the X server's run-queue time is not known\n");
}

void LoopPauses::Start() {
    raw_ = own_ = cpu_ = 0;
    clock_.start();
    last_ = 0;
    Read(lastSelf_, lastServer_);
    timer_.start();
}

qint64 LoopPauses::Stop() {
    // Takes in the stretch since the last shot, or a stall ending just before Stop would be
    // missed.
    Tick();
    timer_.stop();
    return own_;
}

void LoopPauses::Read(SchedTimes& self, SchedTimes& server) const {
    if (!self_.empty()) fixtures::ReadSchedTimes(self_, self);
    if (!server_.empty()) fixtures::ReadSchedTimes(server_, server);
}

void LoopPauses::Tick() {
    const qint64 now = clock_.elapsed();
    const qint64 gap = now - last_;
    raw_ = std::max(raw_, gap);
    SchedTimes self, server;
    Read(self, server);
    qint64 own = gap;
    if (!self_.empty()) {
        const qint64 onCpu = static_cast<qint64>(self.ranNs - lastSelf_.ranNs);
        const qint64 waiting = static_cast<qint64>(self.waitedNs - lastSelf_.waitedNs);
        // The gap is cut to whole milliseconds, so the counters can add up to more than it; sleep
        // must not go negative.
        const qint64 asleep = std::max<qint64>(0, gap * 1000000 - onCpu - waiting);
        const qint64 serverWaited = static_cast<qint64>(server.waitedNs - lastServer_.waitedNs);
        // With a gap of 100 ms, 30 computing and 20 queued, 50 were asleep; if the server queued
        // for 15, own is 30 + 50 - 15 = 65. The clamp lets the server excuse no more than the
        // sleep.
        own = (onCpu + asleep - std::clamp<qint64>(serverWaited, 0, asleep)) / 1000000;
        cpu_ = std::max(cpu_, onCpu / 1000000);
    } else {
        cpu_ = std::max(cpu_, gap);
    }
    own_ = std::max(own_, own);
    last_ = now;
    lastSelf_ = self;
    lastServer_ = server;
}

}  // namespace kitqt_test
