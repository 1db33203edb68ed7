#pragma once
// Text that wraps over several lines.

#include "kit/core/controls/CLabelUI.h"

namespace kit {

class CTextUI : public CLabelUI {
public:
    CTextUI() { m_uTextStyle = DT_WORDBREAK; }
    std::wstring GetClass() const override { return L"Text"; }
};

}  // namespace kit
