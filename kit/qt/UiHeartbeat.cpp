#include "kit/qt/UiHeartbeat.h"

#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace kit::qt {
namespace {

constexpr int kIntervalMs = 100;
constexpr long long kGapMs = 1000;
constexpr long long kSampleEveryMs = 500;

long long MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000LL;
}

// A window on the screen, leaving aside one that is being hidden.
bool WindowShown(const QObject* leaving = nullptr) {
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window != leaving && window->isVisible() && !(window->windowStates() & Qt::WindowMinimized))
            return true;
    return false;
}

// A full disk or a removed folder ends the record; the watcher sees the beats stop.
void Write(int fd, const char* text, int size, off_t at) {
    const ssize_t written = at < 0 ? write(fd, text, static_cast<size_t>(size))
                                   : pwrite(fd, text, static_cast<size_t>(size), at);
    (void)written;
}

// What the sampling signal's handler may touch: plain values set before it is installed.
int g_stackFd = -1;
std::atomic<long long> g_lastBeat{0};
std::atomic<bool> g_shownAtLast{false};

// On the UI thread, inside whatever holds it up: its frames, as module and offset.
void WriteFrames(int) {
    void* frames[64];
    const int count = backtrace(frames, 64);
    char head[64];
    const int n = std::snprintf(head, sizeof head, "pause %lld at %lld\n", g_lastBeat.load(), MonotonicMs());
    Write(g_stackFd, head, n, -1);
    backtrace_symbols_fd(frames, count, g_stackFd);
    Write(g_stackFd, "end\n", 4, -1);
}

class Heartbeat : public QObject {
public:
    Heartbeat(int beatFd, int gapFd) : beatFd_(beatFd), gapFd_(gapFd) {}

    void Beat() {
        const long long now = MonotonicMs();
        const long long last = g_lastBeat.load();
        if (last && g_shownAtLast.load() && now - last >= kGapMs) {
            char gap[80];
            const int n = std::snprintf(gap, sizeof gap, "%lld %lld %lld\n", now - last, last, now);
            Write(gapFd_, gap, n, -1);
        }
        g_lastBeat.store(now);
        Record(WindowShown());
    }

protected:
    // A window that goes or comes counts at once, not at the next beat: a program that hides
    // its last window and then ends slowly shows no frozen window.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Hide || type == QEvent::Show) && watched->isWindowType())
            Record(WindowShown(type == QEvent::Hide ? watched : nullptr) || type == QEvent::Show);
        return false;
    }

private:
    // One fixed-width line, rewritten in place: a reader never sees a shorter, torn one.
    void Record(bool shown) {
        g_shownAtLast.store(shown);
        char line[40];
        const int n = std::snprintf(line, sizeof line, "%020lld %d\n", g_lastBeat.load(), shown ? 1 : 0);
        Write(beatFd_, line, n, 0);
    }

    int beatFd_, gapFd_;
};

// While a window is shown and the beat is a second late, the UI thread is asked every half
// second where it stands.
void WatchForPauses(pthread_t uiThread, int sampleSignal) {
    long long sampledAt = 0;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kIntervalMs));
        const long long now = MonotonicMs(), last = g_lastBeat.load();
        if (!g_shownAtLast.load() || now - last < kGapMs || now - sampledAt < kSampleEveryMs) continue;
        sampledAt = now;
        pthread_kill(uiThread, sampleSignal);
    }
}

}  // namespace

void StartUiHeartbeat() {
    const char* folder = std::getenv("PELIMOR_UI_HEARTBEAT");
    if (!folder || !*folder || !QCoreApplication::instance()) return;
    const std::string pid = std::to_string(getpid());
    const std::string dir(folder);
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    const int beatFd = open((dir + "/heartbeat-" + pid).c_str(), flags, 0600);
    const int gapFd = open((dir + "/gaps-" + pid).c_str(), flags | O_APPEND, 0600);
    g_stackFd = open((dir + "/stacks-" + pid).c_str(), flags | O_APPEND, 0600);
    if (beatFd < 0 || gapFd < 0 || g_stackFd < 0) return;
    // Lives as long as the process: the beats go on until its last turn of the loop.
    static Heartbeat heartbeat(beatFd, gapFd);
    heartbeat.Beat();
    QCoreApplication::instance()->installEventFilter(&heartbeat);
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(kIntervalMs);
    QObject::connect(timer, &QTimer::timeout, [] { heartbeat.Beat(); });
    timer->start();

    // The first backtrace loads the unwinder, which a signal handler must not do.
    void* warm[4];
    backtrace(warm, 4);
    const int sampleSignal = SIGRTMIN + 7;
    struct sigaction action {};
    action.sa_handler = WriteFrames;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(sampleSignal, &action, nullptr);
    std::thread(WatchForPauses, pthread_self(), sampleSignal).detach();
}

}  // namespace kit::qt
