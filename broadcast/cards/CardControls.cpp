/*
 * Applies attribute lists to controls in the order given, and builds the select box that cards
 * share, leaving its name, position and user data to the caller.
 */
#include "broadcast/cards/CardControls.h"

#include "kit/core/controls/CCheckBoxUI.h"

void ApplyAttributes(kit::CControlUI& control, CardAttributes attributes) {
    for (const auto& [name, value] : attributes) control.SetAttribute(name, value);
}

kit::CCheckBoxUI* AddSelectBox(kit::CContainerUI& card, const wchar_t* name,
                               const std::wstring& pos, const std::wstring& id) {
    // Opens with the quote that closes the file name, so each image reads like
    // file='web/全选原始small.png' dest='0,3,18,21'. The text padding of 24 keeps a caption clear of
    // the image, which ends at 18.
    const std::wstring dest = L"' dest='0,3,18,21'";
    return AddCardControl<kit::CCheckBoxUI>(
        card, {{L"name", name},
               {L"float", L"true"},
               {L"pos", pos},
               {L"userdata", id},
               {L"align", L"left"},
               {L"textpadding", L"24,1,0,0"},
               {L"normalimage", L"file='web/全选原始small.png" + dest},
               {L"selectedimage", L"file='web/全选已打钩原始small.png" + dest},
               {L"hotimage", L"file='web/全选经过small.png" + dest},
               {L"selectedhotimage", L"file='web/全选已打钩经过small.png" + dest}});
}
