#pragma once
// What the area and terminal cards share: their labels, buttons and the hover look of the card.

#include <string>

#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "shell/tables/CardParts.h"

namespace kit {
struct TEventUI;
}

kit::CLabelUI* CardLabel(const std::wstring& name, int font, DWORD color,
                         const std::wstring& align);
kit::CButtonUI* CardButton(const std::wstring& name, const std::wstring& tooltip,
                           const std::wstring& userData, const std::wstring& normal,
                           const std::wstring& hot);
// Mouse enter: the hot background and the hover bar; mouse leave: back again.
void CardHover(kit::CContainerUI& card, const kit::TEventUI& event);
// The background of a card that is not hovered.
std::wstring CardBackground();
