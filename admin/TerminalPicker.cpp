/*
 * Loads the areas with their terminals, shows them as a tree and keeps a list of the chosen ones
 * beside it. LoadPickerAreas does the requests and touches no control; Build turns its result into
 * nodes and checks the initial rights. A terminal's key, made of its id and extend flag, links its
 * tree node, its row in the list and its entry in the selected set. Checking a node does not
 * select it by itself: Refresh or AddSelected adds the row and the key, and RemoveSelected undoes
 * all three. Reset has to run before a second Build, which would otherwise append to the first.
 */
#include "admin/TerminalPicker.h"

#include <cwchar>

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "admin/TerminalKey.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/controls/CTreeNodeUI.h"
#include "kit/core/controls/CTreeViewUI.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "service/AreaService.h"
#include "service/TerminalService.h"

namespace {

// A terminal node's name: "B_" and its area's id.
bool IsTerminalName(const std::wstring& name) { return name.find(L"B_") != std::wstring::npos; }

// What the double clicks and the refresh accept as a terminal: a key and a name "B_…".
bool CarriesKey(const kit::CControlUI* c) {
    // Only the length of the name is tested, so a toggle named "TreeCombo" passes with its key
    // just as a node named "B_7" does. An area node fails, since its user data is a bare id
    // without "_".
    return c && c->GetUserData().find(L'_') != std::wstring::npos && c->GetName().size() >= 3;
}

// The folder button has two roles: on a terminal node it is the check mark, on an area node the
// arrow that opens and closes it.
void Check(kit::CTreeNodeUI* node, bool checked) {
    node->GetFolderButton()->Selected(checked, false);
}

}  // namespace

PickerLoad LoadPickerAreas(const std::string& base) {
    PickerLoad load;
    std::list<AreaInfo> areas;
    // No answer is no "未归类".
    if (!GetAreas(base, areas)) return load;
    load.whole = true;
    if (areas.empty()) {
        AreaInfo own;
        own.BuildingID = -1;
        own.BuildingName = CommonTools::CStringToString(L"未归类");
        areas.push_back(own);
    }
    for (const AreaInfo& area : areas) {
        PickerArea p;
        p.area = area;
        if (!GetTerminalInfoByAreaId(base, p.terminals, area.BuildingID)) {
            // A half-filled list is dropped, but the area stays in the tree without terminals.
            // Their keys are then missing from LoadedKeys, which is what lets RightsFromKeys keep
            // the initial rights for them.
            p.terminals.clear();
            load.whole = false;
        }
        load.areas.push_back(std::move(p));
    }
    return load;
}

// The controls are looked up by name; without the tree nothing is built, while a missing list or
// count label is tolerated.
void TerminalPicker::Build(kit::CPaintManagerUI& manager, const std::vector<PickerArea>& areas,
                           const std::vector<int>& deviceIds, const std::vector<int>& extendIds) {
    m_pTree = dynamic_cast<kit::CTreeViewUI*>(manager.FindControl(L"treeTerminal_AddBroad"));
    if (!m_pTree) return;
    m_pList = dynamic_cast<kit::CContainerUI*>(manager.FindControl(L"tlTerminal"));
    m_pCount = dynamic_cast<kit::CLabelUI*>(manager.FindControl(L"labSelTerminalCount"));
    for (const PickerArea& a : areas) {
        kit::CTreeNodeUI* areaNode = AreaNode(manager, a.area);
        m_vecAreaNodes.push_back(areaNode);
        for (const TerminalInfo& t : a.terminals) {
            areaNode->Add(TerminalNode(a.area, t));
            // Filled before Refresh at the end, because AddRow takes the row's name from this map.
            m_mapTerminals[TerminalKey(t.ID, t.Extend)] = t;
        }
        m_pTree->Add(areaNode);
    }
    const std::set<int> devices(deviceIds.begin(), deviceIds.end());
    const std::set<int> extends(extendIds.begin(), extendIds.end());
    for (kit::CTreeNodeUI* node : Nodes()) {
        int id = 0, extend = 0;
        const std::wstring& key = node->GetUserData();
        // Area nodes have no "_" in their user data, so the split skips them and only terminals
        // are checked.
        if (key == L"-1" || !SplitTerminalKey(key, id, extend)) continue;
        // The two kinds can share an id: device 12 checks "12_0" and leaves "12_1" alone.
        if ((extend == 0 && devices.count(id)) || (extend == 1 && extends.count(id)))
            Check(node, true);
    }
    Refresh();
}

void TerminalPicker::Reset() {
    // An area node takes its terminals with it, so the first row is always an area.
    if (m_pTree)
        while (m_pTree->GetCount() > 0) m_pTree->RemoveAt(0);
    if (m_pList) m_pList->RemoveAll();
    // These are plain pointers to the nodes just removed, so they must go together with the tree's
    // rows.
    m_vecAreaNodes.clear();
    m_mapTerminals.clear();
    m_setSelectedKeys.clear();
    ShowCount();
}

// Builds an area's row: the arrow, the name and a button that selects all its terminals.
kit::CTreeNodeUI* TerminalPicker::AreaNode(kit::CPaintManagerUI& manager, const AreaInfo& area) {
    const std::wstring name =
        CommonTools::ShownServerText(area.BuildingNameUtf8, area.BuildingName);
    const std::wstring id = std::to_wstring(area.BuildingID);
    auto* node = new kit::CTreeNodeUI;
    node->SetUserData(id);
    node->SetAttribute(L"height", L"30");
    for (const wchar_t* attr : {L"itemtextcolor", L"itemhottextcolor", L"selitemtextcolor"})
        node->SetAttribute(attr, L"0xFFFFFF");
    node->SetToolTip(name);
    kit::CCheckBoxUI* toggle = node->GetFolderButton();
    toggle->SetFixedWidth(13);
    toggle->SetFixedHeight(19);
    toggle->SetAttribute(L"normalimage", L"file='web/下拉原始.png' dest='0,12,13,19'");
    toggle->SetAttribute(L"hotimage", L"file='web/下拉经过.png' dest='0,12,13,19'");
    toggle->SetAttribute(L"selectedimage", L"file='web/上拉原始拷贝.png' dest='0,12,13,19'");
    toggle->SetAttribute(L"selectedhotimage", L"file='web/上拉经过拷贝.png' dest='0,12,13,19'");
    kit::COptionUI* item = node->GetItemButton();
    item->SetFixedWidth(manager.MeasureText(name, 3).cx + 20);
    item->SetText(name);
    item->SetPadding(RECT{0, 0, 0, 0});
    item->SetTextPadding(RECT{8, 5, 0, 0});
    item->SetTextColor(0xFFFFFFFF);
    item->SetFont(4);
    kit::CButtonUI* all = node->GetExtraButton();
    all->SetVisible(true);
    all->SetName(L"cbAllOneAreaTerminal");
    all->SetText(L"全选");
    all->SetAttribute(L"textcolor", L"0x019BE4");
    all->SetAttribute(L"hottextcolor", L"0x0ABFFC");
    all->SetFont(4);
    all->SetPadding(RECT{5, 0, 0, 0});
    all->SetFixedWidth(60);
    all->SetFixedHeight(30);
    // SelectArea compares this id with the area node's user data to find the area that was
    // clicked.
    all->SetUserData(id);
    return node;
}

// Builds a terminal's row, in which the toggle covers the whole width and takes the clicks.
kit::CTreeNodeUI* TerminalPicker::TerminalNode(const AreaInfo& area, const TerminalInfo& terminal) {
    const std::wstring key = TerminalKey(terminal.ID, terminal.Extend);
    std::wstring shown = CommonTools::ShownServerText(terminal.DeviceNameUtf8, terminal.DeviceName);
    if (shown.empty()) shown = L"未命名";
    auto* node = new kit::CTreeNodeUI;
    node->SetUserData(key);
    // The "B_" prefix is what IsTerminalName looks for to tell terminals from areas.
    node->SetName(L"B_" + std::to_wstring(area.BuildingID));
    node->SetAttribute(L"height", L"24");
    node->SetAttribute(L"width", L"300");
    node->SetAttribute(L"itemtextcolor", L"0x1BCBCB");
    node->SetAttribute(L"itemhottextcolor", L"0x26FDFD");
    node->SetAttribute(L"selitemtextcolor", L"0x1BCBCB");
    node->SetToolTip(shown);
    kit::CCheckBoxUI* toggle = node->GetFolderButton();
    toggle->SetFloat(true);
    toggle->SetFixedXY(SIZE{0, 0});
    toggle->SetFixedWidth(337);
    toggle->SetFixedHeight(24);
    toggle->SetAttribute(L"selectedimage", L"file='web/选中带背景.png' corner='12,12,50,12'");
    toggle->SetAttribute(L"foreimage", L"file='1广播监视/1-2/选中椭圆1.png' dest='25,8,32,15'");
    toggle->SetName(L"TreeCombo");
    // The toggle carries the key as well, so it can be the sender in AddSelected just as the node
    // can.
    toggle->SetUserData(key);
    toggle->SetText(shown);
    toggle->SetAttribute(L"align", L"left");
    toggle->SetTextColor(0xFF1BCBCB);
    toggle->SetTextPadding(RECT{38, 1, 0, 0});
    toggle->SetFont(4);
    kit::COptionUI* item = node->GetItemButton();
    item->SetText(shown);
    item->SetPadding(RECT{0, 0, 0, 0});
    item->SetTextPadding(RECT{8, 10, 0, 0});
    item->SetTextColor(0xFF1BCBCB);
    item->SetFont(4);
    item->SetVisible(false);  // the toggle carries the name
    return node;
}

// Gives the tree's rows, areas and terminals alike. Without a tree it is empty, so the loops over
// it do nothing.
std::vector<kit::CTreeNodeUI*> TerminalPicker::Nodes() const {
    std::vector<kit::CTreeNodeUI*> nodes;
    if (!m_pTree) return nodes;
    for (int i = 0; i < m_pTree->GetCount(); ++i)
        if (auto* node = dynamic_cast<kit::CTreeNodeUI*>(m_pTree->GetItemAt(i)))
            nodes.push_back(node);
    return nodes;
}

// All terminals the tree was built with, selected or not.
std::set<std::wstring> TerminalPicker::LoadedKeys() const {
    std::set<std::wstring> keys;
    for (const auto& [key, terminal] : m_mapTerminals) keys.insert(key);
    return keys;
}

// Adds the row and marks the key as selected. It does not look for duplicates; callers check the
// set first.
void TerminalPicker::AddRow(const std::wstring& key, int deviceId) {
    if (m_pList) {
        auto* row = new kit::CContainerUI;
        // Two terminals of different kinds can get the same name here; the key in the user data is
        // what tells them apart.
        row->SetName(L"cc" + std::to_wstring(deviceId));
        row->SetUserData(key);
        row->SetFixedWidth(148);
        row->SetFixedHeight(36);
        row->SetBkImage(L"web/已选择背景.png");
        row->SetPadding(RECT{0, 10, 0, 0});
        auto found = m_mapTerminals.find(key);
        // Whole, as the tree shows it: the GBK copy loses what GBK cannot hold.
        const std::wstring name = found == m_mapTerminals.end()
                                      ? L""
                                      : CommonTools::ShownServerText(found->second.DeviceNameUtf8,
                                                                     found->second.DeviceName);
        auto* label = new kit::CLabelUI;
        label->SetText(name);
        label->SetToolTip(name);
        label->SetFixedWidth(100);
        label->SetFixedHeight(36);
        label->SetFont(4);
        label->SetTextColor(0xFF26FDFD);
        label->SetTextPadding(RECT{10, 0, 0, 0});
        label->SetAttribute(L"endellipsis", L"true");
        row->Add(label);
        auto* remove = new kit::CButtonUI;
        remove->SetName(L"btnTerminalDelete");
        remove->SetFloat(true);
        remove->SetFixedXY(SIZE{125, 9});
        remove->SetFixedWidth(18);
        remove->SetFixedHeight(18);
        remove->SetToolTip(L"移除");
        remove->SetAttribute(L"normalimage", L"web/移除原始.png");
        remove->SetAttribute(L"hotimage", L"web/移除经过.png");
        remove->SetUserData(key);
        // The button must stay a direct child of the row, since RemoveSelected removes the
        // sender's parent from the list.
        row->Add(remove);
        m_pList->Add(row);
    }
    m_setSelectedKeys.insert(key);
}

void TerminalPicker::ShowCount() {
    if (m_pCount) m_pCount->SetText(std::to_wstring(m_setSelectedKeys.size()));
}

// Adds a row for each checked terminal not yet selected. It works in one direction only: an
// unchecked node does not lose its row here.
void TerminalPicker::Refresh() {
    if (m_pList) {
        for (kit::CTreeNodeUI* node : Nodes()) {
            if (!node->GetFolderButton()->IsSelected() || !CarriesKey(node)) continue;
            const std::wstring& key = node->GetUserData();
            if (m_setSelectedKeys.count(key)) continue;
            int id = 0, extend = 0;
            SplitTerminalKey(key, id, extend);
            AddRow(key, id);
        }
    }
    ShowCount();
}

// Adds the one terminal behind the sender without looking at its check mark; a key already
// selected is ignored.
void TerminalPicker::AddSelected(kit::CControlUI* sender) {
    if (!CarriesKey(sender) || m_setSelectedKeys.count(sender->GetUserData())) return;
    int id = 0, extend = 0;
    SplitTerminalKey(sender->GetUserData(), id, extend);
    AddRow(sender->GetUserData(), id);
    ShowCount();
}

void TerminalPicker::RemoveSelected(kit::CControlUI* sender) {
    if (!sender) return;
    // A copy, because the sender sits inside the row removed below and the key is still compared
    // after that.
    const std::wstring key = sender->GetUserData();
    // The number ends at the "_", so "12_1" gives 12. A bare area id would pass this test too, but
    // it matches no selected key.
    const int id = static_cast<int>(std::wcstol(key.c_str(), nullptr, 10));
    if (id <= 0) return;
    m_setSelectedKeys.erase(key);
    if (m_pList && sender->GetParent()) m_pList->Remove(sender->GetParent());
    for (kit::CTreeNodeUI* node : Nodes())
        if (node->GetUserData() == key) {
            Check(node, false);
            break;
        }
    ShowCount();
}

// Checks the terminals first and leaves the rows to Refresh, which skips those already listed.
void TerminalPicker::SelectAll() {
    for (kit::CTreeNodeUI* node : Nodes())
        if (IsTerminalName(node->GetName()) && node->GetUserData() != L"-1") Check(node, true);
    Refresh();
}

void TerminalPicker::SelectArea(kit::CControlUI* sender) {
    if (sender) {
        for (kit::CTreeNodeUI* area : m_vecAreaNodes) {
            if (area->GetUserData() != sender->GetUserData()) continue;
            // Only this area's own children are checked. The ids are compared as text, and the
            // first match ends the search.
            for (kit::CTreeNodeUI* node : area->GetChildNodes())
                if (node->GetUserData() != L"-1") Check(node, true);
            break;
        }
    }
    Refresh();
}

// Empties the selection but keeps the tree and the loaded terminals, unlike Reset.
void TerminalPicker::Clear() {
    if (m_pList) {
        m_pList->RemoveAll();
        m_setSelectedKeys.clear();
    }
    ShowCount();
    for (kit::CTreeNodeUI* node : Nodes()) Check(node, false);  // collapsed areas open again
}

// Area nodes are ignored. The check is set before the callback, so a Refresh called from it finds
// the node checked.
void TerminalPicker::OnNodeDoubleClick(kit::CControlUI* node, const std::function<void()>& add) {
    auto* tn = dynamic_cast<kit::CTreeNodeUI*>(node);
    if (!tn || !IsTerminalName(tn->GetName())) return;
    Check(tn, true);  // the kit flipped it already; the end state is checked
    add();
}

void TerminalPicker::OnToggleDoubleClick(kit::CControlUI* toggle,
                                         const std::function<void()>& add) {
    auto* box = dynamic_cast<kit::CCheckBoxUI*>(toggle);
    if (!box) return;
    // The release that ends the double click flips the toggle once more.
    box->Selected(true, false);
    add();
    // Leaves the opposite of the wanted state for that release to flip: checked for the callback,
    // unchecked here, checked again at the end.
    box->Selected(!box->IsSelected(), false);
}
