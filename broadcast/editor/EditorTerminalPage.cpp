// The editor's page 3: the terminal tree, the selected-terminal list and the quick
// selections around them.

#include "broadcast/editor/EditorTerminalPage.h"

#include <algorithm>
#include <set>

#include "CommonTools/GbkFit.h"
#include "CommonTools/StringConvert.h"
#include "broadcast/cards/CardControls.h"
#include "broadcast/editor/SaveCollect.h"
#include "broadcast/editor/TerminalTreeModel.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/controls/CTreeNodeUI.h"
#include "kit/core/controls/CTreeViewUI.h"
#include "kit/core/layout/CHorizontalLayoutUI.h"
#include "service/AreaService.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "service/TerminalService.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/ShowMessageBox.h"

namespace {

// Collects what the two fetches bring: areas and rights from the first, then the terminals, kept
// by their area's BuildingID, from the second.
struct TreeReplies {
    std::list<AreaInfo> areas;
    std::map<int, std::list<TerminalInfo>> terminalsByArea;
    std::vector<UserAuthDeviceInfo> rights;
};

// Gives area and terminal nodes alike, in the tree's order. A tree that is not yet found gives an
// empty list, so callers can loop without testing for it.
std::vector<kit::CTreeNodeUI*> TreeNodes(kit::CTreeViewUI* tree) {
    std::vector<kit::CTreeNodeUI*> nodes;
    if (!tree) return nodes;
    for (int i = 0; i < tree->GetCount(); ++i)
        if (auto* node = dynamic_cast<kit::CTreeNodeUI*>(tree->GetItemAt(i))) nodes.push_back(node);
    return nodes;
}

// An area node carries a bare number such as "12" and a terminal node a key such as "12_0", so the
// underscore tells them apart.
bool IsTerminalKey(const std::wstring& key) { return key.find(L'_') != std::wstring::npos; }

// The node and its "全选" button carry the same building id as user data; the click handler finds
// the area by that match.
kit::CTreeNodeUI* MakeAreaNode(const AreaNodeModel& area, int labelWidth) {
    auto* node = new kit::CTreeNodeUI;
    const std::wstring id = std::to_wstring(area.buildingId);
    node->SetUserData(id);
    ApplyAttributes(*node, {{L"height", L"30"},
                            {L"itemtextcolor", L"0xFFFFFF"},
                            {L"itemhottextcolor", L"0xFFFFFF"},
                            {L"selitemtextcolor", L"0xFFFFFF"},
                            {L"tooltip", area.tooltip}});
    ApplyAttributes(*node->GetFolderButton(),
                    {{L"width", L"13"},
                     {L"height", L"19"},
                     {L"normalimage", L"file='web/下拉原始.png' dest='0,12,13,19'"},
                     {L"hotimage", L"file='web/下拉经过.png' dest='0,12,13,19'"},
                     {L"selectedimage", L"file='web/上拉原始拷贝.png' dest='0,12,13,19'"},
                     {L"selectedhotimage", L"file='web/上拉经过拷贝.png' dest='0,12,13,19'"}});
    // Up to its text's width, less where the row has no room: a longer name ends in "…"
    // (read whole in the node's tooltip) and "全选" stays inside the tree.
    ApplyAttributes(*node->GetItemButton(), {{L"text", area.label},
                                             {L"width", L"0"},
                                             {L"maxwidth", std::to_wstring(labelWidth + 38)},
                                             {L"endellipsis", L"true"},
                                             {L"padding", L"0,0,0,0"},
                                             {L"textpadding", L"8,5,0,0"},
                                             {L"textcolor", L"0xFFFFFF"},
                                             {L"font", L"4"}});
    kit::CButtonUI* all = node->GetExtraButton();
    all->SetVisible(true);
    ApplyAttributes(*all, {{L"name", L"cbAllOneAreaTerminal"},
                           {L"textcolor", L"0x019BE4"},
                           {L"hottextcolor", L"0x0ABFFC"},
                           {L"text", L"全选"},
                           {L"font", L"4"},
                           {L"padding", L"5,0,0,0"},
                           {L"width", L"60"},
                           {L"height", L"30"}});
    all->SetUserData(id);
    return node;
}

// The node and its check box divide the work: the node's user data is the terminal's real key,
// while the box's says whether the user may choose it.
kit::CTreeNodeUI* MakeTerminalNode(kit::CTreeNodeUI* area, int buildingId,
                                   const TerminalNodeModel& t) {
    auto* node = new kit::CTreeNodeUI(area);
    node->SetVisibleFolderBtn(false);
    node->SetVisibleCheckBtn(true);
    kit::CCheckBoxUI* box = node->GetCheckBox();
    ApplyAttributes(*box, {{L"name", L"TreeCombo"},
                           {L"float", L"true"},
                           {L"pos", FloatPos(0, 0, 339, 24)},
                           {L"selectedimage", L"file='web/选中带背景.png' corner='12,12,50,12'"},
                           {L"foreimage", L"file='1广播监视/1-2/选中椭圆1.png' dest='25,8,32,15'"},
                           {L"text", t.text},
                           {L"align", L"left"},
                           {L"textcolor", L"0x1BCBCB"},
                           {L"textpadding", L"38,1,0,0"},
                           {L"endellipsis", L"true"},
                           {L"font", L"4"}});
    // "-1" marks a terminal outside the user's rights. The select-all handlers test for it before
    // they check a box.
    box->SetUserData(t.permitted ? t.key : L"-1");
    // The check box carries the name; the item text stays out of sight.
    ApplyAttributes(*node->GetItemButton(), {{L"text", t.name},
                                             {L"padding", L"0,0,0,0"},
                                             {L"textpadding", L"8,10,0,0"},
                                             {L"textcolor", L"0x1BCBCB"},
                                             {L"font", L"4"}});
    node->GetItemButton()->SetVisible(false);
    // The name is built from the area's id, as in "B_7". Its three characters are the least
    // AddCheckedTerminals and AddTerminalRow accept, so a shorter name would keep the terminal
    // from being selected.
    ApplyAttributes(*node, {{L"height", L"24"},
                            {L"itemtextcolor", L"0x26FDFD"},
                            {L"itemhottextcolor", L"0x1BCBCB"},
                            {L"selitemtextcolor", L"0x1BCBCB"},
                            {L"name", L"B_" + std::to_wstring(buildingId)},
                            {L"tooltip", t.text}});
    node->SetUserData(t.key);
    // A terminal without permission stays visible but takes no clicks. It may still be checked
    // below when it is preselected, so one already in the record stays in the selection.
    if (!t.permitted) {
        node->SetMouseEnabled(false);
        node->SetAttribute(L"itemhottextcolor", L"0x666666");
        box->SetEnabled(false);
    }
    if (t.preselected) box->SetCheck(true, false);
    return node;
}

}  // namespace

// The last row's empty prefix matches whatever the sender is called, since node names differ by
// area; its handler therefore checks the sender's type itself.
const EditorTerminalPage::NotifyRow EditorTerminalPage::kRows[] = {
    {L"btnTerminalDelete", kit::kNotifyClick, &EditorTerminalPage::OnTerminalDelete},
    {L"btnSelTerminal", kit::kNotifyClick, &EditorTerminalPage::OnSelTerminal},
    {L"btnSelectAll", kit::kNotifyClick, &EditorTerminalPage::OnSelectAllTerminals},
    {L"btnTerminalRetry", kit::kNotifyClick, &EditorTerminalPage::OnRetryTree},
    {L"btnClearAllTerminal", kit::kNotifyClick, &EditorTerminalPage::OnClearAllTerminals},
    {L"cbAllOneAreaTerminal", kit::kNotifyClick, &EditorTerminalPage::OnAreaSelectAll},
    {L"TreeCombo", kit::kNotifyCheckBoxDbClick, &EditorTerminalPage::OnTerminalBoxDbClick},
    {L"", kit::kNotifyTreeItemDbClick, &EditorTerminalPage::OnTreeItemDbClick,
     kit::NameMatch::Prefix},
};

EditorTerminalPage::EditorTerminalPage(kit::WindowImplBase& wnd, const EditorRecord& record)
    : EditorPage(wnd, record) {}

bool EditorTerminalPage::Notify(kit::TNotifyUI& msg) {
    return kit::DispatchNotify(kRows, msg, *this);
}

// The type is stored first because building the tree uses it. When the tree is already there only
// the type changes, and the sound-only message follows the new one.
void EditorTerminalPage::Enter(int fileType) {
    m_nFileType = fileType;
    BuildTerminalTree();
}

// Goes by the ids, which are kept in step with the keys; the selection survives a tree that could
// not be read.
int EditorTerminalPage::Check() {
    if (m_selectedTerminalIds.empty()) {
        Tell(L"请选择终端！");
        return -1;
    }
    return 0;
}

// Works from the keys, not the ids, because the ending is what separates a device from an
// extension: 12_0 and 12_1 share the id 12.
void EditorTerminalPage::FillSave(BroadcastSaveInfo& info) const {
    std::vector<int> extendIds;
    SplitTerminalKeys(m_selectedTerminalKeys, info.Devices, extendIds);
    info.Extends.assign(extendIds.begin(), extendIds.end());
}

// Records the terminal in both maps but adds no row. AddCheckedTerminals later passes over a key
// recorded this way.
void EditorTerminalPage::Choose(const std::wstring& key) {
    m_selectedTerminalIds[TerminalIdOfKey(key)] = 1;
    m_selectedTerminalKeys[key] = 1;
}

// Builds the rows from the record itself, so the detail view can name its terminals before the
// tree is read, or when it cannot be. These rows have no remove button.
void EditorTerminalPage::AddDetailRows() {
    if (auto* list = FindAs<kit::CContainerUI>(L"tlTerminal")) {
        auto addRows = [&](const std::list<DeviceRefInfo>& refs, const wchar_t* flag) {
            for (const DeviceRefInfo& d : refs) {
                const std::wstring id = std::to_wstring(d.ID);
                const std::wstring name =
                    CommonTools::ShownServerText(d.DeviceNameUtf8, d.DeviceName);
                auto* row = new kit::CContainerUI;
                ApplyAttributes(*row, {{L"name", L"cc" + id},
                                       {L"width", L"128"},
                                       {L"height", L"36"},
                                       {L"bkimage", L"web/已选择背景.png"},
                                       {L"padding", L"0,10,0,0"}});
                row->SetUserData(id);
                AddCardControl<kit::CLabelUI>(*row, {{L"text", name},
                                                     {L"tooltip", name},
                                                     {L"width", L"100"},
                                                     {L"height", L"36"},
                                                     {L"font", L"4"},
                                                     {L"textcolor", L"0x26FDFD"},
                                                     {L"endellipsis", L"true"},
                                                     {L"align", L"center"},
                                                     {L"textpadding", L"10,0,10,0"}});
                list->Add(row);
                // Recording the key keeps AddCheckedTerminals from adding a second row once the
                // tree arrives with the same terminal checked. Id 12 becomes "12_0" as a device
                // and "12_1" as an extension.
                m_selectedTerminalIds[d.ID] = 1;
                m_selectedTerminalKeys[id + flag] = 1;
            }
        };
        addRows(Record().info.Devices, L"_0");
        addRows(Record().info.Extends, L"_1");
    }
}

// Once read, the tree is kept as it is, so going back a page and returning loses neither checks
// nor selected rows. The count is shown even when reading failed.
void EditorTerminalPage::BuildTerminalTree() {
    // A tree that could not be read is asked for again each time the page comes back.
    if (!m_pTerminalTree) m_pTerminalTree = FindAs<kit::CTreeViewUI>(L"treeTerminal_AddBroad");
    if (m_pTerminalTree && !m_bTreeRead) FillTerminalTree();
    ShowTerminalCount();
}

void EditorTerminalPage::OnRetryTree(kit::TNotifyUI&) { BuildTerminalTree(); }

// Fetches everything before touching the old tree, then builds nodes and lookup maps together, and
// last turns the preselected boxes into rows. On failure it returns with m_bTreeRead still false,
// which is what lets the next call try again.
void EditorTerminalPage::FillTerminalTree() {
    TerminalTreeInput in;
    // The record's own terminals go into the model as ids, devices and extensions apart, so that
    // the two kinds can be told apart under the same id.
    for (const DeviceRefInfo& d : Record().info.Devices) in.devices.insert(d.ID);
    for (const DeviceRefInfo& d : Record().info.Extends) in.extends.insert(d.ID);
    in.fileType = m_nFileType;
    in.rightsApply = RightsApplyTo(g_nUserClass);

    // The area list and the rights, then one terminal list per area, off the UI thread; each
    // request has its own five seconds, so a school with many areas is not cut short.
    const std::string base = g_strServerAddr, user = g_strRMLoginClusterUserID;
    TreeReplies replies;
    const bool rightsApply = in.rightsApply;
    // A wait that runs out is told below, with the list's failure.
    ServerAnswer got = FetchUnderLoading<TreeReplies>(
        Hwnd(), kLoadingSeconds,
        [base, user, rightsApply](TreeReplies& r) {
            // The rights only matter to a user they apply to.
            return GetNotPartArea(base, r.areas) &&
                   (GetUserAuth(base, user, r.rights) || !rightsApply);
        },
        replies);
    if (got.ok) {
        // The second request depends on the first one's areas and is skipped if that failed; `got`
        // then still holds the first failure for the message below.
        const std::list<AreaInfo> areas = replies.areas;
        using ByArea = std::map<int, std::list<TerminalInfo>>;
        // The wait grows with the number of areas: three areas get three times kLoadingSeconds.
        // The lower bound of one keeps a school without areas from waiting zero seconds.
        got = FetchUnderLoading<ByArea>(
            Hwnd(), kLoadingSeconds * std::max<int>(1, areas.size()),
            [base, areas](ByArea& byArea) {
                // After the first area that fails, the others are not asked for, and the whole
                // fetch counts as failed. A tree with some areas missing is never shown.
                bool read = true;
                for (const AreaInfo& a : areas)
                    read =
                        read && GetTerminalInfoByAreaId(base, byArea[a.BuildingID], a.BuildingID);
                // Without areas the map still gets one empty list, under -1, and the fetch counts
                // as read.
                if (areas.empty()) byArea[-1];
                return read;
            },
            replies.terminalsByArea);
    }
    const bool read = got.ok;
    // In the tree's place while it could not be read: what failed, and a way to ask again.
    m_pTerminalTree->SetVisible(read);
    if (kit::CControlUI* failed = Find(L"vlTerminalLoadFailed")) failed->SetVisible(!read);
    if (!read) {
        // An empty tree would say the school has no terminals: say what failed instead.
        Tell(LoadFailureText(L"终端列表", TimeOutIf(got.late)));
        return;
    }
    // Set only here, after both fetches succeeded, so from now on BuildTerminalTree leaves the
    // tree alone.
    m_bTreeRead = true;
    m_pTerminalTree->RemoveAll();
    in.areas = std::move(replies.areas);
    in.terminalsByArea = std::move(replies.terminalsByArea);
    // The rights are copied out before they are moved into the model's input below, as nothing
    // could be read from them afterwards. For a user they do not apply to, both maps stay empty
    // and IsPermittedKey does not look at them.
    if (in.rightsApply) {
        for (const UserAuthDeviceInfo& r : replies.rights) m_rightDeviceIds[r.ID] = 1;
        m_permittedTerminalKeys = PermittedKeys(replies.rights);
    }
    in.rights = std::move(replies.rights);

    for (const AreaNodeModel& area : BuildTerminalTreeModel(in)) {
        const int width = Paint().MeasureText(area.name, 3).cx;
        kit::CTreeNodeUI* areaNode = MakeAreaNode(area, width);
        // Kept beside the tree so that an area's "全选" can reach its own children without searching
        // all nodes.
        m_areaNodes.push_back(areaNode);
        for (const TerminalNodeModel& t : area.terminals) {
            // Names are kept by key, but the details and the device type by id, so 12_0 and 12_1
            // have a name each and share one entry in the other two maps.
            areaNode->AddChildNode(MakeTerminalNode(areaNode, area.buildingId, t));
            m_terminalsById[t.id] = t.info;
            m_terminalNames[t.key] = t.name;
            m_terminalDeviceTypes[t.id] = t.info.DeviceType;
        }
        m_pTerminalTree->Add(areaNode);
    }
    // Has to come after the loop, because the rows take their names from the map filled there.
    // Quiet, so that opening the page raises no message for terminals already in the record.
    AddCheckedTerminals(true);
}

// A user without applicable rights is allowed every key. For the others a key that is not listed
// is refused, so until the tree has been read nothing is permitted to them.
bool EditorTerminalPage::IsPermittedKey(const std::wstring& key) const {
    if (!RightsApplyTo(g_nUserClass)) return true;
    const auto it = m_permittedTerminalKeys.find(key);
    return it != m_permittedTerminalKeys.end() && it->second == 1;
}

// Counts keys, not ids: a device and an extension with the same id count as two, just as they have
// two rows.
void EditorTerminalPage::ShowTerminalCount() {
    if (kit::CControlUI* count = Find(L"labSelTerminalCount"))
        count->SetText(std::to_wstring(m_selectedTerminalKeys.size()));
}

// Adds the row and records the key and id together, which keeps the list and both maps in step.
// Callers must rule out a key that is already selected. Without the list nothing is recorded.
void EditorTerminalPage::AddSelectedRow(const std::wstring& key, int id, int width,
                                        const std::wstring& tooltip) {
    auto* list = FindAs<kit::CContainerUI>(L"tlTerminal");
    if (!list) return;
    const auto named = m_terminalNames.find(key);
    std::wstring name = named == m_terminalNames.end() ? L"" : named->second;
    if (name.empty()) name = L"未命名";
    auto* row = new kit::CHorizontalLayoutUI;
    ApplyAttributes(*row, {{L"name", L"cc" + std::to_wstring(id)},
                           {L"width", std::to_wstring(width)},
                           {L"height", L"36"},
                           {L"bkimage", L"web/已选择背景.png"},
                           {L"padding", L"0,10,0,0"}});
    // The row carries its full key, by which ClearChosenTerminals decides whether it stays.
    row->SetUserData(key);
    AddCardControl<kit::CLabelUI>(*row, {{L"text", name},
                                         {L"tooltip", tooltip.empty() ? name : tooltip},
                                         // Up to the remove button: a longer name
                                         // ends in "…", read whole in the tooltip.
                                         {L"width", std::to_wstring(width - 26)},
                                         {L"height", L"36"},
                                         {L"font", L"4"},
                                         {L"textcolor", L"0x26FDFD"},
                                         {L"textpadding", L"10,0,4,0"},
                                         {L"endellipsis", L"true"}});
    if (Record().editState != 2) {
        auto* remove = AddCardControl<kit::CButtonUI>(*row, {{L"name", L"btnTerminalDelete"},
                                                             {L"float", L"true"},
                                                             {L"pos", FloatPos(125, 9, 18, 18)},
                                                             {L"tooltip", L"移除"},
                                                             {L"normalimage", L"web/移除原始.png"},
                                                             {L"hotimage", L"web/移除经过.png"}});
        // The button passes on either the key to remove or "-1", which RemoveSelectedTerminal
        // answers with a refusal. The row itself looks the same in both cases.
        remove->SetUserData(IsPermittedKey(key) ? key : L"-1");
    }
    list->Add(row);
    m_selectedTerminalIds[id] = 1;
    m_selectedTerminalKeys[key] = 1;
}

// Brings the list up to the tree's checks by adding what is missing. It never removes a row, so
// clearing a box in the tree alone does not deselect its terminal.
void EditorTerminalPage::AddCheckedTerminals(bool bQuiet) {
    if (!FindAs<kit::CContainerUI>(L"tlTerminal")) return;
    for (kit::CTreeNodeUI* node : TreeNodes(m_pTerminalTree)) {
        kit::CCheckBoxUI* box = node->GetCheckBox();
        if (box && !box->GetCheck()) continue;
        const std::wstring key = node->GetUserData();
        // Passes over area nodes, whose user data is no terminal key, and nodes without a full
        // "B_" name.
        if (!IsTerminalKey(key) || node->GetName().size() < 3) continue;
        // Makes repeated calls harmless: a terminal already chosen gets neither a second row nor a
        // second message.
        if (m_selectedTerminalKeys.count(key)) continue;
        const int id = TerminalIdOfKey(key);
        // A terminal whose type is unknown is treated like type 0. The message only informs, and
        // the row is added all the same; it appears once for each such terminal.
        const auto type = m_terminalDeviceTypes.find(id);
        const bool soundOnly = type == m_terminalDeviceTypes.end() || type->second == 0;
        if (soundOnly && !bQuiet && (m_nFileType == 11 || m_nFileType == 13 || m_nFileType == 14))
            Tell(L"该音频终端只能播放声音");
        // With a width of 148 the label gets 122 and so ends before the remove button at 125. The
        // empty tooltip makes the name serve as one.
        AddSelectedRow(key, id, 148, L"");
    }
    ShowTerminalCount();
}

// Takes a terminal out of everything that holds it: the key map, the id map, the list and the
// tree's check. The page's selection stays consistent only if all four change together.
void EditorTerminalPage::RemoveSelectedTerminal(kit::TNotifyUI& msg) {
    auto* list = FindAs<kit::CContainerUI>(L"tlTerminal");
    if (list && msg.pSender) {
        // A copy, because the button belongs to the row that is removed below while the key is
        // still needed for the tree.
        const std::wstring key = msg.pSender->GetUserData();
        if (key == L"-1") {
            Tell(L"您没有权限移除该终端！");
            return;
        }
        const int id = TerminalIdOfKey(key);
        if (id > 0) {
            m_selectedTerminalKeys.erase(key);
            // The other key of the same terminal (12_0 beside 12_1) keeps its id selected.
            bool idStays = false;
            for (const auto& entry : m_selectedTerminalKeys)
                if (TerminalIdOfKey(entry.first) == id) idStays = true;
            // The id goes only when no other key uses it, as Check judges by the ids whether
            // anything is chosen.
            if (!idStays) m_selectedTerminalIds.erase(id);
            if (kit::CControlUI* row = msg.pSender->GetParent()) list->Remove(row);
            // Without clearing the box the terminal would come back the next time
            // AddCheckedTerminals runs. A key occurs on one node, so the search ends there.
            for (kit::CTreeNodeUI* node : TreeNodes(m_pTerminalTree))
                if (node->GetUserData() == key && node->GetCheckBox()) {
                    node->GetCheckBox()->SetCheck(false, false);
                    break;
                }
        }
    }
    ShowTerminalCount();
}

// Adds the one terminal whose box was double-clicked, unlike AddCheckedTerminals, which goes
// through the tree.
void EditorTerminalPage::AddTerminalRow(kit::TNotifyUI& msg) {
    if (FindAs<kit::CContainerUI>(L"tlTerminal") && msg.pSender && msg.pSender->GetParent()) {
        // The sender is the check box; the node is two levels up. Anything placed otherwise fails
        // the cast and is ignored.
        auto* node = dynamic_cast<kit::CTreeNodeUI*>(msg.pSender->GetParent()->GetParent());
        if (node) {
            const std::wstring key = node->GetUserData();
            const std::size_t bar = key.rfind(L'_');
            if (bar != std::wstring::npos && node->GetName().size() >= 3 &&
                !m_selectedTerminalKeys.count(key)) {
                // From "12_0" the part before the bar is "12", and with the underscore put back it
                // is read as a key again, giving 12.
                const int id = TerminalIdOfKey(key.substr(0, bar) + L"_");
                const auto known = m_terminalsById.find(id);
                const std::wstring tip =
                    known == m_terminalsById.end()
                        ? L""
                        : CommonTools::ShownServerText(known->second.DeviceNameUtf8,
                                                       known->second.DeviceName);
                AddSelectedRow(key, id, 148, tip);
            }
        }
    }
    ShowTerminalCount();
}

// Only checks the boxes; the rows come from AddCheckedTerminals afterwards. A terminal has to pass
// both tests, its key in the user's rights and its box not marked "-1".
void EditorTerminalPage::CheckAllPermittedTerminals() {
    for (kit::CTreeNodeUI* node : TreeNodes(m_pTerminalTree)) {
        const std::wstring key = node->GetUserData();
        if (!IsTerminalKey(key)) continue;
        if (IsPermittedKey(key) && node->GetCheckBox() &&
            node->GetCheckBox()->GetUserData() != L"-1")
            node->GetCheckBox()->SetCheck(true, false);
    }
    AddCheckedTerminals(true);
}

// The button's user data is the building id, compared with that of the area nodes. Without a
// sender the text is empty and matches none of them.
void EditorTerminalPage::CheckAreaTerminals(kit::TNotifyUI& msg) {
    const std::wstring area = msg.pSender ? msg.pSender->GetUserData() : L"";
    for (kit::CTreeNodeUI* areaNode : m_areaNodes) {
        if (areaNode->GetUserData() != area) continue;
        for (kit::CTreeNodeUI* node : areaNode->GetChildNodes()) {
            const std::wstring key = node->GetUserData();
            if (!IsTerminalKey(key)) return;
            if (IsPermittedKey(key) && node->GetCheckBox() &&
                node->GetCheckBox()->GetUserData() != L"-1")
                node->GetCheckBox()->SetCheck(true, false);
        }
        break;
    }
    // Looks through the whole tree, so terminals checked earlier in other areas but not yet taken
    // get their rows now as well.
    AddCheckedTerminals(true);
}

// Empties the selection except for the keys the user has no rights to, and rebuilds both maps from
// those. For a user whose rights do not apply nothing is kept.
void EditorTerminalPage::ClearChosenTerminals() {
    if (auto* list = FindAs<kit::CContainerUI>(L"tlTerminal")) {
        // Terminals outside the user's rights cannot be removed one by one, nor all at once.
        std::set<std::wstring> kept;
        for (const auto& entry : m_selectedTerminalKeys)
            if (!IsPermittedKey(entry.first)) kept.insert(entry.first);
        // From the end backwards, so that removing a row does not shift the ones still to be
        // looked at.
        for (int i = list->GetCount() - 1; i >= 0; --i) {
            kit::CControlUI* row = list->GetItemAt(i);
            if (!kept.count(row->GetUserData())) list->RemoveAt(i);
        }
        m_selectedTerminalIds.clear();
        m_selectedTerminalKeys.clear();
        // An id is derived from each kept key, so 12_1 alone is enough to keep 12 selected.
        for (const std::wstring& key : kept) {
            m_selectedTerminalKeys[key] = 1;
            m_selectedTerminalIds[TerminalIdOfKey(key)] = 1;
        }
        // The kept terminals stay checked; the others are cleared so that the next
        // AddCheckedTerminals does not bring them back.
        for (kit::CTreeNodeUI* node : TreeNodes(m_pTerminalTree))
            if (node->GetCheckBox() && !kept.count(node->GetUserData()))
                node->GetCheckBox()->SetCheck(false, false);
    }
    ShowTerminalCount();
}

// ---- Dispatch ----------------------------------------------------------------------------

void EditorTerminalPage::OnTerminalDelete(kit::TNotifyUI& msg) { RemoveSelectedTerminal(msg); }
// The button is the user's own choice, so sound-only terminals are reported here; the select-all
// ways stay quiet, where one message per terminal would pile up.
void EditorTerminalPage::OnSelTerminal(kit::TNotifyUI&) { AddCheckedTerminals(false); }
void EditorTerminalPage::OnSelectAllTerminals(kit::TNotifyUI&) { CheckAllPermittedTerminals(); }
void EditorTerminalPage::OnClearAllTerminals(kit::TNotifyUI&) { ClearChosenTerminals(); }
void EditorTerminalPage::OnAreaSelectAll(kit::TNotifyUI& msg) { CheckAreaTerminals(msg); }

// A double click on a node takes every checked terminal, not just the one clicked.
void EditorTerminalPage::OnTreeItemDbClick(kit::TNotifyUI& msg) {
    if (dynamic_cast<kit::CTreeNodeUI*>(msg.pSender)) AddCheckedTerminals(false);
}

// A double click on the box goes through AddTerminalRow instead and takes only that terminal,
// without the sound-only message.
void EditorTerminalPage::OnTerminalBoxDbClick(kit::TNotifyUI& msg) {
    auto* box = dynamic_cast<kit::CCheckBoxUI*>(msg.pSender);
    if (!box) return;
    // Every user class whose rights apply is held to them here too.
    if (RightsApplyTo(g_nUserClass) && TerminalIdOfKey(box->GetUserData()) <= 0) return;
    box->SetCheck(true, false);
    AddTerminalRow(msg);
    box->SetCheck(!box->GetCheck(), false);
}
