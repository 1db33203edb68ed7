#pragma once
// The choice of the terminals that receive a live: the server's live-capable terminals as a
// tree of buildings on the left, the chosen ones as removable rows on the right. The rows,
// not the tree's marks, are the result. Ends with 1 on "btnOk", 2 on "btnClose".

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/core/window/NotifyTable.h"
#include "kit/core/window/WindowImplBase.h"
#include "service/DeployRecords.h"
#include "service/TerminalRecords.h"

struct RequestOutcome;
namespace kit {
class CTreeNodeUI;
class CTreeViewUI;
}  // namespace kit

constexpr UINT_PTR TIMER_PICKER_LOAD = 1001;

class CLiveSettingWndUI : public kit::WindowImplBase {
public:
    explicit CLiveSettingWndUI(std::vector<int> currentIds) : m_vecCurrentIds(std::move(currentIds)) {}
    ~CLiveSettingWndUI() override = default;

    // The chosen terminal ids, ascending. When the terminals could not be loaded, the ids
    // the dialog was opened with: a failed load never empties the targets.
    std::vector<int> GetSelectedTerminals() const;
    bool Loaded() const { return m_bLoaded; }

    void LoadTerminalTree();
    void BuildTerminalTree(const std::list<LiveBuildingInfo>& buildings);
    void AddCheckedToSelected();
    void AddOneToSelected(kit::CTreeNodeUI* node);

protected:
    const wchar_t* GetWindowClassName() const override { return L"LiveSettingWndUI"; }
    std::wstring GetSkinFile() override { return L"LiveSettingWnd.xml"; }
    void InitWindow() override;
    void OnTimer(UINT_PTR id) override;
    void Notify(kit::TNotifyUI& msg) override;

private:
    using NotifyRow = kit::NotifyRow<CLiveSettingWndUI>;
    static const NotifyRow kNotifyRows[];
    void OnClose(kit::TNotifyUI& msg);
    void OnOk(kit::TNotifyUI& msg);
    void OnTerminalDelete(kit::TNotifyUI& msg);
    void OnSelTerminal(kit::TNotifyUI& msg);
    void OnSelectAll(kit::TNotifyUI& msg);
    void OnClearAll(kit::TNotifyUI& msg);
    void OnSelectAllOfBuilding(kit::TNotifyUI& msg);
    void OnTreeItemDbClick(kit::TNotifyUI& msg);
    void OnCheckBoxDbClick(kit::TNotifyUI& msg);

    kit::CTreeNodeUI* MakeBuildingNode(const LiveBuildingInfo& building);
    kit::CTreeNodeUI* MakeTerminalNode(const LiveBuildingInfo& building, const TerminalInfo& t);
    // The terminal id of a node that may become a row; 0 when it cannot.
    int RowIdOf(kit::CTreeNodeUI* node) const;
    void AppendRow(int id);
    void ShowCount();
    void ShowLoadFailure(const RequestOutcome& failure);
    std::vector<kit::CTreeNodeUI*> Nodes() const;

    kit::CTreeViewUI* m_pTree = nullptr;
    std::map<int, TerminalInfo> m_mapTerminals;
    std::vector<int> m_vecCurrentIds;
    std::set<int> m_setSelectedIds;
    std::vector<kit::CTreeNodeUI*> m_vecBuildingNodes;
    bool m_bLoaded = false;
};
