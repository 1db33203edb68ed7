#pragma once
// The pieces both library cards are made of: labels and buttons at fixed places, and the
// hover bar that covers a card's lower part while the mouse is over it.

#include <string>

#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"
#include "shell/tables/CardParts.h"

namespace librarycard {

// A label of font 2 in `color` (0x00RRGGBB).
kit::CLabelUI* AddLabel(kit::CContainerUI* parent, int x, int y, int width, int height,
                        const std::wstring& text, DWORD color);
// The hover bar's name text: wraps within its height, ends in an ellipsis, the name as tooltip.
kit::CLabelUI* AddBarName(kit::CContainerUI* bar, const std::wstring& pos, int width, int height,
                          const std::wstring& name, bool centred);
kit::CButtonUI* AddButton(kit::CContainerUI* parent, const wchar_t* name, int x, int y, int width,
                          int height, const std::wstring& tooltip, const std::wstring& userData,
                          const std::wstring& image, const std::wstring& hotImage);
kit::CHorizontalLayoutUI* AddHoverBar(kit::CContainerUI* card, int y, int height,
                                      const std::wstring& name);
}  // namespace librarycard
