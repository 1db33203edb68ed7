#pragma once
// A label that is pressed and released: "click" when released over itself.

#include "kit/core/controls/CLabelUI.h"

namespace kit {

class CButtonUI : public CLabelUI {
public:
    CButtonUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }
    std::wstring GetClass() const override { return L"Button"; }
    UINT GetButtonState() const { return m_uButtonState; }
    const std::wstring& GetNormalImage() const { return m_images.normal; }
    void SetNormalImage(const std::wstring& image);
    const std::wstring& GetHotImage() const { return m_images.hot; }
    void SetHotImage(const std::wstring& image);

    bool Activate() override;  // raises "click"
    void DoEvent(TEventUI& event) override;
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void DescribeLook(const LookState& state, ControlLook& look) override;

protected:
    // Images, colours of the hot/pushed/focused/disabled states: kept for the backend.
    bool SetStateAttribute(const std::wstring& name, const std::wstring& value);
    // The skin gives a disabled picture of its own (the normal one says nothing).
    bool HasDisabledImage() const;
    // The text colour of the pushed, hot or focused state, where the skin gives one.
    void ApplyStateTextColor(ControlLook& look) const;

    UINT m_uButtonState = 0;
    StateImages m_images;
    StateColors m_colors;
};

}  // namespace kit
