#pragma once
// The terminal picker of the rights editor: the areas with their terminals as a tree of
// check toggles, and beside it the chosen terminals (the list, not the tree, is what a
// save sends) with a remove button on each row and their count.
// A terminal's toggle is its check mark; an area's toggle checked means collapsed.

#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "service/AreaRecords.h"
#include "service/TerminalRecords.h"

namespace kit {
class CContainerUI;
class CControlUI;
class CLabelUI;
class CPaintManagerUI;
class CTreeNodeUI;
class CTreeViewUI;
}  // namespace kit

struct PickerArea {
    AreaInfo area;
    std::list<TerminalInfo> terminals;
};

// What the worker read: `whole` is false when the area list or an area's terminals could not
// be read (that area then has no terminals; a failed area list gives no area at all).
struct PickerLoad {
    std::vector<PickerArea> areas;
    bool whole = false;
};

// Worker side: the areas, then each area's terminals, one request after the other. An empty
// area list gives the one area "未归类" (-1).
PickerLoad LoadPickerAreas(const std::string& base);

class TerminalPicker {
public:
    // Finds "treeTerminal_AddBroad", "tlTerminal" and "labSelTerminalCount" and builds the
    // tree; without the tree nothing is built. The initial ids start checked and listed.
    void Build(kit::CPaintManagerUI& manager, const std::vector<PickerArea>& areas,
               const std::vector<int>& deviceIds, const std::vector<int>& extendIds);
    // Empties the tree and the chosen list for a new Build.
    void Reset();

    // Adds a row for every checked terminal not yet listed.
    void Refresh();
    // The double-clicked terminal (a node or a terminal's toggle) gets its row.
    void AddSelected(kit::CControlUI* sender);
    // The row of the sender (a row's remove button) goes, its terminal is unchecked.
    void RemoveSelected(kit::CControlUI* sender);
    void SelectAll();
    // The sender's user data is an area id: that area's terminals are checked.
    void SelectArea(kit::CControlUI* sender);
    void Clear();
    // The kit's double clicks: each ends with the terminal checked and listed; `add` lists
    // it (the dialog's own add, which calls AddSelected).
    void OnNodeDoubleClick(kit::CControlUI* node, const std::function<void()>& add);
    void OnToggleDoubleClick(kit::CControlUI* toggle, const std::function<void()>& add);

    const std::set<std::wstring>& SelectedKeys() const { return m_setSelectedKeys; }
    // Keys of every terminal the tree holds.
    std::set<std::wstring> LoadedKeys() const;
    const std::map<std::wstring, TerminalInfo>& Terminals() const { return m_mapTerminals; }
    kit::CTreeViewUI* Tree() const { return m_pTree; }

private:
    kit::CTreeNodeUI* AreaNode(kit::CPaintManagerUI& manager, const AreaInfo& area);
    kit::CTreeNodeUI* TerminalNode(const AreaInfo& area, const TerminalInfo& terminal);
    void AddRow(const std::wstring& key, int deviceId);
    void ShowCount();
    std::vector<kit::CTreeNodeUI*> Nodes() const;

    kit::CTreeViewUI* m_pTree = nullptr;
    kit::CContainerUI* m_pList = nullptr;
    kit::CLabelUI* m_pCount = nullptr;
    std::vector<kit::CTreeNodeUI*> m_vecAreaNodes;
    std::map<std::wstring, TerminalInfo> m_mapTerminals;
    std::set<std::wstring> m_setSelectedKeys;
};
