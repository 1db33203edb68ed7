#pragma once
// A single line of text: font by index, colours, alignment, padding, ellipsis.

#include "kit/core/controls/CControlUI.h"

namespace kit {

class CLabelUI : public CControlUI {
public:
    std::wstring GetClass() const override { return L"Label"; }
    void SetText(const std::wstring& text) override;
    UINT GetTextStyle() const { return m_uTextStyle; }
    void SetTextStyle(UINT style);
    int GetFont() const { return m_iFont; }
    void SetFont(int index);
    DWORD GetTextColor() const { return m_dwTextColor; }
    void SetTextColor(DWORD color);
    DWORD GetDisabledTextColor() const { return m_dwDisabledTextColor; }
    const RECT& GetTextPadding() const { return m_rcTextPadding; }
    void SetTextPadding(RECT rc);
    bool IsEndEllipsis() const { return (m_uTextStyle & DT_END_ELLIPSIS) != 0; }
    bool IsShowHtml() const { return m_bShowHtml; }
    bool IsAutoCalcWidth() const { return m_bAutoCalcWidth; }
    void SetAutoCalcWidth(bool autoCalc);
    // Width of the text in this label's font, padding included.
    int MeasureTextWidth() const;
    // A single line that ends in "…" because it is wider than its place.
    bool IsTextCut() const;
    // A cut text without a tooltip of its own is read whole there.
    std::wstring GetShownToolTip() const override;

    SIZE EstimateSize(SIZE available) override;
    void DescribeLook(const LookState& state, ControlLook& look) override;
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
    std::wstring GetAttribute(const std::wstring& name) const override;

protected:
    int m_iFont = -1;
    DWORD m_dwTextColor = 0;
    DWORD m_dwDisabledTextColor = 0;
    UINT m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
    RECT m_rcTextPadding{};
    bool m_bShowHtml = false;
    bool m_bAutoCalcWidth = false;
};

}  // namespace kit
