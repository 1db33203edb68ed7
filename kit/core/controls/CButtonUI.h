#pragma once
// A label that is pressed and released: "click" when released over itself.

#include "kit/core/controls/CLabelUI.h"

namespace kit {

class CButtonUI : public CLabelUI {
public:
    CButtonUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }
    std::wstring GetClass() const override { return L"Button"; }
    UINT GetButtonState() const { return m_uButtonState; }
    const std::wstring& GetNormalImage() const { return m_sNormalImage; }
    void SetNormalImage(const std::wstring& image);
    const std::wstring& GetHotImage() const { return m_sHotImage; }
    void SetHotImage(const std::wstring& image);

    bool Activate() override;  // raises "click"
    void DoEvent(TEventUI& event) override;
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;

protected:
    // Images, colours of the hot/pushed/focused/disabled states: kept for the backend.
    bool SetStateAttribute(const std::wstring& name, const std::wstring& value);

    UINT m_uButtonState = 0;
    std::wstring m_sNormalImage;
    std::wstring m_sHotImage;
};

}  // namespace kit
