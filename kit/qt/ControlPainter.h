#pragma once
// Paints a window's control tree with QPainter: background colour and image, the state
// images of buttons, options, edits and sliders, fore images, text, rounded borders,
// progress, animated pictures, list rows and headers, default check marks, gradients, round
// corners cut with antialiasing, and the scroll bars of scrolling containers.

#include <QRect>

#include "platform/loop/WinTypes.h"

class QPainter;

namespace kit {
class CCheckBoxUI;
class CControlUI;
class CPaintManagerUI;
}  // namespace kit

namespace kit::qt {

class GifPlayer;

class ControlPainter {
public:
    ControlPainter(QPainter& painter, CPaintManagerUI& manager, GifPlayer& gifs,
                   const CControlUI* hiddenText)
        : p_(painter), manager_(manager), gifs_(gifs), hiddenText_(hiddenText) {}
    void Paint(CControlUI* control, const QRect& clip);

private:
    void PaintBackground(CControlUI* c, const QRect& r);
    void PaintStatusImages(CControlUI* c, const QRect& r);
    void PaintText(CControlUI* c, const QRect& r);
    void PaintBorder(CControlUI* c, const QRect& r);
    void PaintChildren(CControlUI* c, const QRect& clip);
    void PaintScrollBar(CControlUI* c, const QRect& r);
    void PaintRounded(CControlUI* c, const QRect& r, const QRect& visible, SIZE round);
    void PaintDefaultMark(CCheckBoxUI* box, const QRect& r);
    bool IsHot(const CControlUI* c) const;

    QPainter& p_;
    CPaintManagerUI& manager_;
    GifPlayer& gifs_;
    const CControlUI* hiddenText_;  // the edit under the native editor
};

QRect ToQRect(const RECT& rc);

}  // namespace kit::qt
