#pragma once
// The header of a list: its items fix the columns of every row.

#include "kit/core/controls/CLabelUI.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"

namespace kit {

class CListHeaderUI : public CHorizontalLayoutUI {
public:
    std::wstring GetClass() const override { return L"ListHeader"; }
    // The fixed height, else the tallest item's, else 24 while there are items.
    int GetHeaderHeight();
};

class CListHeaderItemUI : public CLabelUI {
public:
    CListHeaderItemUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }
    std::wstring GetClass() const override { return L"ListHeaderItem"; }
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
    // Pushed while it holds the mouse, hot under the pointer; the column separator.
    void DescribeLook(const LookState& state, ControlLook& look) override;

private:
    StateImages m_images;
    int m_nSepWidth = 4;
    std::wstring m_sSepImage;
};

}  // namespace kit
