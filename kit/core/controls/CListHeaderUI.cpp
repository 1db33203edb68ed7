#include "kit/core/controls/CListHeaderUI.h"

#include <algorithm>
#include <string_view>

namespace kit {

using namespace std::string_view_literals;

int CListHeaderUI::GetHeaderHeight() {
    if (!IsVisible() || GetCount() == 0) return 0;
    if (m_cxyFixed.cy > 0) return m_cxyFixed.cy;
    int height = 0;
    for (CControlUI* c : m_items) height = std::max(height, c->GetFixedHeight());
    return height > 0 ? height : 24;
}

bool CListHeaderItemUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"dragable"sv || name == L"sepwidth"sv || name == L"sepimage"sv ||
        name == L"normalimage"sv || name == L"hotimage"sv || name == L"pushedimage"sv ||
        name == L"focusedimage"sv) {
        RememberAttribute(name, value);
        return true;
    }
    return CLabelUI::SetAttribute(name, value);
}

}  // namespace kit
