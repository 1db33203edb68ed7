/*
 * Holds two child controls, a header above a scrolling body, and presents the body's rows as the
 * list's own items. Add sorts out headers and columns before anything reaches the body. Inserting
 * or removing a row shifts m_iCurSel and then renumbers the rows through ReindexItems. SelectItem
 * moves the selection, scrolls the row into view, may focus it and notifies last, stopping early
 * if a handler has destroyed the window.
 */
#include "kit/core/controls/CListUI.h"

#include <string_view>

#include "kit/core/NotifyTypes.h"
#include "kit/core/skin/AttributeParser.h"
#include "kit/core/window/CPaintManagerUI.h"

namespace kit {

using namespace std::string_view_literals;

CListUI::CListUI() : m_pHeader(new CListHeaderUI), m_pBody(new CVerticalLayoutUI) {
    m_pBody->EnableScrollBar(true, false);
    // The base is called by name because the list's own AddAt would put the control into the body
    // as a row.
    CContainerUI::AddAt(m_pHeader, 0);
    CContainerUI::AddAt(m_pBody, 1);
}

int CListUI::GetCount() const { return m_pBody->GetCount(); }
CControlUI* CListUI::GetItemAt(int index) const { return m_pBody->GetItemAt(index); }
int CListUI::GetItemIndex(CControlUI* control) const { return m_pBody->GetItemIndex(control); }

bool CListUI::SetItemIndex(CControlUI* control, int index) {
    if (!m_pBody->SetItemIndex(control, index)) return false;
    ReindexItems(*m_pBody, this);
    return true;
}

bool CListUI::Add(CControlUI* control) {
    if (auto* header = dynamic_cast<CListHeaderUI*>(control)) {
        if (header == m_pHeader) return false;
        // The new header takes slot 0, above the body; columns of the old header are not carried
        // over.
        CContainerUI::Remove(m_pHeader);
        m_pHeader = header;
        return CContainerUI::AddAt(header, 0);
    }
    if (dynamic_cast<CListHeaderItemUI*>(control)) return m_pHeader->Add(control);
    return AddAt(control, GetCount());
}

bool CListUI::AddAt(CControlUI* control, int index) {
    if (!m_pBody->AddAt(control, index)) return false;
    // Keeps the same row selected: with row 3 selected, an insert at 1 makes it 4. With no
    // selection, -1 stays.
    if (m_iCurSel >= index) ++m_iCurSel;
    ReindexItems(*m_pBody, this);
    return true;
}

bool CListUI::Remove(CControlUI* control, bool doNotDestroy) {
    return RemoveAt(GetItemIndex(control), doNotDestroy);
}

bool CListUI::RemoveAt(int index, bool doNotDestroy) {
    if (!m_pBody->RemoveAt(index, doNotDestroy)) return false;
    AfterRowsChanged(index);
    return true;
}

void CListUI::RemoveAll() {
    m_pBody->RemoveAll();
    m_iCurSel = -1;
}

void CListUI::AfterRowsChanged(int removedIndex) {
    // Removing the selected row clears the selection without a notification; removing row 1 while
    // 3 is selected leaves 2.
    if (removedIndex == m_iCurSel)
        m_iCurSel = -1;
    else if (removedIndex < m_iCurSel)
        --m_iCurSel;
    ReindexItems(*m_pBody, this);
}

bool CListUI::SelectItem(int index, bool takeFocus, bool triggerEvent) {
    if (index == m_iCurSel) return true;
    // Read before MoveSelection so the notification can carry it: going from row 2 to row 5 sends
    // 5 and 2.
    int old = m_iCurSel;
    if (!MoveSelection(*m_pBody, m_iCurSel, index)) return false;
    if (index >= 0 && m_pManager) {
        // "scroll", "killfocus" and "setfocus" handlers run on the way.
        WindowLiveness alive = m_pManager->Liveness();
        EnsureVisible(index);
        if (!alive) return false;
        if (takeFocus) m_pManager->SetFocus(GetItemAt(index));
        if (!alive) return false;
    }
    if (triggerEvent)
        Notify(kNotifyItemSelect, static_cast<WPARAM>(index), static_cast<LPARAM>(old));
    return true;
}

void CListUI::EnsureVisible(int index) {
    CControlUI* row = GetItemAt(index);
    if (!row || !m_pManager) return;
    WindowLiveness alive = m_pManager->Liveness();
    // A row just added may not have its position yet, so layout runs before the rectangles are
    // read.
    m_pManager->UpdateLayout();
    if (!alive) return;
    RECT body = m_pBody->GetPos();
    RECT rc = row->GetPos();
    SIZE pos = m_pBody->GetScrollPos();
    // Scrolls no further than needed: with the body at 100 to 300 and the row at 320 to 344,
    // pos.cy grows by 44.
    if (rc.top < body.top)
        pos.cy -= body.top - rc.top;
    else if (rc.bottom > body.bottom)
        pos.cy += rc.bottom - body.bottom;
    m_pBody->SetScrollPos(pos);
}

void CListUI::SetPos(RECT rc, bool needInvalidate) {
    // Skips the vertical layout's placing of children, since the header and body are placed by
    // hand below.
    CControlUI::SetPos(rc, needInvalidate);
    RECT inner = InnerRect();
    int height = m_pHeader->GetHeaderHeight();
    m_pHeader->SetPos(RECT{inner.left, inner.top, inner.right, inner.top + height}, false);
    m_pBody->SetPos(RECT{inner.left, inner.top + height, inner.right, inner.bottom}, false);
}

void CListUI::DescribeLook(const LookState& state, ControlLook& look) {
    CVerticalLayoutUI::DescribeLook(state, look);
    // Named explicitly because GetCount and GetItemAt report the body's rows, not these two.
    look.children = {m_pHeader, m_pBody};
    look.inset = RECT{};
    look.hScroll = look.vScroll = false;
}

bool CListUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"header"sv) {
        m_pHeader->SetVisible(value != L"hidden" && value != L"false");
    } else if (name == L"vscrollbar"sv || name == L"hscrollbar"sv || name == L"scrollstepsize"sv) {
        return m_pBody->SetAttribute(name, value);
    } else if (name.compare(0, 4, L"item") == 0) {
        // Row styling (itemfont, itemtextcolor, itembkcolor, ...) is the backend's.
        SetListItemLook(m_itemLook, name, value);
    } else {
        return CVerticalLayoutUI::SetAttribute(name, value);
    }
    RememberAttribute(name, value);
    return true;
}

}  // namespace kit
