#pragma once
// The list of a pop-up menu and its items (built from a menu skin).

#include "kit/core/controls/CListContainerElementUI.h"
#include "kit/core/controls/CListUI.h"

namespace kit {

class CMenuUI : public CListUI {
public:
    CMenuUI() { m_pHeader->SetVisible(false); }
    std::wstring GetClass() const override { return L"Menu"; }
    // The height all items need (the menu window sizes itself to it).
    int ContentHeight();
    int ContentWidth();
};

class CMenuElementUI : public CListContainerElementUI {
public:
    std::wstring GetClass() const override { return L"MenuElement"; }
    SIZE EstimateSize(SIZE available) override;  // 30 high unless fixed
    void DoEvent(TEventUI& event) override;      // a release chooses the item
};

}  // namespace kit
