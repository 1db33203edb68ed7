/*
 * Builds the controls of a library card. Each helper creates one control, sets it up, adds it to
 * the given parent and returns the pointer, so that the caller can adjust it further.
 */
#include "library/CardParts.h"

#include "kit/core/controls/CTextUI.h"

namespace librarycard {

kit::CLabelUI* AddLabel(kit::CContainerUI* parent, int x, int y, int width, int height,
                        const std::wstring& text, DWORD color) {
    auto* label = new kit::CLabelUI;
    Floating(label, x, y, width, height);
    label->SetFont(2);
    label->SetText(text);
    label->SetTextColor(color);
    // Mouse input is off so that the text does not take the clicks and hovering meant for the card
    // under it.
    label->SetMouseEnabled(false);
    parent->Add(label);
    return label;
}

kit::CLabelUI* AddBarName(kit::CContainerUI* bar, const std::wstring& pos, int width,
                          int height, const std::wstring& name, bool centred) {
    auto* text = new kit::CTextUI;
    // The place comes as a ready "pos" string here, so it is set through attributes and not
    // through Floating.
    text->SetAttribute(L"float", L"true");
    text->SetAttribute(L"pos", pos);
    text->SetAttribute(L"width", std::to_wstring(width));
    text->SetAttribute(L"height", std::to_wstring(height));
    text->SetFont(2);
    text->SetText(name);
    text->SetToolTip(name);
    text->SetTextColor(0xFFFFFF);
    // The bits are added to the current style, so the control's own defaults stay.
    text->SetTextStyle(text->GetTextStyle() | 0x3000);
    text->SetAttribute(L"endellipsis", L"true");
    if (centred) text->SetAttribute(L"align", L"center");
    text->SetMouseEnabled(false);
    bar->Add(text);
    return text;
}

kit::CButtonUI* AddButton(kit::CContainerUI* parent, const wchar_t* name, int x, int y, int width,
                          int height, const std::wstring& tooltip, const std::wstring& userData,
                          const std::wstring& image, const std::wstring& hotImage) {
    auto* button = new kit::CButtonUI;
    button->SetName(name);
    Floating(button, x, y, width, height);
    button->SetToolTip(tooltip);
    button->SetUserData(userData);
    // Callers pass bare image paths; the file='...' wrapping is added here.
    button->SetNormalImage(L"file='" + image + L"'");
    button->SetHotImage(L"file='" + hotImage + L"'");
    parent->Add(button);
    return button;
}

kit::CHorizontalLayoutUI* AddHoverBar(kit::CContainerUI* card, int y, int height,
                                      const std::wstring& name) {
    auto* bar = new kit::CHorizontalLayoutUI;
    // Bars share this name, so the user data is what tells which item a bar belongs to.
    bar->SetName(L"hlFunc");
    Floating(bar, 0, y, 180, height);
    bar->SetUserData(name);
    bar->SetBkImage(L"file='web/经过底图背景.png' fade='255'");
    // Starts hidden; the code that handles hovering has to show it.
    bar->SetVisible(false);
    card->Add(bar);
    return bar;
}

}  // namespace librarycard
