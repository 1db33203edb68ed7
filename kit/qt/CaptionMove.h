#pragma once
// A window moved by its caption: it follows the pointer once the pointer has gone Qt's drag
// distance with the left button held since the press on the caption, and stops at the
// release. The window moves itself: a window manager's move asked for when the button may
// already be up holds the pointer until the next click, with the window glued to it.

#include <QPoint>
#include <Qt>

class QWidget;

namespace kit::qt {

class CaptionMove {
public:
    // The left button went down on the caption of the top-level window.
    void Press(const QWidget& window, QPoint global);
    // The pointer is at global with these buttons held: true while the window follows it
    // (the window's controls then have nothing to do with the pointer).
    bool Follow(QWidget& window, QPoint global, Qt::MouseButtons held);
    // The button is up, or the window goes away.
    void End();

private:
    bool pressed_ = false;
    bool moving_ = false;
    QPoint pressedAt_;
    QPoint windowAt_;
};

}  // namespace kit::qt
