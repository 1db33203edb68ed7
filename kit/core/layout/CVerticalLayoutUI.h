#pragma once
// Children one after the other along the vertical axis.

#include "kit/core/layout/CContainerUI.h"

namespace kit {

class CVerticalLayoutUI : public CContainerUI {
public:
    std::wstring GetClass() const override { return L"VerticalLayout"; }
    void SetPos(RECT rc, bool needInvalidate = true) override;
};

}  // namespace kit
