/*
 * Keeps a value inside a range and describes it as a partly filled bar. Both range setters pass
 * the current value through SetValue again, so it stays within the limits whichever of them moves.
 */
#include "kit/core/controls/CProgressUI.h"

#include <algorithm>
#include <string_view>

#include "kit/core/skin/AttributeParser.h"

namespace kit {

using namespace std::string_view_literals;

void CProgressUI::SetMinValue(int min) {
    m_nMin = min;
    // The maximum gives way: with 0 to 100, a minimum of 120 makes the maximum and the value 120
    // too.
    if (m_nMax < m_nMin) m_nMax = m_nMin;
    SetValue(m_nValue);
}

void CProgressUI::SetMaxValue(int max) {
    // Here the minimum holds: with a minimum of 20, a maximum of 5 becomes 20.
    m_nMax = std::max(max, m_nMin);
    SetValue(m_nValue);
}

void CProgressUI::SetValue(int value) {
    value = std::max(m_nMin, std::min(value, m_nMax));
    if (value == m_nValue) return;
    m_nValue = value;
    Invalidate();
}

bool CProgressUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    int n = 0;
    bool flag = false;
    bool ok = true;
    if (name == L"min"sv) {
        if ((ok = ParseInt(value, n))) SetMinValue(n);
    } else if (name == L"max"sv) {
        if ((ok = ParseInt(value, n))) SetMaxValue(n);
    } else if (name == L"value"sv) {
        // Clamped to the range known so far: value="150" given before max="300" ends up as 100.
        if ((ok = ParseInt(value, n))) SetValue(n);
    } else if (name == L"hor"sv) {
        if ((ok = ParseBool(value, flag))) m_bHorizontal = flag;
    } else if (name == L"isstretchfore"sv) {
        ok = ParseBool(value, flag);
    } else {
        return CLabelUI::SetAttribute(name, value);
    }
    return Accept(ok, name, value);
}

void CProgressUI::DescribeLook(const LookState& state, ControlLook& look) {
    CLabelUI::DescribeLook(state, look);
    // At least 1, so an empty range does not divide by zero. For 50 to 150, a value of 75 gives a
    // part of 0.25.
    const int span = std::max(1, m_nMax - m_nMin);
    look.fill.shown = true;
    look.fill.part = double(m_nValue - m_nMin) / span;
    look.fill.horizontal = m_bHorizontal;
    look.fill.image = m_sForeImage;
    // The picture now belongs to the fill; left here as well, it would be described a second time
    // at full size.
    look.foreImage.clear();
}

std::wstring CProgressUI::GetAttribute(const std::wstring& name) const {
    if (name == L"min"sv) return std::to_wstring(m_nMin);
    if (name == L"max"sv) return std::to_wstring(m_nMax);
    if (name == L"value"sv) return std::to_wstring(m_nValue);
    return CLabelUI::GetAttribute(name);
}

}  // namespace kit
