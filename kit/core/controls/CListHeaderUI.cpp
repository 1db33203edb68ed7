/*
 * Works out the height of a list header and describes how its items look, including the separator
 * and the picture for the current mouse state.
 */
#include "kit/core/controls/CListHeaderUI.h"

#include <algorithm>
#include <string_view>

#include "kit/core/skin/AttributeParser.h"

namespace kit {

using namespace std::string_view_literals;

int CListHeaderUI::GetHeaderHeight() {
    if (!IsVisible() || GetCount() == 0) return 0;
    // A fixed height wins; otherwise the tallest child's fixed height counts, so 20 and 28 give
    // 28, and 24 is used when no child has one.
    if (m_cxyFixed.cy > 0) return m_cxyFixed.cy;
    int height = 0;
    for (CControlUI* c : m_items) height = std::max(height, c->GetFixedHeight());
    return height > 0 ? height : 24;
}

bool CListHeaderItemUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"dragable"sv || name == L"sepwidth"sv || name == L"sepimage"sv ||
        name == L"normalimage"sv || name == L"hotimage"sv || name == L"pushedimage"sv ||
        name == L"focusedimage"sv) {
        int width = 0;
        // StateImageField yields null for names that are not state images, which lets the
        // separator attributes fall through to the branches below.
        if (std::wstring* image = StateImageField(m_images, name))
            *image = value;
        else if (name == L"sepimage"sv)
            m_sSepImage = value;
        else if (name == L"sepwidth"sv && ParseInt(value, width))
            m_nSepWidth = width;
        RememberAttribute(name, value);
        return true;
    }
    return CLabelUI::SetAttribute(name, value);
}

void CListHeaderItemUI::DescribeLook(const LookState& state, ControlLook& look) {
    CLabelUI::DescribeLook(state, look);
    const StateImages& i = m_images;
    // Capture is tested before hot, so a pressed item prefers its pushed picture even while the
    // mouse is over it.
    look.stateImage = state.captured ? FirstImage({&i.pushed, &i.hot, &i.normal})
                      : state.hot    ? FirstImage({&i.hot, &i.normal})
                                     : i.normal;
    look.separatorWidth = m_nSepWidth;
    look.separatorImage = m_sSepImage;
}

}  // namespace kit
