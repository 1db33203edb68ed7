#pragma once
// What every page's cards are built from: children floating at fixed places, and the hover
// bar a card shows while the mouse is over it.

#include <string>

#include "kit/core/controls/CControlUI.h"
#include "kit/core/layout/CContainerUI.h"

namespace kit {
struct TEventUI;
}

// Makes `control` float at x,y with the size w x h inside its parent.
template <class Control>
Control* Floating(Control* control, int x, int y, int w, int h) {
    control->SetFloat(true);
    control->SetFixedXY(SIZE{x, y});
    control->SetFixedWidth(w);
    control->SetFixedHeight(h);
    return control;
}

// "x,y,x+w,y+h": the same place as a "pos" attribute, for controls built from attributes.
std::wstring FloatPos(int x, int y, int w, int h);

// Mouse enter shows the card's "hlFunc" bar (if it has one), mouse leave hides it; false for
// any other event, which leaves the card alone.
bool HoverBar(kit::CContainerUI& card, const kit::TEventUI& event);
