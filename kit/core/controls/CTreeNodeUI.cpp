/*
 * Builds a tree out of flat list rows: a node is one row holding indent, folder button, check box,
 * text and extra button, and links to its parent and children by pointers. AddChildNode records
 * the link and, when the node is in a tree view, inserts the child's row below the existing
 * subtree. A flip of the folder button runs UpdateFolding, which hides or shows the rows further
 * down. The links and the tree view's row order must therefore change together.
 */
#include "kit/core/controls/CTreeNodeUI.h"

#include <string_view>

#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CTreeViewUI.h"
#include "kit/core/window/CPaintManagerUI.h"

namespace kit {

using namespace std::string_view_literals;

namespace {

// The row takes the pointer over the node's text (the item button takes none), so it shows
// the node's tooltip.
class NodeRow : public CHorizontalLayoutUI {
public:
    // Runs while the node is still being constructed, so it may store the reference but not call
    // the node.
    explicit NodeRow(const CTreeNodeUI& node) : m_node(node) {}
    std::wstring GetShownToolTip() const override { return m_node.GetShownToolTip(); }

private:
    const CTreeNodeUI& m_node;
};

}  // namespace

CTreeNodeUI::CTreeNodeUI(CTreeNodeUI* parentNode)
    : m_pParentNode(parentNode),
      m_pHoriz(new NodeRow(*this)),
      m_pDottedLine(new CLabelUI),
      m_pFolderButton(new CCheckBoxUI),
      m_pCheckBox(new CCheckBoxUI),
      m_pItemButton(new COptionUI),
      m_pExtraButton(new CButtonUI) {
    m_pDottedLine->SetVisible(false);
    m_pDottedLine->SetMouseEnabled(false);
    m_pFolderButton->SetFixedWidth(16);
    m_pCheckBox->SetFixedWidth(16);
    m_pCheckBox->SetVisible(false);
    m_pItemButton->SetAttribute(L"align", L"left");
    // Presses on the text select the row, as on any list row.
    m_pItemButton->SetMouseEnabled(false);
    m_pExtraButton->SetVisible(false);
    // The order of these calls is the order of the parts in the row, with the indent first.
    m_pHoriz->CContainerUI::Add(m_pDottedLine);
    m_pHoriz->CContainerUI::Add(m_pFolderButton);
    m_pHoriz->CContainerUI::Add(m_pCheckBox);
    m_pHoriz->CContainerUI::Add(m_pItemButton);
    m_pHoriz->CContainerUI::Add(m_pExtraButton);
    // The base is named because this class's Add is meant for child nodes and outside content.
    CContainerUI::Add(m_pHoriz);
    // The listener runs before "selectchanged" goes out, so handlers find the rows already folded
    // or unfolded.
    m_pFolderButton->SetSelectListener([this](COptionUI&) { UpdateFolding(); });
}

CTreeNodeUI::~CTreeNodeUI() {
    // Children that never joined a tree are owned by nobody else.
    for (CTreeNodeUI* child : m_children)
        if (!child->GetParent() && !child->m_pTreeView) {
            // Links are cleared in both branches, so no child is left pointing at this freed node.
            // A child with a parent control or a tree view is not deleted here.
            child->m_pParentNode = nullptr;
            delete child;
        } else if (child->m_pParentNode == this) {
            child->m_pParentNode = nullptr;
        }
}

// Cuts the link between the two nodes without touching the tree view's rows; RemoveChildNode does
// both.
void CTreeNodeUI::DetachChildNode(CTreeNodeUI* child) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
        if (*it == child) {
            m_children.erase(it);
            child->m_pParentNode = nullptr;
            // The erase has invalidated the iterator, so the loop must not go on.
            return;
        }
}

bool CTreeNodeUI::Add(CControlUI* control) {
    // A node becomes a row of its own beside this one, not a control inside this row.
    if (auto* node = dynamic_cast<CTreeNodeUI*>(control)) return AddChildNode(node);
    return CListContainerElementUI::Add(control);
}

int CTreeNodeUI::GetTreeLevel() const {
    int level = 0;
    // A node without a parent is level 0, its children are level 1.
    for (CTreeNodeUI* p = m_pParentNode; p; p = p->m_pParentNode) ++level;
    return level;
}

CTreeNodeUI* CTreeNodeUI::GetChildNode(int index) const {
    if (index < 0 || index >= GetCountChild()) return nullptr;
    return m_children[index];
}

// Finds the last row of this node's subtree: if A has children B and C, and C has D, the answer
// for A is D. A node without children returns itself.
CTreeNodeUI* CTreeNodeUI::GetLastDescendant() {
    CTreeNodeUI* last = this;
    while (!last->m_children.empty()) last = last->m_children.back();
    return last;
}

bool CTreeNodeUI::AddChildNode(CTreeNodeUI* child) {
    if (!child || child == this) return false;
    // Must be found before the child is linked in, or the search would end at the child itself.
    CTreeNodeUI* after = GetLastDescendant();
    child->m_pParentNode = this;
    m_children.push_back(child);
    // Counted after the parent link is set. Level 2 gives an indent of 32.
    int level = child->GetTreeLevel();
    child->m_pDottedLine->SetFixedWidth(16 * level);
    child->m_pDottedLine->SetVisible(level > 0);
    if (m_pTreeView) {
        int index = m_pTreeView->GetItemIndex(after);
        // With this node at row 2 and its descendants at rows 3 and 4, the child goes in at row 5.
        // Without a tree view just the link is made.
        m_pTreeView->AddAt(child, index + 1);
    }
    // Gives the new child its folded state at once, so it stays hidden under a collapsed node.
    UpdateFolding();
    return true;
}

bool CTreeNodeUI::RemoveChildNode(CTreeNodeUI* child) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it)
        if (*it == child) {
            m_children.erase(it);
            // Done before the tree view removes the row; the child is not touched after that call.
            // Without a tree view it is unlinked but not deleted.
            child->m_pParentNode = nullptr;
            if (m_pTreeView) m_pTreeView->Remove(child);
            return true;
        }
    return false;
}

void CTreeNodeUI::SetFolded(bool folded) {
    if (m_bFolded == folded) return;
    m_bFolded = folded;
    // Reached on a real change of state, so repeated folding passes ask for no extra layout.
    NeedParentUpdate();
}

void CTreeNodeUI::UpdateFolding() {
    // Children are hidden if this node is hidden or collapsed. Folding leaves their folder buttons
    // alone, so a collapsed branch inside comes back still collapsed when its ancestor opens
    // again.
    bool hide = m_bFolded || !IsExpanded();
    for (CTreeNodeUI* child : m_children) {
        // Set before the recursion, because the child's own pass reads its m_bFolded to decide
        // about the next level.
        child->SetFolded(hide);
        child->UpdateFolding();
    }
}

void CTreeNodeUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_DBLCLICK) {
        // A disabled node swallows the double click without folding or notifying.
        if (!IsEnabledInTree()) return;
        if (m_pManager) {
            WindowLiveness alive = m_pManager->Liveness();
            m_pFolderButton->Selected(!m_pFolderButton->IsSelected());  // "selectchanged" first
            // A "selectchanged" handler may have destroyed the window and this node with it, so
            // Notify must not run then.
            if (!alive) return;
        } else {
            m_pFolderButton->Selected(!m_pFolderButton->IsSelected());
        }
        Notify(kNotifyTreeItemDbClick);
        return;
    }
    CListContainerElementUI::DoEvent(event);
}

std::wstring CTreeNodeUI::GetShownToolTip() const {
    // The node's own tooltip goes first, then the one set on its text part.
    return m_sToolTip.empty() ? m_pItemButton->GetShownToolTip() : m_sToolTip;
}

bool CTreeNodeUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    // These names address one inner part, and their value is a whole attribute list for it. The
    // cast gives the mixed pointer types of the chain a common one.
    CControlUI* part = name == L"horizattr"sv      ? static_cast<CControlUI*>(m_pHoriz)
                       : name == L"dotlineattr"sv  ? m_pDottedLine
                       : name == L"folderattr"sv   ? m_pFolderButton
                       : name == L"checkboxattr"sv ? m_pCheckBox
                       : name == L"itemattr"sv     ? m_pItemButton
                       : name == L"extraattr"sv    ? m_pExtraButton
                                                   : nullptr;
    if (part) {
        part->ApplyAttributeList(value);
    } else if (name == L"text"sv) {
        SetItemText(value);
    } else if (name == L"visiblefolderbtn"sv || name == L"visiblecheckbtn"sv) {
        (name == L"visiblefolderbtn"sv ? m_pFolderButton : m_pCheckBox)
            ->SetVisible(value == L"true");
    } else if (name == L"itemtextcolor"sv || name == L"itemhottextcolor"sv ||
               name == L"selitemtextcolor"sv || name == L"selitemhottextcolor"sv) {
        m_pItemButton->SetAttribute(name == L"itemtextcolor"sv ? L"textcolor" : L"hottextcolor",
                                    value);
    } else {
        return CListContainerElementUI::SetAttribute(name, value);
    }
    RememberAttribute(name, value);
    return true;
}

}  // namespace kit
