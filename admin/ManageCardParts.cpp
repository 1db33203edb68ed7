/*
 * Creates the labels and buttons the cards are made of and swaps a card's background on hover.
 * CardBackground and CardHover share one normal image, so a card looks the same after the mouse
 * leaves as when it was built.
 */
#include "admin/ManageCardParts.h"

#include "kit/core/TNotifyUI.h"
#include "kit/core/UIDefs.h"

namespace {

const wchar_t kCardImage[] = L"web/区域管理背景原始.png";
const wchar_t kCardHotImage[] = L"web/区域管理背景经过.png";

}  // namespace

kit::CLabelUI* CardLabel(const std::wstring& name, int font, DWORD color,
                         const std::wstring& align) {
    auto* label = new kit::CLabelUI;
    if (!name.empty()) label->SetName(name);
    label->SetFont(font);
    label->SetTextColor(color);
    label->SetAttribute(L"align", align);
    return label;
}

kit::CButtonUI* CardButton(const std::wstring& name, const std::wstring& tooltip,
                           const std::wstring& userData, const std::wstring& normal,
                           const std::wstring& hot) {
    auto* button = new kit::CButtonUI;
    button->SetName(name);
    button->SetToolTip(tooltip);
    button->SetUserData(userData);
    // Callers pass the bare path; the file='...' wrapper is added here.
    button->SetAttribute(L"normalimage", L"file='" + normal + L"'");
    button->SetAttribute(L"hotimage", L"file='" + hot + L"'");
    return button;
}

void CardHover(kit::CContainerUI& card, const kit::TEventUI& event) {
    // An event HoverBar answers with false leaves the background alone; of the others, whatever is
    // not a mouse enter restores the normal image.
    if (!HoverBar(card, event)) return;
    const bool hot = event.Type == kit::UIEVENT_MOUSEENTER;
    card.SetBkImage(std::wstring(L"file='") + (hot ? kCardHotImage : kCardImage) + L"'");
}

std::wstring CardBackground() { return std::wstring(L"file='") + kCardImage + L"'"; }
