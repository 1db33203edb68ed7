/*
 * Passes a row's presses and selection calls to its owner, which decides what becomes selected,
 * and gives owners helpers for row indexes and the selected flag. A row selects by its stored
 * index, so ReindexItems has to run after rows are inserted, moved or removed.
 */
#include "kit/core/controls/ListInterfaces.h"

#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CControlUI.h"
#include "kit/core/window/CPaintManagerUI.h"

namespace kit {

bool IListItemUI::Select(bool select) {
    if (!m_pOwner) return false;
    return select ? m_pOwner->SelectItem(m_iIndex) : m_pOwner->SelectItem(-1);
}

bool HandleListItemEvent(CControlUI& row, IListItemUI& item, TEventUI& event) {
    CPaintManagerUI* manager = row.GetManager();
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
        if (row.IsEnabledInTree() && item.GetOwner())
            item.GetOwner()->SelectItem(item.GetIndex(), true);
        // A disabled row also reports the event as handled.
        return true;
    case UIEVENT_BUTTONUP:
        if (row.IsEnabledInTree() && manager) manager->SendNotify(&row, kNotifyItemClick);
        return true;
    case UIEVENT_DBLCLICK:
        if (row.IsEnabledInTree() && manager) manager->SendNotify(&row, kNotifyItemActivate);
        return true;
    default: return false;
    }
}

}  // namespace kit

#include "kit/core/layout/CContainerUI.h"

namespace kit {

void ReindexItems(CContainerUI& items, IListOwnerUI* owner) {
    for (int i = 0; i < items.GetCount(); ++i)
        if (auto* item = dynamic_cast<IListItemUI*>(items.GetItemAt(i))) {
            item->SetOwner(owner);
            // The index is the position among all children: with a plain control between two items
            // they get 0 and 2.
            item->SetIndex(i);
        }
}

bool MoveSelection(CContainerUI& items, int& curSel, int index) {
    if (index < -1 || index >= items.GetCount() || index == curSel) return false;
    // With curSel at -1 there is no control, the cast gives null and nothing is cleared.
    if (auto* old = dynamic_cast<IListItemUI*>(items.GetItemAt(curSel)))
        old->SetSelectedState(false);
    auto* item = dynamic_cast<IListItemUI*>(items.GetItemAt(index));
    if (index >= 0 && !item) return false;
    if (item) item->SetSelectedState(true);
    curSel = index;
    return true;
}

}  // namespace kit
