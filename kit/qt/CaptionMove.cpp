#include "kit/qt/CaptionMove.h"

#include <QApplication>
#include <QWidget>

namespace kit::qt {

void CaptionMove::Press(const QWidget& window, QPoint global) {
    // A maximised or full-screen window keeps its place.
    pressed_ = !(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    moving_ = false;
    pressedAt_ = global;
    windowAt_ = window.pos();
}

bool CaptionMove::Follow(QWidget& window, QPoint global, Qt::MouseButtons held) {
    if (!pressed_) return false;
    // A release that never reached us (another client took the pointer) ends it too.
    if (!(held & Qt::LeftButton)) {
        End();
        return false;
    }
    if (!moving_ && (global - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return false;
    moving_ = true;
    // From the press, not from the last event: the window's own position lags behind the
    // window manager's answers.
    const QPoint to = windowAt_ + (global - pressedAt_);
    if (window.pos() != to) window.move(to);
    return true;
}

void CaptionMove::End() {
    pressed_ = false;
    moving_ = false;
}

}  // namespace kit::qt
