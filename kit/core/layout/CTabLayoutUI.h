#pragma once
// Children stacked on one another; only the selected one is visible.

#include "kit/core/layout/CContainerUI.h"

namespace kit {

class CTabLayoutUI : public CContainerUI {
public:
    std::wstring GetClass() const override { return L"TabLayout"; }
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;
    int GetCurSel() const { return m_iCurSel; }
    // Shows item index and hides the others; raises "tabselect" when the selection moved.
    bool SelectItem(int index);
    bool SelectItem(CControlUI* control) { return SelectItem(GetItemIndex(control)); }
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
    std::wstring GetAttribute(const std::wstring& name) const override;

private:
    void ShowOnly(int index);
    int m_iCurSel = -1;
    int m_iWanted = 0;  // "selectedid" may come before the children
};

}  // namespace kit
