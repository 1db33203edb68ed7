#pragma once
// A table: a header whose items are the columns, and a scrolling body of rows. Add with
// a header or header item goes to the header; anything else becomes a row.

#include "kit/core/controls/CListHeaderUI.h"
#include "kit/core/controls/ListInterfaces.h"
#include "kit/core/layout/CVerticalLayoutUI.h"

namespace kit {

class CListUI : public CVerticalLayoutUI, public IListOwnerUI {
public:
    CListUI();
    std::wstring GetClass() const override { return L"List"; }
    CListHeaderUI* GetHeader() const override { return m_pHeader; }
    CVerticalLayoutUI* GetList() const { return m_pBody; }

    int GetCount() const override;
    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;

    int GetCurSel() const override { return m_iCurSel; }
    bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true) override;
    void EnsureVisible(int index);

    void SetPos(RECT rc, bool needInvalidate = true) override;
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
    const ListItemLook* GetItemLook() const override { return &m_itemLook; }
    // The header and the body (which scrolls itself).
    void DescribeLook(const LookState& state, ControlLook& look) override;

protected:
    void AfterRowsChanged(int removedIndex);

    CListHeaderUI* m_pHeader;
    CVerticalLayoutUI* m_pBody;
    int m_iCurSel = -1;
    ListItemLook m_itemLook;
};

}  // namespace kit
