#include "kit/core/controls/CButtonUI.h"

#include <string_view>

#include "kit/core/NotifyTypes.h"
#include "kit/core/skin/AttributeParser.h"

namespace kit {

using namespace std::string_view_literals;

void CButtonUI::SetNormalImage(const std::wstring& image) {
    m_sNormalImage = image;
    RememberAttribute(L"normalimage", image);
    Invalidate();
}

void CButtonUI::SetHotImage(const std::wstring& image) {
    m_sHotImage = image;
    RememberAttribute(L"hotimage", image);
    Invalidate();
}

bool CButtonUI::Activate() {
    if (!CControlUI::Activate()) return false;
    return Notify(kNotifyClick);
}

void CButtonUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (PtInRect(m_rcItem, event.ptMouse) && IsEnabled()) {
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
        }
        // Rows and tree nodes learn of a double click on their buttons.
        if (event.Type == UIEVENT_DBLCLICK) CLabelUI::DoEvent(event);
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_uButtonState & UISTATE_CAPTURED) {
            if (PtInRect(m_rcItem, event.ptMouse))
                m_uButtonState |= UISTATE_PUSHED;
            else
                m_uButtonState &= ~UISTATE_PUSHED;
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) {
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            if (PtInRect(m_rcItem, event.ptMouse)) Activate();
        }
        return;
    case UIEVENT_MOUSEENTER:
        if (IsEnabled()) m_uButtonState |= UISTATE_HOT, Invalidate();
        return;
    case UIEVENT_MOUSELEAVE:
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
        return;
    case UIEVENT_KEYDOWN:
        if (event.chKey == L' ' || event.wParam == VK_RETURN) {
            Activate();
            return;
        }
        break;
    default: break;
    }
    CLabelUI::DoEvent(event);
}

bool CButtonUI::SetStateAttribute(const std::wstring& name, const std::wstring& value) {
    static const wchar_t* const images[] = {L"normalimage",    L"hotimage",      L"pushedimage",
                                            L"focusedimage",   L"disabledimage", L"hotforeimage",
                                            L"pushedforeimage"};
    static const wchar_t* const colors[] = {L"hottextcolor", L"pushedtextcolor",
                                            L"focusedtextcolor", L"hotbkcolor", L"pushedbkcolor"};
    for (const wchar_t* n : images)
        if (name == n) {
            TImageInfo info;
            if (!value.empty() && !ParseImageDescription(value, info)) {
                ReportBadValue(name, value);
                return true;
            }
            if (name == L"normalimage"sv) m_sNormalImage = value;
            if (name == L"hotimage"sv) m_sHotImage = value;
            RememberAttribute(name, value);
            Invalidate();
            return true;
        }
    for (const wchar_t* n : colors)
        if (name == n) {
            DWORD color = 0;
            if (ParseColor(value, color))
                RememberAttribute(name, value);
            else
                ReportBadValue(name, value);
            return true;
        }
    return false;
}

bool CButtonUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (SetStateAttribute(name, value)) return true;
    return CLabelUI::SetAttribute(name, value);
}

}  // namespace kit
