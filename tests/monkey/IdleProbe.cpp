// pelimor-probe: an idle Qt window that the random-input run starts beside the program on
// the same display. Its UI loop beats ten times a second, as the program's heartbeat does
// (kit/qt/UiHeartbeat.h), and every beat waits for an answer of the X server. When the probe
// stood still too, the machine or the display held both; what the program stood still beyond
// that is its own.
//
//   pelimor-probe <folder>
//
// "<folder>/beat" holds one fixed-width line, the monotonic ms of the last beat, rewritten in
// place. A beat two intervals or more after the one before adds "<from> <to>" to
// "<folder>/gaps".

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <xcb/xcb.h>

namespace {

constexpr int kIntervalMs = 100;
constexpr long long kLateMs = 2 * kIntervalMs;
constexpr int kSide = 12;

long long MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000LL;
}

// A full disk ends the record; the watcher then sees the beats stop and excuses nothing.
void Write(int fd, const char* text, int size, off_t at) {
    const ssize_t written = at < 0 ? write(fd, text, static_cast<size_t>(size))
                                   : pwrite(fd, text, static_cast<size_t>(size), at);
    (void)written;
}

class Probe : public QWidget {
public:
    Probe(int beatFd, int gapFd) : beatFd_(beatFd), gapFd_(gapFd) {
        // Below the program's windows and never in the way of its focus or its input.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint |
                       Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowTitle("idle probe");
        setFixedSize(kSide, kSide);
    }

    void Beat() {
        // The display's answer belongs to the beat: a program that waits for a busy X server
        // stands still as long as this does.
        if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
            std::free(xcb_get_input_focus_reply(x11->connection(),
                                                xcb_get_input_focus(x11->connection()), nullptr));
        const long long now = MonotonicMs();
        if (last_ && now - last_ >= kLateMs) {
            char gap[64];
            const int n = std::snprintf(gap, sizeof gap, "%lld %lld\n", last_, now);
            Write(gapFd_, gap, n, -1);
        }
        last_ = now;
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%020lld\n", now);
        Write(beatFd_, line, n, 0);
        ++beats_;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), beats_ % 2 ? QColor(0x40, 0x40, 0x40) : QColor(0x50, 0x50, 0x50));
    }

private:
    int beatFd_, gapFd_;
    long long last_ = 0;
    long long beats_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pelimor-probe <folder>\n");
        return 2;
    }
    QApplication app(argc, argv);
    const std::string dir = argv[1];
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    const int beatFd = open((dir + "/beat").c_str(), flags, 0644);
    const int gapFd = open((dir + "/gaps").c_str(), flags | O_APPEND, 0644);
    if (beatFd < 0 || gapFd < 0) {
        std::fprintf(stderr, "pelimor-probe: cannot write into %s\n", argv[1]);
        return 2;
    }
    Probe probe(beatFd, gapFd);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    probe.move(screen.right() + 1 - kSide, screen.bottom() + 1 - kSide);
    probe.show();
    probe.Beat();
    QTimer timer;
    timer.setInterval(kIntervalMs);
    QObject::connect(&timer, &QTimer::timeout, &probe, &Probe::Beat);
    timer.start();
    return app.exec();
}
