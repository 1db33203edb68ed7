/*
 * Stores how a text is drawn and measures it for layout. Setters that can change the size ask the
 * parent for a new layout, while purely visual ones just repaint. SetAttribute parses skin values
 * and passes them to these setters or fields, and DescribeLook copies the result into the
 * structure used for drawing. MeasureTextWidth serves both the automatic width and the test for
 * cut text, so the two agree.
 */
#include "kit/core/controls/CLabelUI.h"

#include <string_view>

#include "kit/core/skin/AttributeParser.h"
#include "kit/core/window/CPaintManagerUI.h"

namespace kit {

using namespace std::string_view_literals;

void CLabelUI::SetText(const std::wstring& text) {
    if (text == m_sText) return;
    CControlUI::SetText(text);
    // The text affects the layout only when the width follows it; otherwise the parent need not be
    // asked.
    if (m_bAutoCalcWidth) NeedParentUpdate();
}

void CLabelUI::SetTextStyle(UINT style) {
    m_uTextStyle = style;
    Invalidate();
}

void CLabelUI::SetFont(int index) {
    m_iFont = index;
    if (m_bAutoCalcWidth) NeedParentUpdate();
    Invalidate();
}

void CLabelUI::SetTextColor(DWORD color) {
    m_dwTextColor = color;
    Invalidate();
}

void CLabelUI::SetTextPadding(RECT rc) {
    m_rcTextPadding = rc;
    NeedParentUpdate();
}

void CLabelUI::SetAutoCalcWidth(bool autoCalc) {
    m_bAutoCalcWidth = autoCalc;
    NeedParentUpdate();
}

int CLabelUI::MeasureTextWidth() const {
    // Before a manager is attached, m_iFont cannot be resolved through it, so a default TFontInfo
    // is used and the width may change after attachment.
    SIZE sz = m_pManager ? m_pManager->MeasureText(m_sText, m_iFont)
                         : GetTextMetrics().MeasureText(m_sText, TFontInfo());
    return sz.cx + m_rcTextPadding.left + m_rcTextPadding.right;
}

bool CLabelUI::IsTextCut() const {
    const bool wraps = (m_uTextStyle & DT_WORDBREAK) && !(m_uTextStyle & DT_SINGLELINE);
    if (!IsEndEllipsis() || wraps || m_sText.empty()) return false;
    const int room = m_rcItem.right - m_rcItem.left;
    // Padding is part of the measured width, so it is compared with the full item width: text of
    // 90 with padding 5 and 5 is cut at 95 but not at 100. A label without a width yet is never
    // reported as cut.
    return room > 0 && MeasureTextWidth() > room;
}

std::wstring CLabelUI::GetShownToolTip() const {
    if (!m_sToolTip.empty() || !IsTextCut()) return m_sToolTip;
    return m_sText;
}

SIZE CLabelUI::EstimateSize(SIZE available) {
    SIZE sz = CControlUI::EstimateSize(available);
    // Replaces the width from the base class, even a fixed one; the height is kept.
    if (m_bAutoCalcWidth) sz.cx = MeasureTextWidth();
    return sz;
}

bool CLabelUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    bool ok = true;
    bool flag = false;
    int n = 0;
    RECT rc{};
    DWORD color = 0;
    if (name == L"align"sv || name == L"valign"sv) {
        // Parsing works on a copy of the present style, so a bad value leaves the label's style
        // untouched.
        UINT style = m_uTextStyle;
        if ((ok = ParseAlign(value, style))) SetTextStyle(style);
    } else if (name == L"endellipsis"sv) {
        if ((ok = ParseBool(value, flag)))
            SetTextStyle(flag ? (m_uTextStyle | DT_END_ELLIPSIS)
                              : (m_uTextStyle & ~DT_END_ELLIPSIS));
    } else if (name == L"wordbreak"sv || name == L"multiline"sv) {
        if ((ok = ParseBool(value, flag)))
            SetTextStyle(flag ? ((m_uTextStyle | DT_WORDBREAK) & ~DT_SINGLELINE)
                              : ((m_uTextStyle & ~DT_WORDBREAK) | DT_SINGLELINE));
    } else if (name == L"font"sv) {
        if ((ok = ParseInt(value, n))) SetFont(n);
    } else if (name == L"textcolor"sv) {
        if ((ok = ParseColor(value, color))) SetTextColor(color);
    } else if (name == L"disabledtextcolor"sv) {
        if ((ok = ParseColor(value, color))) m_dwDisabledTextColor = color;
    } else if (name == L"textpadding"sv) {
        if ((ok = ParseRect(value, rc))) SetTextPadding(rc);
    } else if (name == L"showhtml"sv) {
        if ((ok = ParseBool(value, flag))) m_bShowHtml = flag;
    } else if (name == L"autocalcwidth"sv) {
        if ((ok = ParseBool(value, flag))) SetAutoCalcWidth(flag);
    } else {
        return CControlUI::SetAttribute(name, value);
    }
    return Accept(ok, name, value);
}

void CLabelUI::DescribeLook(const LookState& state, ControlLook& look) {
    CControlUI::DescribeLook(state, look);
    look.hasText = true;
    look.text = GetText();
    look.textPadding = m_rcTextPadding;
    look.textStyle = m_uTextStyle;
    look.font = m_iFont;
    // A disabled colour of 0 means none was given, and the normal text colour is then used.
    look.textColor =
        state.disabled && m_dwDisabledTextColor ? m_dwDisabledTextColor : m_dwTextColor;
    look.hasDisabledLook = look.hasDisabledLook || m_dwDisabledTextColor != 0;
}

std::wstring CLabelUI::GetAttribute(const std::wstring& name) const {
    if (name == L"font"sv) return std::to_wstring(m_iFont);
    if (name == L"textpadding"sv) return FormatRect(m_rcTextPadding);
    if (name == L"endellipsis"sv) return IsEndEllipsis() ? L"true" : L"false";
    return CControlUI::GetAttribute(name);
}

}  // namespace kit
