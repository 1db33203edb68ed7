// The broadcast editor drawn by the real backend under Xvfb: the three wizard pages of a
// task, page 1 of a class bell, and the detail skin. The grabs under artifacts/editor are
// looked at, not compared.

#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "broadcast/editor/CAddBroadcastWndUI.h"
#include "broadcast/editor/ClassHours.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/controls/CDateTimeUI.h"
#include "kit/core/controls/CEditUI.h"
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

TEST_F(EditorOnScreen, DetailSkinFilledFromARecord) {
    BroadcastInfo r;
    r.ID = 1;
    r.Name = "task";
    r.Type = 12;
    r.PLevel = 50;
    r.StartDay = "2024-03-01";
    r.EndDay = "2024-06-30";
    r.Pattern = 2;
    r.SelectDay = "1111100";
    r.JobTimes = {{"08:00:00", "08:40:00"}, {"09:00:00", "09:40:00"}, {"10:00:00", "10:40:00"}};
    r.Volume = 60;
    CAddBroadcastWndUI e(1, r, true);
    Shown shown(e, true);
    e.FillForm();
    shown.Show();
    ASSERT_FALSE(Grab(e.GetHWND(), "editor-detail").isNull());
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
