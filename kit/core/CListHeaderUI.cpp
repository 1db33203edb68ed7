/*
 * Works out the height of a list header and sorts out the attributes of its items.
 */
#include "kit/core/CListHeaderUI.h"

#include <algorithm>

namespace kit {

int CListHeaderUI::GetHeaderHeight() {
    if (!IsVisible() || GetCount() == 0) return 0;
    if (m_cxyFixed.cy > 0) return m_cxyFixed.cy;
    // Without a fixed height the tallest item decides: 20 and 28 give 28. If no item is above
    // zero, 24 is used.
    int height = 0;
    for (CControlUI* c : m_items) height = std::max(height, c->GetFixedHeight());
    return height > 0 ? height : 24;
}

bool CListHeaderItemUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"dragable" || name == L"sepwidth" || name == L"sepimage" || name == L"normalimage" ||
        name == L"hotimage" || name == L"pushedimage" || name == L"focusedimage") {
        // Returning here keeps these names from the label class.
        RememberAttribute(name, value);
        return true;
    }
    return CLabelUI::SetAttribute(name, value);
}

}  // namespace kit
