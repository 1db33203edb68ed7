#pragma once
// A list whose rows are tree nodes in display order: a node is followed by its
// descendants, which are hidden while it is collapsed.

#include "kit/core/controls/CListUI.h"

namespace kit {

class CTreeViewUI : public CListUI {
public:
    std::wstring GetClass() const override { return L"TreeView"; }
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
};

}  // namespace kit
