// The rights editor headless: its terminal picker as a model driven by the kit's own events
// (clicks, double clicks, the combos), and the user choice. No server: the picker is built
// from areas given here.

#include <gtest/gtest.h>

#include "CommonTools/CodePage.h"
#include "admin/CAddUserWndUI.h"
#include "kit/core/UIDefs.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CTreeNodeUI.h"
#include "kit/core/controls/CTreeViewUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/loop/LoopApi.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/admin/SettingsPageFixture.h"

namespace {

TerminalInfo Terminal(int id, int extend, const char* utf8Name) {
    TerminalInfo t;
    t.ID = id;
    t.Extend = extend;
    t.DeviceName = CommonTools::Utf8ToGbk(utf8Name);
    return t;
}

PickerArea Area(int id, const char* name, std::list<TerminalInfo> terminals) {
    PickerArea a;
    a.area.BuildingID = id;
    a.area.BuildingName = CommonTools::Utf8ToGbk(name);
    a.terminals = std::move(terminals);
    return a;
}

PlatformUserInfo User(const std::wstring& id, const std::wstring& name, int kind) {
    PlatformUserInfo u;
    u.UserID = id;
    u.UserName = name;
    u.Kind = kind;
    return u;
}

class RightsEditor : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string skin = SourceDir() + "/skin";
        kit::CPaintManagerUI::SetResourcePath(std::wstring(skin.begin(), skin.end()));
        frame_ = driver_.Open(L"<Window size=\"1920,1040\"><VerticalLayout /></Window>");
        SetMainFrameWindow(frame_->GetHWND());
    }
    void TearDown() override {
        if (editor_ && platform::IsWindow(editor_->GetHWND()))
            platform::DestroyWindow(editor_->GetHWND());
        driver_.Pump();
        editor_.reset();
        SetMainFrameWindow(0);
    }
    // Shown without its modal loop and before its first timer: nothing asks a server.
    CAddUserWndUI& Open(std::unique_ptr<CAddUserWndUI> editor) {
        editor_ = std::move(editor);
        editor_->Create(frame_->GetHWND(), L"", kit::kDialogStyle, kit::kEdgeExStyle);
        editor_->ShowWindow(true, false);
        driver_.Pump();
        return *editor_;
    }
    // Area 12 comes first: its id is also the id of terminals 12_0 and 12_1.
    void OpenPicker(std::vector<int> devices, std::vector<int> extends) {
        Open(std::make_unique<CAddUserWndUI>(devices, extends, "zhangmin", PlatformUserMap{}));
        editor_->BuildTerminalTree({
            Area(12, "区域十二", {Terminal(20, 0, "二十号")}),
            Area(1, "教学楼A",
                 {Terminal(12, 0, "音频-12"), Terminal(12, 1, "视频-12"), Terminal(13, 0, "")}),
            Area(3, "请求失败的区域", {}),
        });
        driver_.Pump();
    }
    kit::CTreeNodeUI* Node(const std::wstring& key) {
        kit::CTreeViewUI* tree = editor_->Picker().Tree();
        for (int i = 0; tree && i < tree->GetCount(); ++i)
            if (tree->GetItemAt(i)->GetUserData() == key)
                return dynamic_cast<kit::CTreeNodeUI*>(tree->GetItemAt(i));
        return nullptr;
    }
    bool Checked(const std::wstring& key) {
        kit::CTreeNodeUI* n = Node(key);
        return n && n->GetFolderButton()->IsSelected();
    }
    kit::CContainerUI* List() { return dynamic_cast<kit::CContainerUI*>(Find(L"tlTerminal")); }
    // The keys of the list's rows, in order.
    std::vector<std::wstring> Rows() {
        std::vector<std::wstring> keys;
        for (int i = 0; List() && i < List()->GetCount(); ++i)
            keys.push_back(List()->GetItemAt(i)->GetUserData());
        return keys;
    }
    kit::CControlUI* Find(const wchar_t* name) {
        return editor_->GetPaintManager().FindControl(name);
    }
    std::wstring Count() { return Find(L"labSelTerminalCount")->GetText(); }
    POINT Center(kit::CControlUI* c) {
        const RECT r = c->GetPos();
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void ClickOn(kit::CControlUI* c) {
        ASSERT_NE(c, nullptr);
        driver_.Pump();
        EXPECT_TRUE(driver_.ClickAt(editor_->GetHWND(), Center(c)));
        driver_.Pump();
    }
    kit::CControlUI* RemoveButtonOf(const std::wstring& key) {
        for (int i = 0; List() && i < List()->GetCount(); ++i) {
            auto* row = dynamic_cast<kit::CContainerUI*>(List()->GetItemAt(i));
            if (row && row->GetUserData() == key) return row->FindSubControl(L"btnTerminalDelete");
        }
        return nullptr;
    }
    // OK answers with a message over the editor and the editor stays open.
    void ExpectOkRefusedWith(const std::wstring& text) {
        std::wstring said;
        driver_.AnswerNextModal([&](HWND w) {
            if (kit::CControlUI* c = driver_.Find(w, L"content")) said = c->GetText();
            driver_.Click(L"btnOk");
        });
        editor_->OnOk();
        EXPECT_EQ(said, text);
        EXPECT_TRUE(platform::IsWindow(editor_->GetHWND()));
    }
    std::wstring ComboText(int i) {
        auto* combo = dynamic_cast<kit::CComboUI*>(Find(L"combo_User"));
        return combo->GetItemAt(i)->GetText();
    }

    kit::test::Driver driver_;
    kit::test::SkinWindow* frame_ = nullptr;
    std::unique_ptr<CAddUserWndUI> editor_;
};

}  // namespace

TEST_F(RightsEditor, InitialChecksFromTheUsersRights) {
    OpenPicker({12, 99}, {12});
    EXPECT_TRUE(Checked(L"12_0"));
    EXPECT_TRUE(Checked(L"12_1"));
    EXPECT_FALSE(Checked(L"12")) << "an area is not checked by the ids";
    EXPECT_FALSE(Checked(L"20_0"));
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"12_0", L"12_1"}));
    EXPECT_EQ(Count(), L"2");
    EXPECT_EQ(List()->GetItemAt(0)->GetName(), L"cc12");
    // Names: "未命名" in the tree, an empty label in the list.
    EXPECT_EQ(Node(L"13_0")->GetFolderButton()->GetText(), L"未命名");
    EXPECT_EQ(Node(L"13_0")->GetName(), L"B_1");
    EXPECT_EQ(Node(L"1")->GetItemText(), L"教学楼A");
    EXPECT_EQ(editor_->Picker().LoadedKeys().count(L"99_0"), 0u) << "99 was never loaded";
}

TEST_F(RightsEditor, RemoveUncheckAndRefresh) {
    OpenPicker({12}, {12});
    // Removing 12_0 unchecks the terminal, not area 12 before it, and leaves 12_1.
    ClickOn(RemoveButtonOf(L"12_0"));
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"12_1"});
    EXPECT_EQ(Count(), L"1");
    EXPECT_FALSE(Checked(L"12_0"));
    EXPECT_TRUE(Checked(L"12_1"));
    EXPECT_TRUE(Node(L"12")->IsExpanded());
    // Unchecking a listed terminal keeps its row; a refresh does not add it twice.
    ClickOn(Node(L"12_1")->GetFolderButton());
    EXPECT_FALSE(Checked(L"12_1"));
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"12_1"});
    ClickOn(Node(L"12_1")->GetFolderButton());
    EXPECT_TRUE(driver_.Click(L"btnSelTerminal"));
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"12_1"});
    // Collapse the first area, check a terminal of the second, refresh: it is listed.
    ClickOn(Node(L"12")->GetFolderButton());
    EXPECT_FALSE(Node(L"20_0")->IsVisible());
    ClickOn(Node(L"13_0")->GetFolderButton());
    EXPECT_TRUE(driver_.Click(L"btnSelTerminal"));
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"12_1", L"13_0"}));
    EXPECT_EQ(Count(), L"2");
}

TEST_F(RightsEditor, DoubleClicksEndCheckedAndListed) {
    OpenPicker({}, {});
    // The first terminal toggle of the tree is 20_0's. The kit's double click on a check box:
    // a flip, "checkboxdbclick", and the flip of the last release.
    EXPECT_TRUE(driver_.DoubleClick(L"TreeCombo"));
    driver_.Pump();
    EXPECT_TRUE(Checked(L"20_0"));
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"20_0"});
    // Again on a checked and listed one: still checked, listed once.
    EXPECT_TRUE(driver_.DoubleClick(L"TreeCombo"));
    driver_.Pump();
    EXPECT_TRUE(Checked(L"20_0"));
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"20_0"});
    // A double click on a terminal node (the kit flips its toggle, then "treeitemdbclick"),
    // from unchecked and from checked.
    for (bool checkedBefore : {false, true}) {
        Node(L"12_0")->GetFolderButton()->Selected(checkedBefore, false);
        kit::TEventUI dbl;
        dbl.Type = kit::UIEVENT_DBLCLICK;
        Node(L"12_0")->DoEvent(dbl);
        driver_.Pump();
        EXPECT_TRUE(Checked(L"12_0"));
        EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"20_0", L"12_0"}));
    }
    EXPECT_EQ(Count(), L"2");
    // A double click on an area node only folds it.
    kit::TEventUI dbl;
    dbl.Type = kit::UIEVENT_DBLCLICK;
    Node(L"1")->DoEvent(dbl);
    EXPECT_FALSE(Node(L"1")->IsExpanded());
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(RightsEditor, SelectAllOneAreaAndClear) {
    OpenPicker({}, {});
    // "全选" of area 1 lists its terminals and no other.
    ClickOn(Node(L"1")->GetExtraButton());
    EXPECT_EQ(Node(L"1")->GetExtraButton()->GetText(), L"全选");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"12_0", L"12_1", L"13_0"}));
    EXPECT_FALSE(Checked(L"20_0"));
    // Everything, then once more: nothing changes.
    EXPECT_TRUE(driver_.Click(L"cbAll"));
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_TRUE(driver_.Click(L"cbAll"));
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_EQ(Count(), L"4");
    // Clear: no rows, "0", every toggle unchecked, collapsed areas open again.
    ClickOn(Node(L"12")->GetFolderButton());
    ASSERT_FALSE(Node(L"12")->IsExpanded());
    EXPECT_TRUE(driver_.Click(L"btnClearAll"));
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Count(), L"0");
    for (const wchar_t* key : {L"12_0", L"12_1", L"13_0", L"20_0", L"12"})
        EXPECT_FALSE(Checked(key)) << std::string(key, key + wcslen(key));
    EXPECT_TRUE(Node(L"12")->IsExpanded());
    // OK with nothing listed: a message over the editor, the editor stays.
    ExpectOkRefusedWith(L"已选终端不能为空！");
}

TEST_F(RightsEditor, UserChoiceOrderKindAndModes) {
    PlatformUserMap users;
    for (const PlatformUserInfo& u :
         {User(L"c1", L"Cat", 1), User(L"b2", L"Bob", 2), User(L"a1", L"Ann", 1),
          User(L"\uFF5A", L"Zed", 1), User(L"\U0001F600", L"Smile", 1), User(L"a2", L"Amy", 2)})
        users[u.UserID] = u;
    Open(std::make_unique<CAddUserWndUI>(std::vector<int>{}, "", users));
    editor_->FillUserCombo(1);
    auto* combo = dynamic_cast<kit::CComboUI*>(Find(L"combo_User"));
    auto* kinds = dynamic_cast<kit::CComboUI*>(Find(L"combo_UserType"));
    // Ascending in UTF-16 code units: the surrogate pair comes before U+FF5A.
    ASSERT_EQ(combo->GetCount(), 4);
    EXPECT_EQ(ComboText(0), L"Ann (a1)");
    EXPECT_EQ(ComboText(1), L"Cat (c1)");
    EXPECT_EQ(ComboText(2), L"Smile (\U0001F600)");
    EXPECT_EQ(ComboText(3), L"Zed (\uFF5A)");
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(combo->GetItemAt(1)->GetUserData(), L"c1");
    EXPECT_EQ(kinds->GetCurSel(), 0);
    EXPECT_TRUE(combo->IsEnabled());
    EXPECT_EQ(Find(L"labWndName")->GetText(), L"添加广播管理员");
    // The teachers, picked as the user picks; the same pick again raises nothing.
    driver_.ClearNotifications();
    EXPECT_TRUE(driver_.SelectItem(L"combo_UserType", 1));
    EXPECT_TRUE(driver_.SelectItem(L"combo_UserType", 1));
    int itemSelects = 0;
    for (const auto& n : driver_.Notifications()) itemSelects += n.type == L"itemselect";
    EXPECT_EQ(itemSelects, 1);
    ASSERT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(ComboText(0), L"Amy (a2)");
    EXPECT_EQ(ComboText(1), L"Bob (b2)");

    // Edit mode: the edited user selected, both combos disabled, the title and caption.
    TearDown();
    SetUp();
    Open(std::make_unique<CAddUserWndUI>(std::vector<int>{1}, std::vector<int>{}, "b2", users));
    editor_->FillUserCombo(2);
    combo = dynamic_cast<kit::CComboUI*>(Find(L"combo_User"));
    kinds = dynamic_cast<kit::CComboUI*>(Find(L"combo_UserType"));
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(kinds->GetCurSel(), 1);
    EXPECT_FALSE(combo->IsEnabled());
    EXPECT_FALSE(kinds->IsEnabled());
    EXPECT_EQ(Find(L"labWndName")->GetText(), L"编辑广播管理员权限");
    EXPECT_FALSE(Find(L"labUserChoice")->IsVisible());
}

TEST_F(RightsEditor, OkWithoutAnyUserAsksForOne) {
    Open(std::make_unique<CAddUserWndUI>(std::vector<int>{}, "", PlatformUserMap{}));
    editor_->FillUserCombo(1);
    ExpectOkRefusedWith(L"请选择用户！");
}
