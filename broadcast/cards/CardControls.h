#pragma once
// Controls that cards build in code, configured with the kit's attribute vocabulary.

#include <initializer_list>
#include <string>
#include <utility>

#include "kit/core/controls/CControlUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "shell/tables/CardParts.h"

using CardAttributes = std::initializer_list<std::pair<const wchar_t*, std::wstring>>;

void ApplyAttributes(kit::CControlUI& control, CardAttributes attributes);

namespace kit {
class CCheckBoxUI;
}

// The select box of a card at `pos`, with the shared check images and `id` as user data.
kit::CCheckBoxUI* AddSelectBox(kit::CContainerUI& card, const wchar_t* name,
                               const std::wstring& pos, const std::wstring& id);

// A new T with the attributes, added to parent (which then owns it).
template <class T>
T* AddCardControl(kit::CContainerUI& parent, CardAttributes attributes) {
    auto* control = new T;
    ApplyAttributes(*control, attributes);
    parent.Add(control);
    return control;
}
