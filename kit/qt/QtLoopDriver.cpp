#include "kit/qt/QtLoopDriver.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "kit/qt/GlContextRelease.h"
#include "platform/loop/UiLoop.h"

namespace kit::qt {

bool QtLoopDriver::WaitForWork(std::int64_t timeoutMs) {
    if (woken_.exchange(false)) {
        QCoreApplication::processEvents();
        ReleaseGuiGlContext();
        return true;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (timeoutMs >= 0) timer.start(static_cast<int>(std::min<std::int64_t>(timeoutMs, 1 << 30)));
    loops_.push_back(&loop);
    if (!woken_.load()) loop.exec();
    loops_.pop_back();
    ReleaseGuiGlContext();
    // An outer wait whose Qt event ran this nested one must look at the queue again too.
    QuitAll();
    return woken_.exchange(false);
}

void QtLoopDriver::PaintPending() {
    // Mouse and keys wait in Qt's queue until the loop runs normally again, unless the busy
    // window has disabled everything but its way out.
    QCoreApplication::processEvents(platform::UiLoop::Instance().InputDuringWaits()
                                        ? QEventLoop::AllEvents
                                        : QEventLoop::ExcludeUserInputEvents);
    ReleaseGuiGlContext();
}

void QtLoopDriver::QuitAll() {
    for (QEventLoop* loop : loops_) loop->quit();
}

void QtLoopDriver::WakeUp() {
    woken_.store(true);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app, [this] { QuitAll(); }, Qt::QueuedConnection);
}

}  // namespace kit::qt
