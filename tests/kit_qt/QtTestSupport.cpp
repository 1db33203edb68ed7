/*
 * Drives the kit's and Qt's event loops by hand for tests: starts the backend, pumps until a
 * condition holds or nothing is left to do, sends synthetic clicks, grabs windows to PNG and hands
 * out temporary folders. The timed waits go through RunUntil, whose passes run the kit's queue,
 * then Qt's, then release the GL context. RunUntilIdle makes a round trip to the X server first,
 * so that events already on their way count as work. The waits belong on the GUI thread after
 * StartBackend.
 */
#include "QtTestSupport.h"

#include <dlfcn.h>

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <vector>
#include <unistd.h>
#include <xcb/xcb.h>

#include "kit/core/window/CPaintManagerUI.h"
#include "kit/qt/Backend.h"
#include "kit/qt/GlContextRelease.h"
#include "kit/qt/KitWidget.h"
#include "platform/loop/UiLoop.h"

namespace kitqt_test {

std::wstring SkinDir() {
    const char* source = std::getenv("PELIMOR_SOURCE_DIR");
    // Without the variable the folder is "./skin/", relative to the working directory.
    std::string dir = std::string(source ? source : ".") + "/skin/";
    return QString::fromStdString(dir).toStdWString();
}

void StartBackend(int& argc, char** argv, const char* platform) {
    // The final 0 leaves a value already in the environment alone, so a run can choose another
    // platform or other flags. Both are set before Start so that they are in place when the
    // application comes up.
    setenv("QT_QPA_PLATFORM", platform, 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS",
           "--no-sandbox --disable-gpu --disable-background-networking --disable-component-update "
           "--disable-sync --no-first-run",
           0);
    kit::CPaintManagerUI::SetResourcePath(SkinDir());
    kit::qt::Backend::Start(argc, argv);
}

// The condition is tested after each pass, and once more after a last pump when time is up, so
// work finished right at the limit still counts. With no condition it pumps for the whole time and
// returns true; with ms at 0 it pumps the kit's queue once and tests.
bool RunUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        platform::UiLoop::Instance().PumpPending();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // As the program's loop does before the kit's own work runs.
        kit::qt::ReleaseGuiGlContext();
        if (done && done()) return true;
    }
    platform::UiLoop::Instance().PumpPending();
    return done ? done() : true;
}

void RunFor(int ms) { RunUntil(nullptr, ms); }

bool WaitFor(const std::function<bool()>& done, int limitMs) { return RunUntil(done, limitMs); }

namespace {

// The round trip of SyncWithDisplay: a client message sent through Qt's connection to a window
// of Qt's own comes back to it after everything the server queued for Qt before. libxcb is
// looked up in the process (the xcb platform loaded it): the programs do not link it.
class DisplayMarks : public QAbstractNativeEventFilter {
public:
    static DisplayMarks* Instance() {
        // The result of the first call is kept, null included: a first call made before the
        // application exists would turn the round trip off for the rest of the process.
        static DisplayMarks* marks = Make();
        return marks;
    }
    void RoundTrip() {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window_;
        event.type = atom_;
        event.data.data32[0] = ++sent_;
        // With an empty event mask the server delivers to the client that created the window, here
        // Qt's own connection. The flush below is needed because xcb buffers requests, and the
        // wait would otherwise be for a message not yet sent.
        send_(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT,
              reinterpret_cast<const char*>(&event));
        flush_(connection_);
        const std::uint32_t mark = sent_;
        if (!WaitFor([this, mark] { return seen_ >= mark; }))
            std::cerr << "SyncWithDisplay: the round trip did not come back" << std::endl;
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        auto* generic = static_cast<xcb_generic_event_t*>(message);
        // The top bit marks events that came through a send request, as these do, so it is masked
        // off before the comparison.
        if ((generic->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        auto* event = static_cast<xcb_client_message_event_t*>(message);
        if (event->type != atom_ || event->window != window_) return false;
        // Marks rise by one per trip, so a waiter is satisfied by its own mark or a later one.
        // Returning true keeps the message from Qt's further handling.
        seen_ = event->data.data32[0];
        return true;
    }

private:
    static DisplayMarks* Make() {
        auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        // On a platform other than xcb there is no X connection, and SyncWithDisplay then does
        // nothing.
        if (!x11 || !x11->connection()) return nullptr;
        auto marks = new DisplayMarks;
        marks->connection_ = x11->connection();
        marks->send_ =
            reinterpret_cast<decltype(&xcb_send_event)>(dlsym(RTLD_DEFAULT, "xcb_send_event"));
        marks->flush_ = reinterpret_cast<decltype(&xcb_flush)>(dlsym(RTLD_DEFAULT, "xcb_flush"));
        auto intern =
            reinterpret_cast<decltype(&xcb_intern_atom)>(dlsym(RTLD_DEFAULT, "xcb_intern_atom"));
        auto reply = reinterpret_cast<decltype(&xcb_intern_atom_reply)>(
            dlsym(RTLD_DEFAULT, "xcb_intern_atom_reply"));
        if (!marks->send_ || !marks->flush_ || !intern || !reply) {
            std::cerr << "SyncWithDisplay: libxcb not found in the process" << std::endl;
            std::abort();
        }
        const char name[] = "_PELIMOR_TEST_MARK";
        // The length leaves out the terminator, and the 0 before it asks the server to create the
        // atom if it does not exist. The reply is allocated by xcb and must be freed here.
        xcb_intern_atom_reply_t* answer = reply(
            marks->connection_, intern(marks->connection_, 0, sizeof name - 1, name), nullptr);
        if (!answer) std::abort();
        marks->atom_ = answer->atom;
        std::free(answer);
        // Never shown: it only receives the marks.
        marks->target_ = new QWindow;
        marks->target_->create();
        marks->window_ = static_cast<xcb_window_t>(marks->target_->winId());
        QCoreApplication::instance()->installNativeEventFilter(marks);
        return marks;
    }

    xcb_connection_t* connection_ = nullptr;
    decltype(&xcb_send_event) send_ = nullptr;
    decltype(&xcb_flush) flush_ = nullptr;
    xcb_atom_t atom_ = 0;
    QWindow* target_ = nullptr;
    xcb_window_t window_ = 0;
    std::uint32_t sent_ = 0;
    std::uint32_t seen_ = 0;
};

}  // namespace

void SyncWithDisplay() {
    if (DisplayMarks* marks = DisplayMarks::Instance()) marks->RoundTrip();
}

bool RunUntilIdle() {
    SyncWithDisplay();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QElapsedTimer timer;
    timer.start();
    // Two quiet passes in a row: work the first one did may have queued more.
    for (int quiet = 0; quiet < 2;) {
        if (timer.elapsed() >= kPatienceMs) {
            std::cerr << "RunUntilIdle: the loops were still busy after " << kPatienceMs << " ms"
                      << std::endl;
            return false;
        }
        bool busy = platform::UiLoop::Instance().PumpPending() > 0;
        // processEvents stands first so that the short circuit cannot skip Qt's queue when the
        // kit's was busy.
        busy = dispatcher->processEvents(QEventLoop::AllEvents) || busy;
        kit::qt::ReleaseGuiGlContext();
        quiet = busy ? 0 : quiet + 1;
    }
    return true;
}

bool WaitShown(HWND hwnd, int limitMs) {
    const bool shown = WaitFor(
        [hwnd] {
            // Looked up anew on each poll, since the widget or its native window may not exist
            // yet. Being visible is not enough: exposed means the window system has it on screen.
            QWidget* widget = kit::qt::KitWidget::ForWindow(hwnd);
            QWindow* native = widget ? widget->window()->windowHandle() : nullptr;
            return widget && widget->isVisible() && native && native->isExposed();
        },
        limitMs);
    RunUntilIdle();
    return shown;
}

void RunPastTimer(int ms) {
    // Shared with the shot, because the wait can give up first and a late shot would then write to
    // a dead local.
    auto fired = std::make_shared<bool>(false);
    // Qt's coarse timers may be off by 5 percent, so the wait adds that and 5 ms more: for 200 ms
    // it is 200 + 10 + 5 = 215.
    QTimer::singleShot(ms + ms / 20 + 5, Qt::PreciseTimer, [fired] { *fired = true; });
    WaitFor([fired] { return *fired; });
    RunUntilIdle();
}

// The point is in the widget's own coordinates. Events are delivered synchronously and directly to
// the widget, without the window system.
void ClickAt(HWND hwnd, QPoint pt) {
    QWidget* widget = kit::qt::KitWidget::ForWindow(hwnd);
    if (!widget) return;
    QPointF local(pt);
    QPointF global(widget->mapToGlobal(pt));
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // The press handler may have closed the window, so the old pointer cannot be used for the
    // release.
    widget = kit::qt::KitWidget::ForWindow(hwnd);
    if (!widget) return;
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

QPoint CenterOf(const kit::CControlUI* control) {
    // Integer division: edges 20 and 51 give 35.
    const RECT& rc = control->GetPos();
    return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

std::string ArtifactDir() {
    std::string dir = KitQtArtifactsFolder();
    // Does nothing if the folder exists and throws if it cannot be made.
    std::filesystem::create_directories(dir);
    return dir;
}

QImage Grab(HWND hwnd, const std::string& name) {
    std::string path = ArtifactDir() + "/" + name + ".png";
    const bool grabbed = kit::qt::Backend::GrabWindow(hwnd, path);
    kit::qt::ReleaseGuiGlContext();  // the grab may have drawn through Qt's context
    if (!grabbed) return QImage();
    std::cout << "grabbed: " << path << std::endl;
    // The image is read back from the saved file; the fixed format gives callers the same pixel
    // layout whatever the PNG held. A failed grab returns a null image instead.
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32);
}

namespace {

struct MadeFolders {
    std::mutex lock;
    std::vector<std::string> paths;
    ~MadeFolders() {
        // Errors go into this code because an exception must not leave a destructor that runs at
        // program exit.
        std::error_code ignored;
        // A forked child (a death test) leaves its parent's folders alone.
        if (getpid() != owner) return;
        for (const std::string& path : paths) std::filesystem::remove_all(path, ignored);
    }
    // Taken when the first folder is requested; a child forked later inherits this value, while
    // its own getpid differs.
    pid_t owner = getpid();
};

MadeFolders& Made() {
    static MadeFolders made;
    return made;
}

}  // namespace

std::string MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kitqt.XXXXXX").string();
    // mkdtemp replaces the six X's in place, so the result points into pattern and is copied
    // before that goes away. On failure the caller gets an empty string and nothing is registered
    // for removal.
    char* made = mkdtemp(pattern.data());
    if (!made) return std::string();
    MadeFolders& folders = Made();
    std::lock_guard<std::mutex> guard(folders.lock);
    folders.paths.push_back(made);
    return made;
}

}  // namespace kitqt_test
