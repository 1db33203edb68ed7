#pragma once
// Children one after the other along the horizontal axis.

#include "kit/core/layout/CContainerUI.h"

namespace kit {

class CHorizontalLayoutUI : public CContainerUI {
public:
    std::wstring GetClass() const override { return L"HorizontalLayout"; }
    void SetPos(RECT rc, bool needInvalidate = true) override;
};

}  // namespace kit
