/*
 * Shows one period as a label on a background image, and swaps that image and the delete button's
 * visibility as the mouse enters and leaves. The constructor puts the same text in m_strTime, in
 * the label and in the row's user data; nothing here keeps the three in step afterwards, so a
 * change of the text has to reach them all.
 */
#include "broadcast/editor/CTimesUI.h"

#include "broadcast/cards/CardControls.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CLabelUI.h"

namespace {
const wchar_t kNormal[] = L"web/时间段原始.png";
const wchar_t kHot[] = L"web/时间段经过.png";
}  // namespace

CTimesUI::CTimesUI(const std::wstring& time) : m_strTime(time) {
    ApplyAttributes(*this, {{L"width", L"200"}, {L"height", L"36"}, {L"bkimage", kNormal}});
    m_pLabel = AddCardControl<kit::CLabelUI>(*this, {{L"width", L"168"},
                                                     {L"height", L"36"},
                                                     {L"text", time},
                                                     {L"textcolor", L"0xFFFFFF"},
                                                     {L"align", L"center"},
                                                     {L"font", L"4"}});
    // Floats over the label's right end, from 147 to 165 of its 168, and starts hidden until
    // DoEvent shows it.
    m_pBtnDelete = AddCardControl<kit::CButtonUI>(*this, {{L"name", L"btnDeleteTime"},
                                                          {L"float", L"true"},
                                                          {L"pos", FloatPos(147, 9, 18, 18)},
                                                          {L"align", L"center"},
                                                          {L"normalimage", L"web/移除原始.png"},
                                                          {L"hotimage", L"web/移除经过.png"},
                                                          {L"tooltip", L"删除该时段"},
                                                          {L"visible", L"false"}});
    SetUserData(time);
}

CTimesUI::~CTimesUI() = default;

CTimesUI* CTimesUI::GetInterface(const std::wstring& name) {
    return name == L"Times" ? this : nullptr;
}

// m_bReadOnly is tested on each event, so it can be set after construction. The base class gets
// every event, read-only or not, after the hover look is set.
void CTimesUI::DoEvent(kit::TEventUI& event) {
    if (!m_bReadOnly && event.Type == kit::UIEVENT_MOUSEENTER) {
        m_pBtnDelete->SetVisible(true);
        SetBkImage(kHot);
    } else if (!m_bReadOnly && event.Type == kit::UIEVENT_MOUSELEAVE) {
        m_pBtnDelete->SetVisible(false);
        SetBkImage(kNormal);
    }
    kit::CHorizontalLayoutUI::DoEvent(event);
}
