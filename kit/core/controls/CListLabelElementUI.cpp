/*
 * Makes a text label work as a selectable list row. The label supplies size, text and base look;
 * the shared row helpers get the first chance at events and lay their colours over the label's,
 * except that a disabled row's own text colour wins.
 */
#include "kit/core/controls/CListLabelElementUI.h"

#include <string_view>

namespace kit {

using namespace std::string_view_literals;

void CListLabelElementUI::SetSelectedState(bool selected) {
    IListItemUI::SetSelectedState(selected);
    Invalidate();
}

SIZE CListLabelElementUI::EstimateSize(SIZE available) {
    SIZE sz = CLabelUI::EstimateSize(available);
    // A label that reports no height would otherwise give a row nobody can see or click.
    if (sz.cy == 0) sz.cy = 24;
    return sz;
}

void CListLabelElementUI::DoEvent(TEventUI& event) {
    if (HandleListItemEvent(*this, *this, event)) return;
    CLabelUI::DoEvent(event);
}

void CListLabelElementUI::DescribeLook(const LookState& state, ControlLook& look) {
    CLabelUI::DescribeLook(state, look);
    DescribeRow(*this, state, look);
    // A disabled row's own text colour goes before the owner's.
    if (state.disabled && m_dwDisabledTextColor) look.textColor = m_dwDisabledTextColor;
}

std::wstring CListLabelElementUI::GetAttribute(const std::wstring& name) const {
    if (name == L"selected"sv) return m_bSelected ? L"true" : L"false";
    return CLabelUI::GetAttribute(name);
}

}  // namespace kit
