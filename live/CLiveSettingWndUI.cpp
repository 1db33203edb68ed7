/*
 * Loads the server's buildings and terminals shortly after the window opens, shows them as a tree
 * and turns ticked terminals into removable rows. The timer set in InitWindow leads to
 * LoadTerminalTree, which builds the tree, ticks the ids the dialog was opened with and has
 * AddCheckedToSelected make rows of them. The selecting buttons later work the same way: they set
 * ticks, then run that method again. m_setSelectedIds holds one id per row; it keeps duplicates
 * out and becomes the result once the load has succeeded. Removing must therefore undo the row,
 * the id and the tick together.
 */
#include "live/CLiveSettingWndUI.h"

#include <algorithm>
#include <memory>

#include "CommonTools/GbkFit.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/controls/CTreeNodeUI.h"
#include "kit/core/controls/CTreeViewUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "platform/loop/LoopApi.h"
#include "service/DeployService.h"
#include "service/LoginGlobals.h"
#include "service/RequestOutcome.h"
#include "shell/dialogs/LoadingTask.h"

namespace {

constexpr int kLoadSeconds = 15;
const wchar_t kUnnamed[] = L"未命名";
// The tree's row less the fold button and "全选": a longer building name ends in "…".
constexpr int kBuildingNameRoom = 260;

// A terminal's name as the server sent it.
std::wstring ShownName(const TerminalInfo& t) {
    // An empty name would leave a blank row and an empty tooltip, so a placeholder stands in.
    const std::wstring name = CommonTools::ShownServerText(t.DeviceNameUtf8, t.DeviceName);
    return name.empty() ? kUnnamed : name;
}

// A decimal text as a number; 0 for anything else.
int Number(const std::wstring& text) {
    // At most nine digits, so value cannot overflow a 32-bit int: 999999999 still fits. A sign is
    // not a digit, so "-1" gives 0, just as an empty text does.
    if (text.empty() || text.size() > 9) return 0;
    int value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return 0;
        // "407" grows as 4, 40, 407.
        value = value * 10 + (c - L'0');
    }
    return value;
}

// Tells terminals from buildings by the "B_" name that MakeTerminalNode sets and MakeBuildingNode
// leaves out. Null gives false, so the result of a dynamic_cast can be passed unchecked.
bool IsTerminalNode(const kit::CTreeNodeUI* node) {
    return node && node->GetName().find(L"B_") != std::wstring::npos;
}

}  // namespace

// "btnTerminalDelete" and "cbAllOneAreaTerminal" are names given at run time, in AppendRow and
// MakeBuildingNode, and many controls share them. Their handlers tell the senders apart by user
// data. A name changed there must change here too.
const CLiveSettingWndUI::NotifyRow CLiveSettingWndUI::kNotifyRows[] = {
    {L"btnClose", kit::kNotifyClick, &CLiveSettingWndUI::OnClose},
    {L"btnOk", kit::kNotifyClick, &CLiveSettingWndUI::OnOk},
    {L"btnTerminalDelete", kit::kNotifyClick, &CLiveSettingWndUI::OnTerminalDelete},
    {L"btnSelTerminal", kit::kNotifyClick, &CLiveSettingWndUI::OnSelTerminal},
    {L"cbAll", kit::kNotifyClick, &CLiveSettingWndUI::OnSelectAll},
    {L"btnClearAll", kit::kNotifyClick, &CLiveSettingWndUI::OnClearAll},
    {L"cbAllOneAreaTerminal", kit::kNotifyClick, &CLiveSettingWndUI::OnSelectAllOfBuilding},
};

// Double clicks are picked out by type before the table is tried, because their senders have names
// that no row lists, such as "B_12" or "TreeCombo".
void CLiveSettingWndUI::Notify(kit::TNotifyUI& msg) {
    if (msg.sType == kit::kNotifyTreeItemDbClick) return OnTreeItemDbClick(msg);
    if (msg.sType == kit::kNotifyCheckBoxDbClick) return OnCheckBoxDbClick(msg);
    kit::DispatchNotify(kNotifyRows, msg, *this);
}

// The load waits for a timer, so that InitWindow returns before a request that may take seconds.
void CLiveSettingWndUI::InitWindow() { platform::SetTimer(GetHWND(), TIMER_PICKER_LOAD, 100); }

void CLiveSettingWndUI::OnTimer(UINT_PTR id) {
    if (id != TIMER_PICKER_LOAD) return;
    // Stopped before the load: a second tick would load again and append every building once more.
    platform::KillTimer(GetHWND(), TIMER_PICKER_LOAD);
    LoadTerminalTree();
}

std::vector<int> CLiveSettingWndUI::GetSelectedTerminals() const {
    // Until a load has succeeded the opening ids are the answer, also when the dialog is closed
    // before the timer fires. Only they need the sorting and the removal of duplicates: {7, 3, 7}
    // becomes {3, 7}. The set is already ordered and unique.
    std::vector<int> ids = m_bLoaded ? std::vector<int>(m_setSelectedIds.begin(), m_setSelectedIds.end())
                                     : m_vecCurrentIds;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void CLiveSettingWndUI::LoadTerminalTree() {
    m_pTree = dynamic_cast<kit::CTreeViewUI*>(m_PaintManager.FindControl(L"treeTerminal_AddBroad"));
    // Without the tree control nothing is requested and m_bLoaded stays false, so the opening ids
    // remain the result.
    if (!m_pTree) return;
    struct Load {
        bool ok = false;
        std::list<LiveBuildingInfo> buildings;
        RequestOutcome failure;
    };
    Load load;
    load.failure.failure = RequestFailure::TimedOut;  // unless the worker says otherwise
    // The worker takes its own copy of the address and captures nothing else, neither the dialog
    // nor a local of this method.
    const std::string base = g_strServerAddr;
    RunUnderLoading<Load>(
        GetHWND(), kLoadSeconds,
        [base] {
            // Stands before the request, since Failure() is asked about that request afterwards.
            RequestWatch watch;
            Load l;
            l.ok = GetLiveDevices(base, l.buildings);
            if (!l.ok) l.failure = watch.Failure();
            return l;
        },
        load);
    // From here GetSelectedTerminals reads the set instead of the opening ids, so the two calls at
    // the end must follow to fill it. A successful answer without buildings gives an empty result.
    m_bLoaded = load.ok;
    if (!m_bLoaded) {
        ShowLoadFailure(load.failure);
        return;
    }
    BuildTerminalTree(load.buildings);
    AddCheckedToSelected();
}

void CLiveSettingWndUI::ShowLoadFailure(const RequestOutcome& failure) {
    // The empty tree is not the server's answer: the note says so, and what OK keeps.
    std::wstring why = DescribeRequestFailure(failure, L"服务器");
    if (why.empty()) why = L"服务器的应答无法识别";
    const std::wstring text = L"终端列表加载失败：" + why + L"。确定将保留原来的 " +
                              std::to_wstring(m_vecCurrentIds.size()) + L" 个直播对象。";
    if (kit::CControlUI* note = m_PaintManager.FindControl(L"labLoadError")) {
        note->SetText(text);
        note->SetToolTip(text);
        note->SetVisible(true);
    }
    // A word instead of a number: "0" would read as nothing chosen, although the opening ids are
    // kept.
    if (kit::CControlUI* count = m_PaintManager.FindControl(L"labSelTerminalCount"))
        count->SetText(L"未加载");
}

// The building id goes into the user data of both the node and its "全选" button;
// OnSelectAllOfBuilding matches the two to find the clicked building. The node gets no name, which
// is what marks it as a building.
kit::CTreeNodeUI* CLiveSettingWndUI::MakeBuildingNode(const LiveBuildingInfo& b) {
    auto* node = new kit::CTreeNodeUI;
    const std::wstring id = std::to_wstring(b.buildingId);
    const std::wstring name = CommonTools::ShownServerText(b.buildingNameUtf8, b.buildingName);
    node->SetUserData(id);
    node->SetToolTip(name);
    node->ApplyAttributeList(
        L"height=\"30\" itemtextcolor=\"#FFFFFF\" itemhottextcolor=\"#FFFFFF\" "
        L"selitemtextcolor=\"#FFFFFF\"");
    node->GetFolderButton()->ApplyAttributeList(
        L"width=\"13\" height=\"19\" "
        L"normalimage=\"file='web/下拉原始.png' dest='0,12,13,19'\" "
        L"hotimage=\"file='web/下拉经过.png' dest='0,12,13,19'\" "
        L"selectedimage=\"file='web/上拉原始拷贝.png' dest='0,12,13,19'\" "
        L"selectedhotimage=\"file='web/上拉经过拷贝.png' dest='0,12,13,19'\"");
    kit::COptionUI* text = node->GetItemButton();
    text->SetText(name);
    // The measured width plus 20 for padding, but no more than the room: a name of 150 gets 170,
    // one of 300 gets 260 and is cut with an ellipsis.
    text->SetFixedWidth(std::min(m_PaintManager.MeasureText(name, 3).cx + 20, kBuildingNameRoom));
    text->SetToolTip(name);
    text->ApplyAttributeList(
        L"padding=\"0,0,0,0\" textpadding=\"8,5,0,0\" textcolor=\"#FFFFFF\" font=\"4\" "
        L"endellipsis=\"true\"");
    kit::CButtonUI* all = node->GetExtraButton();
    all->SetVisible(true);
    all->SetName(L"cbAllOneAreaTerminal");
    all->SetUserData(id);
    all->SetText(L"全选");
    all->ApplyAttributeList(
        L"textcolor=\"#019BE4\" hottextcolor=\"#0ABFFC\" font=\"4\" padding=\"5,0,0,0\" "
        L"width=\"60\" height=\"30\"");
    return node;
}

// The node's name carries the building id and its user data the terminal id: terminal 407 in
// building 12 becomes "B_12" and "407". RowIdOf reads both back, so the two formats must change
// together.
kit::CTreeNodeUI* CLiveSettingWndUI::MakeTerminalNode(const LiveBuildingInfo& b,
                                                      const TerminalInfo& t) {
    auto* node = new kit::CTreeNodeUI;
    const std::wstring name = ShownName(t);
    node->SetName(L"B_" + std::to_wstring(b.buildingId));
    node->SetUserData(std::to_wstring(t.ID));
    node->SetToolTip(name);
    node->ApplyAttributeList(
        L"height=\"24\" width=\"300\" itemtextcolor=\"#1BCBCB\" itemhottextcolor=\"#26FDFD\" "
        L"selitemtextcolor=\"#1BCBCB\"");
    // The fold button is the terminal's check button: it fills the row and carries the name.
    kit::CCheckBoxUI* check = node->GetFolderButton();
    // The name "TreeCombo" set here is what OnCheckBoxDbClick looks for.
    check->ApplyAttributeList(
        L"float=\"true\" pos=\"0,0,337,24\" width=\"337\" height=\"24\" "
        L"selectedimage=\"file='web/选中带背景.png' corner='12,12,50,12'\" name=\"TreeCombo\" "
        L"align=\"left\" textcolor=\"#1BCBCB\" textpadding=\"38,1,0,0\" "
        L"foreimage=\"file='1广播监视/1-2/选中椭圆1.png' dest='25,8,32,15'\" font=\"4\"");
    // The id is repeated on the button because a double click on it reports the button, not the
    // node.
    check->SetUserData(std::to_wstring(t.ID));
    check->SetText(name);
    kit::COptionUI* text = node->GetItemButton();
    text->SetVisible(false);
    // Taken out of the layout before it is deleted, so that the layout keeps no pointer to it.
    node->GetTreeNodeHorizontal()->Remove(text, true);
    delete text;
    return node;
}

// Appends to the tree and to m_vecBuildingNodes without emptying either, so it is meant to run
// once per dialog.
void CLiveSettingWndUI::BuildTerminalTree(const std::list<LiveBuildingInfo>& buildings) {
    if (!m_pTree) return;
    for (const LiveBuildingInfo& b : buildings) {
        kit::CTreeNodeUI* building = MakeBuildingNode(b);
        m_vecBuildingNodes.push_back(building);
        for (const TerminalInfo& t : b.infos) {
            // Such a terminal gets neither a node nor a map entry and so cannot be chosen, even if
            // it is among the opening ids. Its building is shown all the same.
            if (t.Extend == 1) continue;
            building->AddChildNode(MakeTerminalNode(b, t));
            m_mapTerminals[t.ID] = t;
        }
        m_pTree->Add(building);
    }
    // A second pass, because Nodes() reads the tree and finds only what has been added to it. It
    // sets ticks only; AddCheckedToSelected makes the rows.
    for (kit::CTreeNodeUI* node : Nodes()) {
        if (!IsTerminalNode(node) || node->GetUserData() == L"-1") continue;
        const int id = Number(node->GetUserData());
        // With opening ids {3, 9} and terminals 3 and 5 in the tree, 3 is ticked. 9 has no node,
        // gets no row and drops out of the result.
        if (std::find(m_vecCurrentIds.begin(), m_vecCurrentIds.end(), id) != m_vecCurrentIds.end())
            node->GetFolderButton()->Selected(true, false);
    }
}

// Without a tree the list is empty, so callers can loop over it with no check of their own. It
// holds buildings as well as terminals; callers filter with IsTerminalNode.
std::vector<kit::CTreeNodeUI*> CLiveSettingWndUI::Nodes() const {
    std::vector<kit::CTreeNodeUI*> nodes;
    for (int i = 0; m_pTree && i < m_pTree->GetCount(); ++i)
        if (auto* node = dynamic_cast<kit::CTreeNodeUI*>(m_pTree->GetItemAt(i))) nodes.push_back(node);
    return nodes;
}

int CLiveSettingWndUI::RowIdOf(kit::CTreeNodeUI* node) const {
    if (!node) return 0;
    const int id = Number(node->GetUserData());
    const std::wstring& name = node->GetName();
    // Building nodes have no name; a terminal under a building without a positive id stays out.
    if (id == 0 || name.size() < 3 || Number(name.substr(2)) <= 0) return 0;
    // An id that already has a row counts as unusable, which makes repeated adding harmless.
    if (m_setSelectedIds.count(id)) return 0;
    return id;
}

// Makes the row and records its id together, or does neither when the list is missing. It does not
// look for duplicates: the id must come from RowIdOf.
void CLiveSettingWndUI::AppendRow(int id) {
    auto* list = dynamic_cast<kit::CContainerUI*>(m_PaintManager.FindControl(L"tlTerminal"));
    if (!list) return;
    auto it = m_mapTerminals.find(id);
    const std::wstring name = it == m_mapTerminals.end() ? kUnnamed : ShownName(it->second);
    auto* row = new kit::CContainerUI;
    row->SetName(L"cc" + std::to_wstring(id));
    row->SetUserData(std::to_wstring(id));
    row->ApplyAttributeList(
        L"width=\"148\" height=\"36\" bkimage=\"web/已选择背景.png\" padding=\"0,10,0,0\"");
    auto* label = new kit::CLabelUI;
    label->SetText(name);
    label->SetToolTip(name);
    label->ApplyAttributeList(
        L"width=\"122\" height=\"36\" font=\"4\" textcolor=\"#26FDFD\" textpadding=\"10,0,4,0\" "
        L"endellipsis=\"true\"");
    auto* remove = new kit::CButtonUI;
    remove->SetName(L"btnTerminalDelete");
    // OnTerminalDelete takes the id from here and the row from the button's parent, so the button
    // has to stay a direct child of the row.
    remove->SetUserData(std::to_wstring(id));
    remove->SetToolTip(L"移除");
    remove->ApplyAttributeList(
        L"float=\"true\" pos=\"125,9,143,27\" width=\"18\" height=\"18\" "
        L"normalimage=\"web/移除原始.png\" hotimage=\"web/移除经过.png\"");
    row->Add(label);
    row->Add(remove);
    list->Add(row);
    m_setSelectedIds.insert(id);
}

void CLiveSettingWndUI::ShowCount() {
    if (kit::CControlUI* count = m_PaintManager.FindControl(L"labSelTerminalCount"))
        count->SetText(std::to_wstring(m_setSelectedIds.size()));
}

// Adds a row for each ticked terminal that has none, in tree order. It never takes a row away, so
// a terminal that was merely unticked keeps its row.
void CLiveSettingWndUI::AddCheckedToSelected() {
    if (!m_PaintManager.FindControl(L"tlTerminal")) return;
    for (kit::CTreeNodeUI* node : Nodes()) {
        if (node->GetFolderButton() && IsTerminalNode(node) && !node->GetFolderButton()->IsSelected())
            continue;
        // Buildings drop out here whatever their button says, as its state means folded or open,
        // not chosen.
        if (!IsTerminalNode(node)) continue;
        if (const int id = RowIdOf(node)) AppendRow(id);
    }
    ShowCount();
}

// Adds this one terminal without looking at its tick. A null node, a building or a terminal
// already chosen changes nothing.
void CLiveSettingWndUI::AddOneToSelected(kit::CTreeNodeUI* node) {
    if (!m_PaintManager.FindControl(L"tlTerminal")) return;
    if (const int id = RowIdOf(node)) {
        AppendRow(id);
        ShowCount();
    }
}

void CLiveSettingWndUI::OnClose(kit::TNotifyUI&) { Close(2); }
void CLiveSettingWndUI::OnOk(kit::TNotifyUI&) { Close(1); }

void CLiveSettingWndUI::OnTerminalDelete(kit::TNotifyUI& msg) {
    // Read first: the row removed below contains the button that sent the message, and only the id
    // is used after that.
    const int id = Number(msg.pSender->GetUserData());
    if (id > 0) {
        m_setSelectedIds.erase(id);
        auto* list = dynamic_cast<kit::CContainerUI*>(m_PaintManager.FindControl(L"tlTerminal"));
        if (kit::CControlUI* row = msg.pSender->GetParent(); list && row) list->Remove(row);
        // The tick has to go too, or the next AddCheckedToSelected would bring the row back.
        for (kit::CTreeNodeUI* node : Nodes())
            if (IsTerminalNode(node) && Number(node->GetUserData()) == id)
                node->GetFolderButton()->Selected(false, false);
    }
    ShowCount();
}

void CLiveSettingWndUI::OnSelTerminal(kit::TNotifyUI&) {
    if (m_pTree) {
        auto* node = dynamic_cast<kit::CTreeNodeUI*>(m_pTree->GetItemAt(m_pTree->GetCurSel()));
        // A building, or no node at all, fails this test; other ticked terminals are still added
        // below.
        if (IsTerminalNode(node) && !node->GetFolderButton()->IsSelected())
            node->GetFolderButton()->Selected(true, false);
    }
    AddCheckedToSelected();
}

void CLiveSettingWndUI::OnSelectAll(kit::TNotifyUI&) {
    for (kit::CTreeNodeUI* node : Nodes())
        if (IsTerminalNode(node) && node->GetUserData() != L"-1")
            node->GetFolderButton()->Selected(true, false);
    AddCheckedToSelected();
}

void CLiveSettingWndUI::OnClearAll(kit::TNotifyUI&) {
    if (auto* list = dynamic_cast<kit::CContainerUI*>(m_PaintManager.FindControl(L"tlTerminal")))
        list->RemoveAll();
    // Rows, ids and ticks are all reset: a leftover id would stay in the result, and a leftover
    // tick would return as a row.
    m_setSelectedIds.clear();
    ShowCount();
    // For a building this is its fold state: it opens again.
    for (kit::CTreeNodeUI* node : Nodes()) node->GetFolderButton()->Selected(false, !IsTerminalNode(node));
}

void CLiveSettingWndUI::OnSelectAllOfBuilding(kit::TNotifyUI& msg) {
    for (kit::CTreeNodeUI* building : m_vecBuildingNodes) {
        // Ids are compared as text: a button with "12" finds the building with "12", and the
        // search ends there.
        if (building->GetUserData() != msg.pSender->GetUserData()) continue;
        for (kit::CTreeNodeUI* child : building->GetChildNodes())
            if (child->GetUserData() != L"-1") child->GetFolderButton()->Selected(true, false);
        break;
    }
    AddCheckedToSelected();
}

// A double click on a terminal's node ticks and adds that terminal alone, leaving other ticked
// ones without a row.
void CLiveSettingWndUI::OnTreeItemDbClick(kit::TNotifyUI& msg) {
    auto* node = dynamic_cast<kit::CTreeNodeUI*>(msg.pSender);
    if (!IsTerminalNode(node)) return;
    node->GetFolderButton()->Selected(true, false);
    AddOneToSelected(node);
}

void CLiveSettingWndUI::OnCheckBoxDbClick(kit::TNotifyUI& msg) {
    auto* check = dynamic_cast<kit::CCheckBoxUI*>(msg.pSender);
    // A building's fold button does not carry this name, so double clicking it chooses nothing.
    if (!check || check->GetName() != L"TreeCombo") return;
    const int id = Number(check->GetUserData());
    if ((g_nUserClass == 1 || g_nUserClass == 2) && id <= 0) return;
    kit::CTreeNodeUI* node = nullptr;
    // The owning node is found by comparing buttons. If none matches, node stays null and
    // AddOneToSelected ignores it.
    for (kit::CTreeNodeUI* n : Nodes())
        if (n->GetFolderButton() == check) node = n;
    check->Selected(true, false);
    AddOneToSelected(node);
    // The release that completes the double click flips it once more: it ends ticked.
    check->Selected(false, false);
}
