/*
 * Tracks the selected child by index while children come and go, and makes that child the visible
 * one. Add and Remove funnel into AddAt and RemoveAt, which correct the index after the base
 * container has changed its list. SelectItem is the path that also notifies.
 */
#include "kit/core/layout/CTabLayoutUI.h"

#include <string_view>

#include "kit/core/NotifyTypes.h"
#include "kit/core/skin/AttributeParser.h"

namespace kit {

using namespace std::string_view_literals;

bool CTabLayoutUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
    if (!CContainerUI::AddAt(control, index)) return false;
    // A child inserted at or before the selection pushes it one place on: with 1 selected, an
    // insert at 0 makes it 2.
    if (m_iCurSel >= 0 && index <= m_iCurSel) ++m_iCurSel;
    if (m_iCurSel < 0 && index == m_iWanted) m_iCurSel = index;
    control->SetVisible(index == m_iCurSel);
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* control, bool doNotDestroy) {
    return RemoveAt(GetItemIndex(control), doNotDestroy);
}

bool CTabLayoutUI::RemoveAt(int index, bool doNotDestroy) {
    if (!CContainerUI::RemoveAt(index, doNotDestroy)) return false;
    // Losing the selected child falls back to item 0, or to -1 when none is left, without a
    // tabselect.
    if (index == m_iCurSel) {
        m_iCurSel = GetCount() > 0 ? 0 : -1;
    } else if (index < m_iCurSel) {
        --m_iCurSel;
    }
    ShowOnly(m_iCurSel);
    return true;
}

void CTabLayoutUI::RemoveAll() {
    CContainerUI::RemoveAll();
    m_iCurSel = -1;
}

void CTabLayoutUI::ShowOnly(int index) {
    for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == index);
}

bool CTabLayoutUI::SelectItem(int index) {
    if (index < 0 || index >= GetCount()) return false;
    if (index == m_iCurSel) return true;
    int old = m_iCurSel;
    m_iCurSel = index;
    ShowOnly(index);
    NeedUpdate();
    Notify(kNotifyTabSelect, static_cast<WPARAM>(index), static_cast<LPARAM>(old));
    return true;
}

bool CTabLayoutUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name != L"selectedid") return CContainerUI::SetAttribute(name, value);
    int n = 0;
    if (!ParseInt(value, n) || n < 0) {
        ReportBadValue(name, value);
        return true;
    }
    // Kept for AddAt: with selectedid 2 and no children yet, the third child appended becomes the
    // selected one.
    m_iWanted = n;
    if (n < GetCount()) SelectItem(n);
    RememberAttribute(name, value);
    return true;
}

std::wstring CTabLayoutUI::GetAttribute(const std::wstring& name) const {
    if (name == L"selectedid"sv) return std::to_wstring(m_iCurSel);
    return CContainerUI::GetAttribute(name);
}

}  // namespace kit
