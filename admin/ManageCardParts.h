#pragma once
// What the area and terminal cards share: floating children at fixed places, and the hover
// look of the card.

#include <string>

#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CLabelUI.h"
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

kit::CLabelUI* CardLabel(const std::wstring& name, int font, DWORD color,
                         const std::wstring& align);
kit::CButtonUI* CardButton(const std::wstring& name, const std::wstring& tooltip,
                           const std::wstring& userData, const std::wstring& normal,
                           const std::wstring& hot);
// Mouse enter: the hot background and the "hlFunc" bar; mouse leave: back again.
void CardHover(kit::CContainerUI& card, const kit::TEventUI& event);
// The background of a card that is not hovered.
std::wstring CardBackground();
