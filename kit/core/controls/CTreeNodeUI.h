#pragma once
// A node of a tree view: a row holding a folder toggle (checked = collapsed), a check
// box, the item button with the node's text and one extra button (hidden until a page
// shows it). Child nodes are rows of the tree view right after their parent.
// A double click flips the folder toggle, then raises "treeitemdbclick".

#include <vector>

#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CListContainerElementUI.h"

namespace kit {

class CTreeNodeUI : public CListContainerElementUI {
public:
    explicit CTreeNodeUI(CTreeNodeUI* parentNode = nullptr);
    ~CTreeNodeUI() override;
    std::wstring GetClass() const override { return L"TreeNode"; }

    bool Add(CControlUI* control) override;  // a node becomes a child node
    bool AddChildNode(CTreeNodeUI* child);
    bool RemoveChildNode(CTreeNodeUI* child);
    // Forgets the child without touching the tree view (the tree view removes it).
    void DetachChildNode(CTreeNodeUI* child);
    int GetCountChild() const { return static_cast<int>(m_children.size()); }
    CTreeNodeUI* GetChildNode(int index) const;
    const std::vector<CTreeNodeUI*>& GetChildNodes() const { return m_children; }
    CTreeNodeUI* GetParentNode() const { return m_pParentNode; }
    void SetParentNode(CTreeNodeUI* parent) { m_pParentNode = parent; }
    CTreeViewUI* GetTreeView() const { return m_pTreeView; }
    void SetTreeView(CTreeViewUI* tree) { m_pTreeView = tree; }
    int GetTreeLevel() const;
    // Last node of this node's subtree in display order.
    CTreeNodeUI* GetLastDescendant();

    CHorizontalLayoutUI* GetTreeNodeHorizontal() const { return m_pHoriz; }
    CCheckBoxUI* GetFolderButton() const { return m_pFolderButton; }
    CCheckBoxUI* GetCheckBox() const { return m_pCheckBox; }
    COptionUI* GetItemButton() const { return m_pItemButton; }
    CButtonUI* GetExtraButton() const { return m_pExtraButton; }
    void SetItemText(const std::wstring& text) { m_pItemButton->SetText(text); }
    std::wstring GetItemText() const { return m_pItemButton->GetText(); }
    std::wstring GetText() const override { return GetItemText(); }
    void SetText(const std::wstring& text) override { SetItemText(text); }
    void SetVisibleFolderBtn(bool visible) { m_pFolderButton->SetVisible(visible); }
    void SetVisibleCheckBtn(bool visible) { m_pCheckBox->SetVisible(visible); }
    bool IsExpanded() const { return !m_pFolderButton->IsSelected(); }
    void SetExpanded(bool expanded) { m_pFolderButton->Selected(!expanded); }

    // Hidden while an ancestor is collapsed.
    bool IsVisible() const override { return CListContainerElementUI::IsVisible() && !m_bFolded; }
    void SetFolded(bool folded);
    void DoEvent(TEventUI& event) override;
    // The node's tooltip, else its text when cut; shown over the whole row.
    std::wstring GetShownToolTip() const override;
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;

private:
    void UpdateFolding();

    CTreeNodeUI* m_pParentNode;
    CTreeViewUI* m_pTreeView = nullptr;
    std::vector<CTreeNodeUI*> m_children;
    CHorizontalLayoutUI* m_pHoriz;
    CLabelUI* m_pDottedLine;
    CCheckBoxUI* m_pFolderButton;
    CCheckBoxUI* m_pCheckBox;
    COptionUI* m_pItemButton;
    CButtonUI* m_pExtraButton;
    bool m_bFolded = false;
};

}  // namespace kit
