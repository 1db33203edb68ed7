// The broadcast editor drawn by the real backend under Xvfb: the three wizard pages of a
// task, the web editor of rich text and its text taken back, page 1 of a class bell, and
// the detail view of a task fetched from the emulator. The grabs under artifacts/editor are
// looked at, not compared.

#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "CommonTools/StringConvert.h"
#include "broadcast/editor/CAddBroadcastWndUI.h"
#include "broadcast/editor/ClassHours.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/controls/CDateTimeUI.h"
#include "kit/core/controls/CEditUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/controls/CTreeNodeUI.h"
#include "kit/core/controls/CTreeViewUI.h"
#include "service/BroadcastService.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/qt/QtCefBrowserEngine.h"
#include "service/LoginGlobals.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

using namespace kitqt_test;

namespace {

void Click(CAddBroadcastWndUI& e, const wchar_t* name) {
    kit::TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = e.GetPaintManager().FindControl(name);
    ASSERT_NE(msg.pSender, nullptr) << name;
    e.Notify(msg);
}

void TypeSlot(CAddBroadcastWndUI& e, const wchar_t* sh, const wchar_t* sm, const wchar_t* eh,
              const wchar_t* em) {
    Click(e, L"btnAddTime");
    kit::CPaintManagerUI& pm = e.GetPaintManager();
    pm.FindControl(L"EdStartHours")->SetText(sh);
    pm.FindControl(L"EdStartMinutes")->SetText(sm);
    pm.FindControl(L"EdEndHours")->SetText(eh);
    pm.FindControl(L"EdEndMinutes")->SetText(em);
    Click(e, L"btnEditTimeOK");
}

struct Shown {
    explicit Shown(CAddBroadcastWndUI& e, bool detail) : editor(e) {
        e.Create(0, detail ? L"" : L"新建广播", 0x96C80000, 0x100);
        e.CenterWindow();
    }
    void Show() {
        editor.ShowWindow(true);
        RunFor(300);
    }
    ~Shown() {
        editor.Close(2);
        RunFor(50);
    }
    CAddBroadcastWndUI& editor;
};

}  // namespace

class EditorOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Started());
        g_strServerAddr = server_.Base();
        g_strRMLoginClusterUserID = "admin";
    }
    fixtures::DevServer server_;
};

TEST_F(EditorOnScreen, TheThreePagesOfATask) {
    CAddBroadcastWndUI e(1, BroadcastInfo{}, false);
    Shown shown(e, false);
    kit::CPaintManagerUI& pm = e.GetPaintManager();
    pm.FindControl(L"editBroadName")->SetText(L"晨读广播");
    TypeSlot(e, L"07", L"30", L"07", L"50");
    TypeSlot(e, L"12", L"00", L"12", L"20");
    TypeSlot(e, L"17", L"30", L"17", L"45");
    TypeSlot(e, L"18", L"00", L"18", L"30");
    for (int d = 1; d <= 5; ++d)
        dynamic_cast<kit::CCheckBoxUI*>(pm.FindControl(L"ckWeek" + std::to_wstring(d)))
            ->SetCheck(true);
    Click(e, L"btnAddTime");  // an inline editor open, as the user sees it while typing
    shown.Show();
    ASSERT_FALSE(Grab(e.GetHWND(), "editor-page1-task").isNull());

    Click(e, L"btnEditTimeCancel");
    Click(e, L"btnSecondStep");
    ASSERT_EQ(e.m_nStep, 1);
    RunFor(300);
    ASSERT_FALSE(Grab(e.GetHWND(), "editor-page2-content").isNull());

    e.m_selectedFiles["12___晨读.mp3"] = 1;
    Click(e, L"btnThirdStep");
    ASSERT_TRUE(RunUntil([&] { return e.m_nStep == 2; }, 5000));
    // Three terminals added to the list, one more only checked in the tree.
    auto box = [&](const std::wstring& key) -> kit::CCheckBoxUI* {
        kit::CTreeViewUI* tree = e.m_pTerminalTree;
        for (int i = 0; tree && i < tree->GetCount(); ++i)
            if (auto* n = dynamic_cast<kit::CTreeNodeUI*>(tree->GetItemAt(i)))
                if (n->GetUserData() == key) return n->GetCheckBox();
        return nullptr;
    };
    for (const wchar_t* key : {L"102_0", L"106_0", L"114_0"}) {
        ASSERT_NE(box(key), nullptr) << key;
        box(key)->SetCheck(true);
    }
    Click(e, L"btnSelTerminal");
    ASSERT_NE(box(L"118_0"), nullptr);
    box(L"118_0")->SetCheck(true);
    EXPECT_EQ(pm.FindControl(L"labSelTerminalCount")->GetText(), L"3");
    RunFor(300);
    ASSERT_FALSE(Grab(e.GetHWND(), "editor-page3-terminals").isNull());
}

// Page 2 with the whole library as tiles, two of them chosen and one more checked.
TEST_F(EditorOnScreen, ContentPageWithTilesAndChosenFiles) {
    CAddBroadcastWndUI e(1, BroadcastInfo{}, false);
    Shown shown(e, false);
    kit::CPaintManagerUI& pm = e.GetPaintManager();
    pm.FindControl(L"editBroadName")->SetText(L"课间音乐");
    TypeSlot(e, L"10", L"00", L"10", L"10");
    for (int d = 1; d <= 5; ++d)
        dynamic_cast<kit::CCheckBoxUI*>(pm.FindControl(L"ckWeek" + std::to_wstring(d)))
            ->SetCheck(true);
    shown.Show();
    Click(e, L"btnSecondStep");
    ASSERT_EQ(e.m_nStep, 1);
    auto* combo = dynamic_cast<kit::CComboUI*>(pm.FindControl(L"comboFileType"));
    ASSERT_NE(combo, nullptr);
    combo->SelectItem(4, false, true);  // every kind of file
    auto* grid = dynamic_cast<kit::CContainerUI*>(pm.FindControl(L"tlFileList"));
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(grid->GetCount(), 3);
    for (int i : {0, 3}) dynamic_cast<kit::CCheckBoxUI*>(grid->GetItemAt(i))->SetCheck(true);
    Click(e, L"btnSelFile");
    dynamic_cast<kit::CCheckBoxUI*>(grid->GetItemAt(1))->SetCheck(true);
    RunFor(300);
    EXPECT_EQ(pm.FindControl(L"labSelFileCount")->GetText(), L"2");
    ASSERT_FALSE(Grab(e.GetHWND(), "editor-page2-files").isNull());
}

// Page 2 with rich text: the emulator's web editor inside the window, a title typed; going
// on takes the editor's text back from the page.
TEST_F(EditorOnScreen, RichTextInTheWebEditor) {
    CAddBroadcastWndUI e(1, BroadcastInfo{}, false);
    Shown shown(e, false);
    kit::CPaintManagerUI& pm = e.GetPaintManager();
    pm.FindControl(L"editBroadName")->SetText(L"消防演练通知");
    TypeSlot(e, L"14", L"50", L"15", L"00");
    dynamic_cast<kit::CCheckBoxUI*>(pm.FindControl(L"ckWeek3"))->SetCheck(true);
    shown.Show();
    Click(e, L"btnSecondStep");
    ASSERT_EQ(e.m_nStep, 1);
    auto* rich = dynamic_cast<kit::COptionUI*>(pm.FindControl(L"optUseRich"));
    ASSERT_NE(rich, nullptr);
    rich->Selected(true);
    ASSERT_TRUE(e.m_bUseRich);
    ASSERT_NE(e.m_pRichBrowser, nullptr) << "the skin holds no browser";
    pm.FindControl(L"editHeadTitle")->SetText(L"消防演练");
    EXPECT_TRUE(pm.FindControl(L"editHeadTitle")->IsVisible());
    ASSERT_TRUE(RunUntil([&] { return e.m_pRichBrowser->HasBrowser(); }, 10000));
    RunFor(1500);  // the page drawn
    ASSERT_FALSE(Grab(e.GetHWND(), "editor-page2-richtext").isNull());

    Click(e, L"btnThirdStep");
    ASSERT_TRUE(RunUntil([&] { return e.m_nStep == 2; }, 5000));
    EXPECT_NE(CommonTools::StringToWString(e.m_strRichText).find(L"消防演练"), std::wstring::npos)
        << CommonTools::StringToWString(e.m_strRichText);
    EXPECT_EQ(CommonTools::StringToWString(e.m_strRichTitle), L"消防演练");
    EXPECT_EQ(e.m_nFileType, 15);
    EXPECT_FALSE(pm.FindControl(L"editHeadTitle")->IsVisible());
}

TEST_F(EditorOnScreen, ClassBellAndNotice) {
    UseDefaultClassHours();
    {
        CAddBroadcastWndUI bell(2, BroadcastInfo{}, false);
        Shown shown(bell, false);
        shown.Show();
        ASSERT_FALSE(Grab(bell.GetHWND(), "editor-page1-classbell").isNull());
    }
    CAddBroadcastWndUI notice(0, BroadcastInfo{}, false);
    Shown shown(notice, false);
    shown.Show();
    ASSERT_FALSE(Grab(notice.GetHWND(), "editor-page1-notice").isNull());
}

// The detail view of a task stored on the emulator, as the monitor's detail button opens it.
TEST_F(EditorOnScreen, DetailViewOfAStoredTask) {
    BroadcastSaveInfo task;
    task.Name = CommonTools::WStringToString(L"午间校园广播");
    task.Type = 99;
    task.UserID = "admin";
    task.PLevel = 50;
    task.TimeType = 2;
    task.StartDay = "2025-03-01";
    task.EndDay = "2025-06-30";
    task.JobTimes = {{"12:00:00", "12:20:00"}, {"12:30:00", "12:50:00"}, {"17:30:00", "17:45:00"}};
    task.Pattern = 2;
    task.PeriodicDay = 1;
    task.SelectDay = "1111100";
    task.Devices = {101, 102, 106};
    task.Extends = {110};
    task.Files = {"1001", "1005", "1006"};
    MusicInfo music;
    music.ID = "1002";
    task.Musics = {music};
    task.Volume = 70;
    task.SwitchingTime = 5;
    const int id = AddBroadcast(server_.Base(), task);
    ASSERT_GT(id, 0);
    BroadcastInfo r;
    ASSERT_TRUE(GetBroadDetailByBroadId(server_.Base(), id, r));
    CAddBroadcastWndUI e(1, r, true);
    Shown shown(e, true);
    e.FillForm();
    e.FillDetailLists();
    e.ShowDetailView();
    shown.Show();
    kit::CPaintManagerUI& pm = e.GetPaintManager();
    EXPECT_EQ(pm.FindControl(L"labWndName")->GetText(), L"广播详情");
    EXPECT_EQ(pm.FindControl(L"labSelTerminalCount")->GetText(), L"4");
    EXPECT_EQ(pm.FindControl(L"labSelFileCount")->GetText(), L"3");
    ASSERT_FALSE(Grab(e.GetHWND(), "editor-detail").isNull());
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    InstallQtCefBrowserEngine();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
