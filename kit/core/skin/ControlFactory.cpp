/*
 * Turns a skin tag into a new control by running a maker function found in one map that the whole
 * process shares. The constructor fills the map with the built-in tags, Register adds or replaces
 * entries, and Create looks a tag up and calls its maker. Nothing here keeps the controls that are
 * made, so they pass to the caller.
 */
#include "kit/core/skin/ControlFactory.h"

#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CDateTimeUI.h"
#include "kit/core/controls/CEditUI.h"
#include "kit/core/controls/CGifAnimUI.h"
#include "kit/core/controls/CListLabelElementUI.h"
#include "kit/core/controls/CMenuUI.h"
#include "kit/core/controls/CSliderUI.h"
#include "kit/core/controls/CTextUI.h"
#include "kit/core/controls/CTreeNodeUI.h"
#include "kit/core/controls/CTreeViewUI.h"
#include "kit/core/controls/CWebBrowserUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "kit/core/layout/CTileLayoutUI.h"

namespace kit {
namespace {
template <class T>
ControlFactory::Maker Make() {
    // Captures nothing, so one maker can run again and again and gives a fresh control on each
    // call.
    return [] { return static_cast<CControlUI*>(new T); };
}
}  // namespace

ControlFactory& ControlFactory::Instance() {
    // The language runs this once, on the first call, even with several threads. The map has no
    // lock of its own for later calls.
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

void ControlFactory::Register(const std::wstring& tag, Maker maker) {
    // An existing entry is replaced, so registering Button again changes what later Create calls
    // make for it.
    makers_[tag] = std::move(maker);
}

CControlUI* ControlFactory::Create(const std::wstring& tag) const {
    auto it = makers_.find(tag);
    // Tags match exactly, case included: button is unknown although Button is registered.
    return it == makers_.end() ? nullptr : it->second();
}

}  // namespace kit
