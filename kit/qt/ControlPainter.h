#pragma once
// Paints a window's control tree with QPainter: background colour and image, the state
// images of buttons, options, edits and sliders, fore images, text, rounded borders,
// progress, animated pictures, list rows and headers, default check marks, gradients, round
// corners cut with antialiasing, and the scroll bars of scrolling containers. An empty edit
// shows its prompt text. A disabled control, and everything inside a disabled container,
// takes the skin's disabled look (image, background, text colour); where the skin gives none
// it is drawn faded.

#include <QRect>

#include "kit/core/controls/CControlUI.h"
#include "platform/loop/WinTypes.h"

class QPainter;

namespace kit {
class CControlUI;
class CPaintManagerUI;
}  // namespace kit

namespace kit::qt {

class GifPlayer;

// Asks each control for its look (CControlUI::DescribeLook) and paints that: the painter
// knows no control kinds.
class ControlPainter {
public:
    ControlPainter(QPainter& painter, CPaintManagerUI& manager, GifPlayer& gifs,
                   const CControlUI* hiddenText)
        : p_(painter), manager_(manager), gifs_(gifs), hiddenText_(hiddenText) {}
    void Paint(CControlUI* control, const QRect& clip);

private:
    void PaintInside(CControlUI* c, const ControlLook& look, const QRect& r, const QRect& visible);
    void PaintBackground(const ControlLook& look, const QRect& r);
    void PaintImages(CControlUI* c, const ControlLook& look, const QRect& r);
    void PaintFill(const LookFill& fill, const QRect& r);
    void PaintText(CControlUI* c, const ControlLook& look, const QRect& r);
    void PaintBorder(const ControlLook& look, const QRect& r);
    void PaintChildren(CControlUI* c, const ControlLook& look, const QRect& clip);
    void PaintScrollBars(const ControlLook& look, const QRect& r);
    void PaintRounded(CControlUI* c, const ControlLook& look, const QRect& r,
                      const QRect& visible);
    void PaintDefaultMark(CControlUI* box, bool checked, const QRect& r);
    bool IsHot(const CControlUI* c) const;
    bool Disabled(const CControlUI* c) const { return insideDisabled_ || !c->IsEnabled(); }

    QPainter& p_;
    CPaintManagerUI& manager_;
    GifPlayer& gifs_;
    const CControlUI* hiddenText_;  // the edit under the native editor
    bool insideDisabled_ = false;   // painting the inside of a disabled container
    bool insideFaded_ = false;      // an outer control is drawn faded already
};

// The opacity of a disabled control whose skin has no disabled look.
constexpr double kFadedOpacity = 0.45;
// The prompt of an empty edit whose skin names no colour for it.
constexpr unsigned kDefaultPromptColor = 0xFFA0A7B4u;

QRect ToQRect(const RECT& rc);

}  // namespace kit::qt
