#pragma once
// What lists and combos (owners) and their rows (items) know of each other.

#include "kit/core/UIDefs.h"

namespace kit {

struct ListItemLook;

class IListOwnerUI {
public:
    virtual ~IListOwnerUI() = default;
    virtual int GetCurSel() const = 0;
    // Raises "itemselect" (wParam new index, lParam old) when the selection moved.
    virtual bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true) = 0;
    virtual CListHeaderUI* GetHeader() const { return nullptr; }
    // How the rows are drawn; nullptr: as any control.
    virtual const ListItemLook* GetItemLook() const { return nullptr; }
};

class IListItemUI {
public:
    virtual ~IListItemUI() = default;
    IListOwnerUI* GetOwner() const { return m_pOwner; }
    void SetOwner(IListOwnerUI* owner) { m_pOwner = owner; }
    int GetIndex() const { return m_iIndex; }
    void SetIndex(int index) { m_iIndex = index; }
    bool IsSelected() const { return m_bSelected; }
    // The state only; selection changes go through the owner.
    virtual void SetSelectedState(bool selected) { m_bSelected = selected; }
    bool Select(bool select = true);

protected:
    IListOwnerUI* m_pOwner = nullptr;
    int m_iIndex = -1;
    bool m_bSelected = false;
};

// Mouse handling shared by every kind of row: press selects through the owner, release
// raises "itemclick", double click "itemactivate". True when the event was handled.
bool HandleListItemEvent(CControlUI& row, IListItemUI& item, TEventUI& event);

}  // namespace kit

namespace kit {
// Gives every item of items its owner and its index.
void ReindexItems(CContainerUI& items, IListOwnerUI* owner);
// Moves the selection state from curSel to index (-1: none); false when nothing moved.
bool MoveSelection(CContainerUI& items, int& curSel, int index);
}  // namespace kit
