#pragma once
// A drop-down choice. Its children are the items (list-label rows); the backend shows
// them in a drop list on "dropdown" and hands the choice to SelectItem, which raises
// "itemselect" at once, and nothing when the item is selected already.

#include "kit/core/controls/ListInterfaces.h"
#include "kit/core/layout/CContainerUI.h"

namespace kit {

class CComboUI : public CContainerUI, public IListOwnerUI {
public:
    std::wstring GetClass() const override { return L"Combo"; }
    std::wstring GetText() const override;  // the selected item's text
    int GetCurSel() const override { return m_iCurSel; }
    bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true) override;
    bool IsDropped() const { return m_bDropped; }
    void CloseDropDown() { m_bDropped = false; }
    int GetFont() const { return m_iFont; }

    bool AddAt(CControlUI* control, int index) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;

    bool Activate() override;  // opens the drop list
    void SetPos(RECT rc, bool needInvalidate = true) override;
    CControlUI* FindControlAt(POINT pt) override;
    void DoEvent(TEventUI& event) override;
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
    std::wstring GetAttribute(const std::wstring& name) const override;
    const ListItemLook* GetItemLook() const override { return &m_itemLook; }
    // The selected item's text over the field's picture; its items are drawn by the drop list.
    void DescribeLook(const LookState& state, ControlLook& look) override;

private:
    int m_iCurSel = -1;
    int m_iFont = -1;
    RECT m_rcTextPadding{};
    DWORD m_dwTextColor = 0;
    StateImages m_images;
    ListItemLook m_itemLook;
    bool m_bDropped = false;
    bool m_bPressed = false;
};

}  // namespace kit
