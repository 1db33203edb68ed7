/*
 * Turns a tag name into a new control through a map from tag to maker function. The constructor
 * fills the map with the built-in tags, Register adds or replaces entries, and Create looks a tag
 * up and runs its maker. A registration must therefore come before the first Create that relies on
 * it.
 */
#include "kit/core/ControlFactory.h"

#include "kit/core/CCheckBoxUI.h"
#include "kit/core/CComboUI.h"
#include "kit/core/CDateTimeUI.h"
#include "kit/core/CEditUI.h"
#include "kit/core/CGifAnimUI.h"
#include "kit/core/CListLabelElementUI.h"
#include "kit/core/CMenuUI.h"
#include "kit/core/CSliderUI.h"
#include "kit/core/CTabLayoutUI.h"
#include "kit/core/CTextUI.h"
#include "kit/core/CTileLayoutUI.h"
#include "kit/core/CTreeNodeUI.h"
#include "kit/core/CTreeViewUI.h"
#include "kit/core/CWebBrowserUI.h"

namespace kit {
namespace {
// The cast gives the lambda the same return type for each T, so T must derive from CControlUI and
// be constructible without arguments. Each run of the maker allocates a new object, which nothing
// here deletes.
template <class T>
ControlFactory::Maker Make() {
    return [] { return static_cast<CControlUI*>(new T); };
}
}  // namespace

// The instance is built on the first call and shared by later ones.
ControlFactory& ControlFactory::Instance() {
    static ControlFactory factory;
    return factory;
}

ControlFactory::ControlFactory() {
    makers_ = {
        {L"Control", Make<CControlUI>()},
        {L"Container", Make<CContainerUI>()},
        {L"VerticalLayout", Make<CVerticalLayoutUI>()},
        {L"HorizontalLayout", Make<CHorizontalLayoutUI>()},
        {L"TabLayout", Make<CTabLayoutUI>()},
        {L"TileLayout", Make<CTileLayoutUI>()},
        {L"Label", Make<CLabelUI>()},
        {L"Text", Make<CTextUI>()},
        {L"Button", Make<CButtonUI>()},
        {L"Option", Make<COptionUI>()},
        {L"CheckBox", Make<CCheckBoxUI>()},
        {L"Edit", Make<CEditUI>()},
        {L"Combo", Make<CComboUI>()},
        {L"List", Make<CListUI>()},
        {L"ListHeader", Make<CListHeaderUI>()},
        {L"ListHeaderItem", Make<CListHeaderItemUI>()},
        {L"ListContainerElement", Make<CListContainerElementUI>()},
        {L"ListLabelElement", Make<CListLabelElementUI>()},
        {L"TreeView", Make<CTreeViewUI>()},
        {L"TreeNode", Make<CTreeNodeUI>()},
        {L"Slider", Make<CSliderUI>()},
        {L"Progress", Make<CProgressUI>()},
        {L"DateTime", Make<CDateTimeUI>()},
        {L"GifAnim", Make<CGifAnimUI>()},
        {L"WebBrowser", Make<CWebBrowserUI>()},
        {L"Menu", Make<CMenuUI>()},
        {L"MenuElement", Make<CMenuElementUI>()},
    };
}

// A tag already in the map gets the new maker, built-in tags included; controls created earlier
// stay as they are.
void ControlFactory::Register(const std::wstring& tag, Maker maker) { makers_[tag] = std::move(maker); }

// An unknown tag gives null, so callers must check the result.
CControlUI* ControlFactory::Create(const std::wstring& tag) const {
    auto it = makers_.find(tag);
    return it == makers_.end() ? nullptr : it->second();
}

}  // namespace kit
