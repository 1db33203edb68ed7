#pragma once
// A user's hand on kit windows under X: the pointer moved onto a point of a window and
// clicked, the wheel turned, keys typed, all through the X server (XTest), with the loops
// run until Qt has seen and handled each event (RunUntilIdle). Needs a display with XTest
// (Xvfb).

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/loop/WinTypes.h"

namespace kit {
class CControlUI;
}

namespace kitqt_test {

bool HandAvailable();
// Screen point of a point in the kit window's client area.
QPoint ScreenPointOf(HWND hwnd, QPoint client);
// Moves to the point (client coordinates of the window) once the window is exposed there,
// and waits until Qt has it. False, without a move, when the window went first.
bool HandMove(HWND hwnd, QPoint client);
void HandMoveToScreen(QPoint screen);
// Returns once the click has reached the program: a window manager may hold a click a while.
// A window that went before the hand reached it gets no click.
void HandClick(HWND hwnd, QPoint client, int button = 1);
void HandDoubleClick(HWND hwnd, QPoint client);
// The control's centre in its window.
void HandClickControl(const kit::CControlUI* control, int button = 1);
// Clicks the edit, dx from its centre, until it holds the focus and its line editor has the
// keyboard. A second click on the same spot would be a double click, which selects the text:
// each click has its own spot.
void FocusByHand(kit::CControlUI* edit, int dx = 0);
void HandWheel(HWND hwnd, QPoint client, int notches);
void HandKey(const std::string& keysym, bool shift = false);
// Escape by hand to a Qt window (a file chooser) until it is hidden: each time once
// Qt, caught up with the X server, has the keyboard there (a window shown meanwhile may take
// the keyboard first). False when it still shows at the limit.
bool HandEscapes(QWidget* window);
void HandType(const std::string& ascii);
// Lets the loops take in and handle what the server delivered (RunUntilIdle).
void HandSettle();
[[deprecated("HandSettle() waits until the loops are idle; a time is not used")]] inline void
HandSettle(int) {
    HandSettle();
}
// What the X server shows of the window now (not a fresh paint of it), in client
// coordinates; saved as <artifacts>/<name>.png when a name is given.
QImage ScreenOf(HWND hwnd, const std::string& name = std::string());
// From here on every message box (a window with "content" and "btnOk") is read into `told`
// and closed by the hand on its OK once it is on the screen; SetModalHook(nullptr) on the
// loop ends it.
void AnswerBoxesByHand(std::vector<std::wstring>& told);
// Pixels of the area (image coordinates) within tolerance of a colour in each channel.
int PixelsNear(const QImage& image, const QRect& area, QColor color, int tolerance = 40);

}  // namespace kitqt_test
