/*
 * Lays out a list row's child controls under the columns of the owner's header, or as a plain
 * horizontal layout when there is no usable header. Events go to the shared list item handling
 * first, and only those it does not consume reach the layout class.
 */
#include "kit/core/controls/CListContainerElementUI.h"

#include <string_view>

#include "kit/core/controls/CListHeaderUI.h"

namespace kit {

using namespace std::string_view_literals;

void CListContainerElementUI::SetSelectedState(bool selected) {
    IListItemUI::SetSelectedState(selected);
    Invalidate();
}

SIZE CListContainerElementUI::EstimateSize(SIZE available) {
    SIZE sz = CHorizontalLayoutUI::EstimateSize(available);
    if (sz.cy == 0) sz.cy = 24;
    return sz;
}

void CListContainerElementUI::SetPos(RECT rc, bool needInvalidate) {
    CListHeaderUI* header = m_pOwner ? m_pOwner->GetHeader() : nullptr;
    if (!header || header->GetCount() == 0 || !header->IsVisible()) {
        CHorizontalLayoutUI::SetPos(rc, needInvalidate);
        return;
    }
    // Calls the base control directly, skipping the horizontal layout, which would arrange the
    // children by its own rules.
    CControlUI::SetPos(rc, needInvalidate);
    RECT inner = InnerRect();
    int column = 0;
    for (CControlUI* c : m_items) {
        if (!c->IsVisible()) continue;
        if (c->IsFloat()) {
            SetFloatPos(c);
            continue;
        }
        // Hidden and floating children use up no column, but hidden header items do: the child
        // matched to one is collapsed to zero size.
        CControlUI* item = header->GetItemAt(column++);
        if (!item || !item->IsVisible()) {
            c->SetPos(RECT{inner.left, inner.top, inner.left, inner.top}, false);
            continue;
        }
        // Left and right come from the header item, so the header must be positioned before its
        // rows. A column from 100 to 200 with side paddings 4 and 6 gives 104 to 194.
        const RECT& h = item->GetPos();
        const RECT& p = c->GetPadding();
        c->SetPos(
            RECT{h.left + p.left, inner.top + p.top, h.right - p.right, inner.bottom - p.bottom},
            false);
    }
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
    if (HandleListItemEvent(*this, *this, event)) return;
    CHorizontalLayoutUI::DoEvent(event);
}

void CListContainerElementUI::DescribeLook(const LookState& state, ControlLook& look) {
    CHorizontalLayoutUI::DescribeLook(state, look);
    DescribeRow(*this, state, look);
}

std::wstring CListContainerElementUI::GetAttribute(const std::wstring& name) const {
    if (name == L"selected"sv) return m_bSelected ? L"true" : L"false";
    return CHorizontalLayoutUI::GetAttribute(name);
}

}  // namespace kit
