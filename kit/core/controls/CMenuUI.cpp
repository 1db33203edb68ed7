/*
 * Measures a pop-up menu from its items and turns a mouse release on an item into a choice. The
 * item finds its menu window through the paint manager's window handle, so the same item outside
 * such a window behaves as an ordinary list row.
 */
#include "kit/core/controls/CMenuUI.h"

#include <algorithm>

#include "kit/core/window/CMenuWnd.h"
#include "kit/core/window/CPaintManagerUI.h"

namespace kit {

int CMenuUI::ContentHeight() {
    // Two visible items of 30 without padding and insets of 2 and 2 give 64; a larger fixed height
    // wins.
    int height = m_rcInset.top + m_rcInset.bottom;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* item = GetItemAt(i);
        if (!item->IsVisible()) continue;
        const RECT& p = item->GetPadding();
        height += item->EstimateSize(SIZE{}).cy + p.top + p.bottom;
    }
    return std::max(height, GetFixedHeight());
}

int CMenuUI::ContentWidth() {
    int width = GetFixedWidth();
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* item = GetItemAt(i);
        const RECT& p = item->GetPadding();
        width = std::max(
            width, item->GetFixedWidth() + p.left + p.right + m_rcInset.left + m_rcInset.right);
    }
    return width;
}

SIZE CMenuElementUI::EstimateSize(SIZE available) {
    SIZE sz = CListContainerElementUI::EstimateSize(available);
    if (GetFixedHeight() == 0) sz.cy = 30;
    return sz;
}

void CMenuElementUI::DoEvent(TEventUI& event) {
    // A release outside the item or on a disabled one is no choice and goes to the base.
    if (event.Type == UIEVENT_BUTTONUP && IsEnabledInTree() && PtInRect(m_rcItem, event.ptMouse) &&
        m_pManager) {
        if (auto* menu =
                dynamic_cast<CMenuWnd*>(WindowImplBase::FromHandle(m_pManager->GetPaintWindow()))) {
            menu->OnItemChosen(this);
            return;
        }
    }
    CListContainerElementUI::DoEvent(event);
}

}  // namespace kit
