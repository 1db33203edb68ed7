#pragma once
// A list row holding controls; with a header, child n takes the columns of header item n.

#include "kit/core/controls/ListInterfaces.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"

namespace kit {

class CListContainerElementUI : public CHorizontalLayoutUI, public IListItemUI {
public:
    std::wstring GetClass() const override { return L"ListContainerElement"; }
    void SetSelectedState(bool selected) override;
    SIZE EstimateSize(SIZE available) override;  // 24 high unless fixed
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    std::wstring GetAttribute(const std::wstring& name) const override;
    void DescribeLook(const LookState& state, ControlLook& look) override;  // the owner's row look
};

}  // namespace kit
