#pragma once
// A text row of a list or a combo's drop-down.

#include "kit/core/controls/CLabelUI.h"
#include "kit/core/controls/ListInterfaces.h"

namespace kit {

class CListLabelElementUI : public CLabelUI, public IListItemUI {
public:
    std::wstring GetClass() const override { return L"ListLabelElement"; }
    void SetSelectedState(bool selected) override;
    SIZE EstimateSize(SIZE available) override;  // 24 high unless fixed
    void DoEvent(TEventUI& event) override;
    std::wstring GetAttribute(const std::wstring& name) const override;
    void DescribeLook(const LookState& state, ControlLook& look) override;  // the owner's row look
};

}  // namespace kit
