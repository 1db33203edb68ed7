/*
 * Keeps the list's rows in step with the node tree: a node brings in the descendants it already
 * holds, and removing it takes out its whole subtree. For nodes, Add and Remove just find an
 * index; AddAt and RemoveAt do the work, while other controls go to the plain list.
 */
#include "kit/core/controls/CTreeViewUI.h"

#include "kit/core/controls/CTreeNodeUI.h"

namespace kit {

bool CTreeViewUI::Add(CControlUI* control) {
    if (dynamic_cast<CTreeNodeUI*>(control)) return AddAt(control, GetCount());
    return CListUI::Add(control);
}

bool CTreeViewUI::AddAt(CControlUI* control, int index) {
    auto* node = dynamic_cast<CTreeNodeUI*>(control);
    if (!node) return CListUI::AddAt(control, index);
    if (!CListUI::AddAt(node, index)) return false;
    node->SetTreeView(this);
    // Children built before the node joined the tree follow it now.
    int at = index;
    std::function<void(CTreeNodeUI*)> addChildren = [&](CTreeNodeUI* parent) {
        for (CTreeNodeUI* child : parent->GetChildNodes()) {
            if (GetItemIndex(child) >= 0) continue;
            // The recursion shares at, so rows land parent first: a node at 3 with children A
            // (holding A1) and B gives A 4, A1 5, B 6.
            CListUI::AddAt(child, ++at);
            child->SetTreeView(this);
            addChildren(child);
        }
    };
    addChildren(node);
    return true;
}

bool CTreeViewUI::Remove(CControlUI* control, bool doNotDestroy) {
    return RemoveAt(GetItemIndex(control), doNotDestroy);
}

bool CTreeViewUI::RemoveAt(int index, bool doNotDestroy) {
    auto* node = dynamic_cast<CTreeNodeUI*>(GetItemAt(index));
    if (!node) return CListUI::RemoveAt(index, doNotDestroy);
    // Descendants are rows of their own: they go with their node.
    std::vector<CTreeNodeUI*> children = node->GetChildNodes();
    for (CTreeNodeUI* child : children) {
        node->DetachChildNode(child);
        // The recursion clears each deeper level the same way.
        RemoveAt(GetItemIndex(child), doNotDestroy);
    }
    if (CTreeNodeUI* parent = node->GetParentNode()) parent->DetachChildNode(node);
    node->SetTreeView(nullptr);
    return CListUI::RemoveAt(GetItemIndex(node), doNotDestroy);
}

}  // namespace kit
