// The editor's terminal page: the tree model from records, and the tree, selected list and
// quick selections headless against the emulator's areas, terminals and rights.

#include <gtest/gtest.h>

#include "CommonTools/StringConvert.h"
#include "EditorFixture.h"
#include "broadcast/editor/TerminalTreeModel.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CTreeNodeUI.h"
#include "kit/core/controls/CTreeViewUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "platform/loop/WindowMessages.h"
#include "platform/strings/Utf8Wide.h"
#include "service/AreaService.h"
#include "service/LoginGlobals.h"
#include "service/TerminalService.h"

namespace {

TerminalInfo Terminal(int id, int extend, const std::wstring& name, int type = 1) {
    TerminalInfo t;
    t.ID = id;
    t.Extend = extend;
    t.DeviceName = CommonTools::WStringToString(name);
    t.DeviceType = type;
    return t;
}

const TerminalNodeModel* NodeOf(const std::vector<AreaNodeModel>& tree, const std::wstring& key) {
    for (const AreaNodeModel& a : tree)
        for (const TerminalNodeModel& t : a.terminals)
            if (t.key == key) return &t;
    return nullptr;
}

}  // namespace

TEST(TerminalTreeModel, FromRecords) {
    AreaInfo a;
    a.BuildingID = 3;
    a.BuildingName = CommonTools::WStringToString(L"行政楼");
    AreaInfo unnamed;
    unnamed.BuildingID = 4;
    TerminalTreeInput base;
    base.areas = {a, unnamed};
    base.terminalsByArea[3] = {Terminal(7, 0, L"七号"), Terminal(7, 1, L"七号扩展"),
                               Terminal(8, 0, L"")};
    base.rights = {{7, "", 0}};
    base.devices = {7, 8};
    base.extends = {};

    struct Case {
        const char* what;
        int fileType;
        bool rightsApply;
        std::set<int> extends;
        const wchar_t* key;
        bool shown, permitted, preselected;
        const wchar_t* text;
    } cases[] = {
        {"ordinary, preselected", 11, false, {}, L"7_0", true, true, true, L"七号"},
        {"extend hidden for text", 11, false, {}, L"7_1", false, false, false, L""},
        {"extend shown for audio", 12, false, {}, L"7_1", true, true, false, L"七号扩展"},
        {"extend of the record kept for text", 11, false, {7}, L"7_1", true, true, true,
         L"七号扩展"},
        {"no name", 11, false, {}, L"8_0", true, true, true, L"未命名"},
        {"outside the rights", 11, true, {}, L"8_0", true, false, true, L"未命名: 无权限"},
        {"inside the rights", 11, true, {}, L"7_0", true, true, true, L"七号"},
        {"extend right missing", 12, true, {}, L"7_1", true, false, false, L"七号扩展: 无权限"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TerminalTreeInput in = base;
        in.fileType = c.fileType;
        in.rightsApply = c.rightsApply;
        in.extends = c.extends;
        const auto tree = BuildTerminalTreeModel(in);
        ASSERT_EQ(tree.size(), 2u);
        EXPECT_EQ(tree[0].label, L"行政楼(3)");
        EXPECT_EQ(tree[1].label, L"未分区(0)");
        const TerminalNodeModel* node = NodeOf(tree, c.key);
        ASSERT_EQ(node != nullptr, c.shown);
        if (!node) continue;
        EXPECT_EQ(node->permitted, c.permitted);
        EXPECT_EQ(node->preselected, c.preselected);
        EXPECT_EQ(node->text, c.text);
    }
    // No area at all: one area "未归类" with BuildingID -1.
    const auto none = BuildTerminalTreeModel(TerminalTreeInput{});
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].buildingId, -1);
    EXPECT_EQ(none[0].label, L"未归类(0)");
}

TEST(TerminalTreeModel, KeyIds) {
    const std::pair<const wchar_t*, int> cases[] = {
        {L"12_0", 12}, {L"12_1", 12}, {L"-1", 0}, {L"_0", 0}, {L"7", 0}, {L"99999999999_0", 0}};
    for (const auto& [key, id] : cases) EXPECT_EQ(TerminalIdOfKey(key), id) << key;
}

class EditorTerminalsTest : public EditorTest {
protected:
    void TearDown() override {
        g_nUserClass = 0;
        EditorTest::TearDown();
    }
    // Reaches page 3's handler as the wizard does; with `fileType`, the page is shown for
    // content of that type.
    void BuildTree(int fileType = -1) {
        if (fileType < 0)
            editor_->SendMessage(WM_TIMER, TIMER_EDITOR_TERMINAL_STEP, 0);
        else
            editor_->TerminalPage().Enter(fileType);
        editor_->GetPaintManager().UpdateLayout();
        ASSERT_NE(editor_->TerminalPage().Tree(), nullptr);
    }
    kit::CTreeNodeUI* Node(const std::wstring& key) {
        kit::CTreeViewUI* tree = editor_->TerminalPage().Tree();
        for (int i = 0; i < tree->GetCount(); ++i)
            if (auto* n = dynamic_cast<kit::CTreeNodeUI*>(tree->GetItemAt(i)))
                if (n->GetUserData() == key) return n;
        return nullptr;
    }
    kit::CContainerUI* List() {
        return dynamic_cast<kit::CContainerUI*>(driver_->Find(L"tlTerminal"));
    }
    std::vector<std::wstring> Rows() {
        std::vector<std::wstring> keys;
        for (int i = 0; i < List()->GetCount(); ++i)
            keys.push_back(List()->GetItemAt(i)->GetUserData());
        return keys;
    }
    kit::CControlUI* RemoveButtonOf(const std::wstring& key) {
        for (int i = 0; i < List()->GetCount(); ++i) {
            auto* row = dynamic_cast<kit::CContainerUI*>(List()->GetItemAt(i));
            if (row && row->GetUserData() == key)
                for (int j = 0; j < row->GetCount(); ++j)
                    if (row->GetItemAt(j)->GetName() == L"btnTerminalDelete")
                        return row->GetItemAt(j);
        }
        return nullptr;
    }
    void Send(const wchar_t* type, kit::CControlUI* sender) {
        kit::TNotifyUI msg;
        msg.sType = type;
        msg.pSender = sender;
        editor_->Notify(msg);
    }
    std::wstring Count() { return driver_->Find(L"labSelTerminalCount")->GetText(); }
};

TEST_F(EditorTerminalsTest, TreeFromTheServerWithPreselection) {
    BroadcastInfo info;
    info.ID = 5;
    info.Type = 12;
    info.Devices = {{101, "", ""}};
    info.Extends = {{110, "", ""}};
    Open(1, info, false, true);
    BuildTree(12);
    // Four areas of the seed, each with its terminals and count.
    ASSERT_EQ(editor_->TerminalPage().AreaNodes().size(), 4u);
    EXPECT_EQ(editor_->TerminalPage().AreaNodes()[0]->GetItemText(), L"教学楼A(10)");
    EXPECT_EQ(editor_->TerminalPage().AreaNodes()[0]->GetExtraButton()->GetName(), L"cbAllOneAreaTerminal");
    ASSERT_NE(Node(L"110_1"), nullptr);  // audio: the extend terminal is offered
    EXPECT_EQ(Node(L"101_0")->GetCheckBox()->GetText(), L"音频-01号终端");
    EXPECT_EQ(Node(L"101_0")->GetName(), L"B_1");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"101_0", L"110_1"}));
    EXPECT_EQ(Count(), L"2");
    EXPECT_TRUE(boxes_.All().empty());
    // The areas, the rights and one list per area: 2 + 4 requests, once per editor.
    const std::size_t asked = server_.Requests().size();
    BuildTree();
    EXPECT_EQ(server_.Requests().size(), asked);
    EXPECT_EQ(Rows().size(), 2u);
}

// An area and a terminal whose names GBK cannot hold show in the editor's tree as the
// server keeps them.
TEST_F(EditorTerminalsTest, TreeShowsNamesGbkCannotHold) {
    const std::string area = "新楼😀Ab", terminal = "Emoji终端😀🔊📢";
    ASSERT_TRUE(UpdateAreaUtf8(server_.Base(), "3", area, "", 2, "admin", "S-DEMO-01", 1));
    ASSERT_TRUE(EditDeviceUtf8(server_.Base(), 107, terminal, "", "admin", 2, 0));
    BroadcastInfo info;
    info.ID = 5;
    info.Type = 12;
    info.Devices = {{107, "", ""}};
    Open(1, info, false, true);
    BuildTree(12);
    kit::CTreeNodeUI* areaNode = nullptr;
    for (kit::CTreeNodeUI* node : editor_->TerminalPage().AreaNodes())
        if (node->GetItemText().rfind(platform::Utf8ToWide(area) + L"(", 0) == 0) areaNode = node;
    ASSERT_NE(areaNode, nullptr);
    EXPECT_EQ(areaNode->GetToolTip(), platform::Utf8ToWide(area));
    ASSERT_NE(Node(L"107_0"), nullptr);
    EXPECT_EQ(Node(L"107_0")->GetCheckBox()->GetText(), platform::Utf8ToWide(terminal));
    EXPECT_EQ(Node(L"107_0")->GetName(), L"B_3");
    // The chosen terminal's row too.
    auto* row = dynamic_cast<kit::CContainerUI*>(driver_->Find(L"cc107"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetItemAt(0)->GetText(), platform::Utf8ToWide(terminal));
}

TEST_F(EditorTerminalsTest, ExtendOfATextTaskIsKeptAndWarnings) {
    BroadcastInfo info;
    info.ID = 6;
    info.Type = 11;
    info.Extends = {{110, "", ""}};
    Open(1, info, false, true);
    BuildTree();
    ASSERT_NE(Node(L"110_1"), nullptr);
    EXPECT_EQ(Node(L"120_1"), nullptr);  // not the record's: hidden for text
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"110_1"}));
    // A sound-only terminal for text: warned, listed all the same; twice adds nothing.
    Node(L"105_0")->GetCheckBox()->SetCheck(true, false);
    ASSERT_TRUE(driver_->Click(L"btnSelTerminal"));
    ASSERT_EQ(boxes_.All().size(), 1u);
    EXPECT_EQ(boxes_.All()[0], L"该音频终端只能播放声音");
    ASSERT_TRUE(driver_->Click(L"btnSelTerminal"));
    EXPECT_EQ(boxes_.All().size(), 1u);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"110_1", L"105_0"}));
    EXPECT_EQ(Count(), L"2");
    // The save sends the extend as an Extend.
    editor_->CollectSaveInfo();
    EXPECT_EQ(editor_->CollectSaveInfo().Extends, std::list<int>{110});
}

TEST_F(EditorTerminalsTest, RightsGreyAndGuard) {
    g_nUserClass = 2;
    BroadcastInfo info;
    info.ID = 7;
    info.Type = 11;
    info.Devices = {{101, "", ""}, {109, "", ""}};
    Open(1, info, false, true);
    BuildTree();
    kit::CTreeNodeUI* outside = Node(L"109_0");
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->GetCheckBox()->GetText(), L"音频-09号终端: 无权限");
    EXPECT_EQ(outside->GetCheckBox()->GetUserData(), L"-1");
    EXPECT_FALSE(outside->GetCheckBox()->IsEnabled());
    // Preselected though outside the rights: listed, but its removal is refused.
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"101_0", L"109_0"}));
    Send(kit::kNotifyClick, RemoveButtonOf(L"109_0"));
    ASSERT_EQ(boxes_.All().size(), 1u);
    EXPECT_EQ(boxes_.All()[0], L"您没有权限移除该终端！");
    EXPECT_EQ(Rows().size(), 2u);
    // "全选" checks only what the rights allow (101..108 and the extend 110 are not offered
    // for text).
    ASSERT_TRUE(driver_->Click(L"btnSelectAll"));
    EXPECT_EQ(Rows().size(), 9u);  // 101..108, and 109 from before
    EXPECT_FALSE(Node(L"113_0")->GetCheckBox()->GetCheck());
    // A double click on a greyed box is ignored for every class with rights.
    Send(kit::kNotifyCheckBoxDbClick, Node(L"113_0")->GetCheckBox());
    EXPECT_EQ(Rows().size(), 9u);
    // Clearing keeps the terminal that could not be removed singly.
    ASSERT_TRUE(driver_->Click(L"btnClearAllTerminal"));
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"109_0"}));
    EXPECT_EQ(Count(), L"1");
    EXPECT_TRUE(Node(L"109_0")->GetCheckBox()->GetCheck());
    EXPECT_FALSE(Node(L"101_0")->GetCheckBox()->GetCheck());
    EXPECT_EQ(editor_->TerminalPage().SelectedIds().count(109), 1u);
    EXPECT_EQ(editor_->TerminalPage().SelectedIds().size(), 1u);
}

TEST_F(EditorTerminalsTest, QuickSelectionsAndSharedIdRemoval) {
    Open(1);
    BuildTree();
    EXPECT_TRUE(Rows().empty());
    // One area's "全选": the terminals of 教学楼B (area 2).
    Send(kit::kNotifyClick, editor_->TerminalPage().AreaNodes()[1]->GetExtraButton());
    EXPECT_EQ(Rows().size(), 8u);  // 10 in the area; the extends 110 and 130 not offered for text
    // An area that is not found still applies the checks made in the tree.
    Node(L"101_0")->GetCheckBox()->SetCheck(true, false);
    kit::CControlUI stray;
    stray.SetName(L"cbAllOneAreaTerminal");
    stray.SetUserData(L"77");
    Send(kit::kNotifyClick, &stray);
    EXPECT_EQ(Rows().size(), 9u);
    // Double-clicking a box adds that terminal at once, and an already listed one adds nothing.
    Send(kit::kNotifyCheckBoxDbClick, Node(L"103_0")->GetCheckBox());
    Send(kit::kNotifyCheckBoxDbClick, Node(L"103_0")->GetCheckBox());
    EXPECT_EQ(Rows().size(), 10u);
    EXPECT_EQ(Count(), L"10");
    // The other key of terminal 101 stays: removing 101_0 keeps the id.
    editor_->TerminalPage().Choose(L"101_1");
    Send(kit::kNotifyClick, RemoveButtonOf(L"101_0"));
    EXPECT_EQ(editor_->TerminalPage().SelectedIds().count(101), 1u);
    EXPECT_FALSE(Node(L"101_0")->GetCheckBox()->GetCheck());
    Send(kit::kNotifyClick, RemoveButtonOf(L"103_0"));
    EXPECT_EQ(editor_->TerminalPage().SelectedIds().count(103), 0u);
    EXPECT_EQ(Count(), std::to_wstring(editor_->TerminalPage().SelectedKeys().size()));
    // Clear all (no rights apply): nothing left, no box checked; the save then refuses.
    ASSERT_TRUE(driver_->Click(L"btnClearAllTerminal"));
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Count(), L"0");
    EXPECT_FALSE(Node(L"102_0")->GetCheckBox()->GetCheck());
    EXPECT_NE(editor_->TerminalPage().Check(), 0);
    EXPECT_EQ(boxes_.All().back(), L"请选择终端！");
}
