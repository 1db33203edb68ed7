#pragma once
// A bar between min and max (default 0 to 100). Setting the value from code raises nothing.

#include "kit/core/controls/CLabelUI.h"

namespace kit {

class CProgressUI : public CLabelUI {
public:
    CProgressUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }
    std::wstring GetClass() const override { return L"Progress"; }
    bool IsHorizontal() const { return m_bHorizontal; }
    int GetMinValue() const { return m_nMin; }
    void SetMinValue(int min);
    int GetMaxValue() const { return m_nMax; }
    void SetMaxValue(int max);
    int GetValue() const { return m_nValue; }
    void SetValue(int value);  // clamped to [min, max]
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
    std::wstring GetAttribute(const std::wstring& name) const override;
    // The fore picture shown as far as the value goes.
    void DescribeLook(const LookState& state, ControlLook& look) override;

protected:
    bool m_bHorizontal = true;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 0;
};

}  // namespace kit
