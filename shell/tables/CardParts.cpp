/*
 * Writes a card child's place as attribute text and switches a card's hover bar with the mouse.
 */
#include "shell/tables/CardParts.h"

#include "kit/core/UIDefs.h"

std::wstring FloatPos(int x, int y, int w, int h) {
    // 10, 20 with size 30 x 40 gives "10,20,40,60".
    return std::to_wstring(x) + L"," + std::to_wstring(y) + L"," + std::to_wstring(x + w) + L"," +
           std::to_wstring(y + h);
}

bool HoverBar(kit::CContainerUI& card, const kit::TEventUI& event) {
    if (event.Type != kit::UIEVENT_MOUSEENTER && event.Type != kit::UIEVENT_MOUSELEAVE) return false;
    if (kit::CControlUI* bar = card.FindSubControl(L"hlFunc"))
        bar->SetVisible(event.Type == kit::UIEVENT_MOUSEENTER);
    return true;
}
