/*
 * Keeps an index into the child items and holds it in step with insertions, removals, arrow keys
 * and picks. A press and release over the field leads to Activate, which marks the list as dropped
 * and raises the notification; a pick comes back through SelectItem, which clears that mark. The
 * items are left out of the combo's own layout, hit testing and drawing.
 */
#include "kit/core/controls/CComboUI.h"

#include <string_view>

#include "kit/core/NotifyTypes.h"
#include "kit/core/skin/AttributeParser.h"

namespace kit {

using namespace std::string_view_literals;

// Falls back to the combo's own text when there is no item at the current index.
std::wstring CComboUI::GetText() const {
    CControlUI* item = GetItemAt(m_iCurSel);
    return item ? item->GetText() : m_sText;
}

bool CComboUI::SelectItem(int index, bool, bool triggerEvent) {
    // Cleared before the selection is tried, so picking the item already selected closes the list
    // too.
    m_bDropped = false;
    // Saved before MoveSelection changes the index; handlers get the new index in wParam and this
    // one in lParam.
    int old = m_iCurSel;
    if (!MoveSelection(*this, m_iCurSel, index)) return false;
    Invalidate();
    if (triggerEvent)
        Notify(kNotifyItemSelect, static_cast<WPARAM>(index), static_cast<LPARAM>(old));
    return true;
}

bool CComboUI::AddAt(CControlUI* control, int index) {
    if (!CContainerUI::AddAt(control, index)) return false;
    // Keeps the same item selected: with item 2 current, inserting at 1 or 2 makes it 3, and
    // inserting at 3 leaves it at 2.
    if (m_iCurSel >= index) ++m_iCurSel;
    ReindexItems(*this, this);
    return true;
}

bool CComboUI::RemoveAt(int index, bool doNotDestroy) {
    // With item 3 current, removing 1 makes it 2, while removing 3 itself leaves -1, no selection.
    // No "itemselect" is raised for either.
    if (!CContainerUI::RemoveAt(index, doNotDestroy)) return false;
    if (index == m_iCurSel)
        m_iCurSel = -1;
    else if (index < m_iCurSel)
        --m_iCurSel;
    ReindexItems(*this, this);
    return true;
}

void CComboUI::RemoveAll() {
    CContainerUI::RemoveAll();
    m_iCurSel = -1;
}

bool CComboUI::Activate() {
    if (!CControlUI::Activate()) return false;
    // Set before the notification, because a handler may close the list or destroy the combo.
    m_bDropped = true;
    return Notify(kNotifyDropDown);
}

void CComboUI::SetPos(RECT rc, bool needInvalidate) {
    // The items live in the drop list, not inside the combo's own rectangle.
    CControlUI::SetPos(rc, needInvalidate);
}

// Skips the container's search of its children, so a hit is always the combo itself or nothing.
CControlUI* CComboUI::FindControlAt(POINT pt) { return CControlUI::FindControlAt(pt); }

void CComboUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        m_bPressed = IsEnabledInTree() && PtInRect(m_rcItem, event.ptMouse);
        return;
    case UIEVENT_BUTTONUP: {
        // Copied and cleared first, since Activate may destroy the combo.
        bool pressed = m_bPressed;
        m_bPressed = false;
        if (pressed && PtInRect(m_rcItem, event.ptMouse)) Activate();
        return;
    }
    case UIEVENT_KEYDOWN:
        // Arrows stop at both ends without wrapping; from -1, Down selects item 0. Every key press
        // ends here and none reaches the parent.
        if (event.wParam == VK_UP && m_iCurSel > 0)
            SelectItem(m_iCurSel - 1);
        else if (event.wParam == VK_DOWN && m_iCurSel + 1 < GetCount())
            SelectItem(m_iCurSel + 1);
        return;
    case UIEVENT_CAPTURELOST: m_bPressed = false; return;
    // Swallowed, so the wheel over a combo neither changes the choice nor reaches the parent.
    case UIEVENT_SCROLLWHEEL: return;
    default: break;
    }
    CContainerUI::DoEvent(event);
}

bool CComboUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"font"sv) {
        int n = 0;
        if (!ParseInt(value, n)) {
            ReportBadValue(name, value);
            return true;
        }
        m_iFont = n;
    } else if (name == L"textpadding"sv || name == L"normalimage"sv || name == L"hotimage"sv ||
               name == L"pushedimage"sv || name == L"disabledimage"sv ||
               name == L"focusedimage"sv || name == L"dropboxsize"sv || name == L"dropbox"sv ||
               name == L"textcolor"sv || name == L"align"sv || name.compare(0, 4, L"item") == 0) {
        // Drawn by the backend.
        RECT rc{};
        DWORD color = 0;
        if (std::wstring* image = StateImageField(m_images, name))
            *image = value;
        else if (name == L"textpadding"sv)
            m_rcTextPadding = ParseRect(value, rc) ? rc : RECT{};
        else if (name == L"textcolor"sv)
            m_dwTextColor = ParseColor(value, color) ? color : 0;
        else if (name.compare(0, 4, L"item") == 0)
            SetListItemLook(m_itemLook, name, value);
    } else if (name == L"selectedid"sv) {
        int n = 0;
        if (!ParseInt(value, n)) {
            ReportBadValue(name, value);
            return true;
        }
        // Selects without raising "itemselect".
        SelectItem(n, false, false);
    } else {
        return CContainerUI::SetAttribute(name, value);
    }
    RememberAttribute(name, value);
    return true;
}

void CComboUI::DescribeLook(const LookState& state, ControlLook& look) {
    CContainerUI::DescribeLook(state, look);
    // Takes back the children and scroll bars that the container's description may have added.
    look.children.clear();
    look.hScroll = look.vScroll = false;
    DescribeFieldImages(m_images, m_bFocused, state, look);
    look.hasText = true;
    look.text = GetText();
    look.textPadding = m_rcTextPadding;
    look.font = m_iFont;
    look.textColor = m_dwTextColor;
}

std::wstring CComboUI::GetAttribute(const std::wstring& name) const {
    // Answers with the live index, as the remembered text goes stale once another item is picked.
    if (name == L"selectedid"sv) return std::to_wstring(m_iCurSel);
    if (name == L"text"sv) return GetText();
    return CContainerUI::GetAttribute(name);
}

}  // namespace kit
