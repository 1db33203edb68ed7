// The editor behind the monitor page's buttons, against the emulator: a task saved through
// the wizard shows as a new card; a refused notice says so; a class bell closed changes
// nothing; an edit whose detail did not come opens no editor.

#include <algorithm>

#include "BroadcastFixture.h"
#include "CommonTools/StringConvert.h"
#include "broadcast/cards/CBroadcastPanelUI2.h"
#include "broadcast/editor/CAddBroadcastWndUI.h"
#include "broadcast/editor/EditorHook.h"
#include "broadcast/monitor/BroadcastEditorSeam.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

class EditorOnMonitor : public BroadcastFixture {
protected:
    void SetUp() override {
        BroadcastFixture::SetUp();
        ASSERT_TRUE(server_.Started());
        g_strServerAddr = server_.Base();
        g_strRMLoginClusterUserID = "admin";
        saved_ = platform::GetScreenMetrics();
        platform::ScreenMetrics wide = saved_;
        wide.screen = SIZE{1920, 1080};
        platform::SetScreenMetrics(wide);
        SetMainFrameWindow(Window());
        driver_->SkipModalsOfClass(L"LoadingGifWndUI");
        previous_ = SetBroadcastEditorHook(nullptr);
        InstallBroadcastEditor();
        page_ = std::make_unique<CBroadcastMonitorWnd>(RECT{0, 0, 1920, 1000}, 1);
        ASSERT_NE(page_->Create(Window(), L"", 0x56000000, 0x100, RECT{0, 0, 1920, 1000}), 0u);
        driver_->Advance(200);
    }
    void TearDown() override {
        page_.reset();
        driver_->Pump();
        SetBroadcastEditorHook(previous_);
        g_strServerAddr.clear();
        g_strRMLoginClusterUserID.clear();
        g_listScheduleHours.clear();
        SetMainFrameWindow(0);
        platform::SetScreenMetrics(saved_);
        BroadcastFixture::TearDown();
    }
    int Cards() {
        auto* grid =
            dynamic_cast<kit::CContainerUI*>(page_->GetPaintManager().FindControl(L"tlBroadcast"));
        return grid ? grid->GetCount() : -1;
    }
    bool OnServer(const std::wstring& name) {
        std::list<BroadcastItemInfo> all;
        SearchBroadcast(server_.Base(), 0, 0, 0, 0, all);
        const std::string gbk = CommonTools::WStringToString(name);
        return std::any_of(all.begin(), all.end(),
                           [&](const BroadcastItemInfo& b) { return b.Name == gbk; });
    }
    // Walks the wizard of the editor that just opened and saves it.
    void SaveThroughTheEditor(HWND hwnd, const std::wstring& name) {
        auto* e = dynamic_cast<CAddBroadcastWndUI*>(kit::WindowImplBase::FromHandle(hwnd));
        ASSERT_NE(e, nullptr);
        e->GetPaintManager().UpdateLayout();
        e->GetPaintManager().FindControl(L"editBroadName")->SetText(name);
        ASSERT_TRUE(driver_->Click(L"btnAddTime"));
        e->GetPaintManager().UpdateLayout();
        e->GetPaintManager().FindControl(L"EdEndHours")->SetText(L"01");
        ASSERT_TRUE(driver_->Click(L"btnEditTimeOK"));
        if (auto* monday =
                dynamic_cast<kit::CCheckBoxUI*>(e->GetPaintManager().FindControl(L"ckWeek1")))
            monday->SetCheck(true);
        ASSERT_TRUE(driver_->Click(L"btnSecondStep"));
        ASSERT_EQ(e->m_nStep, 1);
        e->m_selectedFiles["12___a.mp3"] = 1;
        ASSERT_TRUE(driver_->Click(L"btnThirdStep"));
        driver_->Advance(10);
        ASSERT_EQ(e->m_nStep, 2);
        e->m_selectedTerminalIds[5] = 1;
        e->m_selectedTerminalKeys[L"5_0"] = 1;
        ASSERT_TRUE(driver_->Click(L"btnComplete"));
    }
    fixtures::DevServer server_;
    std::unique_ptr<CBroadcastMonitorWnd> page_;
    platform::ScreenMetrics saved_;
    BroadcastEditorHook previous_;
};

TEST_F(EditorOnMonitor, ANewTaskSavedThroughTheEditorShowsAsACard) {
    const int before = Cards();
    ASSERT_GE(before, 0);
    driver_->AnswerNextModal([this](HWND hwnd) { SaveThroughTheEditor(hwnd, L"新任务上线"); });
    ASSERT_TRUE(driver_->Click(L"btnAddBroad"));
    EXPECT_TRUE(OnServer(L"新任务上线"));
    EXPECT_EQ(Cards(), before) << "the list reloads 200 ms later";
    driver_->Advance(200);
    EXPECT_EQ(Cards(), before + 1);
}

TEST_F(EditorOnMonitor, ARefusedNoticeSaysSoAndAClosedBellChangesNothing) {
    fixtures::DevFault refuse;
    refuse.replaceBody = true;
    refuse.body = R"({"data":0,"error":0})";
    refuse.contentType = "application/json";
    ASSERT_TRUE(server_.SetFault("/api/broadcast/add", refuse));
    std::wstring told;
    driver_->AnswerNextModal([this](HWND hwnd) { SaveThroughTheEditor(hwnd, L"演练"); });
    driver_->AnswerNextModal([&](HWND box) {
        told = driver_->Find(box, L"content")->GetText();
        driver_->Click(L"btnOk");
    });
    ASSERT_TRUE(driver_->Click(L"btnAddNotify"));
    EXPECT_EQ(told, L"添加紧急通知失败！");

    const int before = Cards();
    driver_->AnswerNextModal([this](HWND hwnd) {
        auto* e = dynamic_cast<CAddBroadcastWndUI*>(kit::WindowImplBase::FromHandle(hwnd));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_nMode, 2);
        EXPECT_EQ(e->m_pTimeList->GetCount(), 17);
        driver_->Click(L"btnClose");
    });
    ASSERT_TRUE(driver_->Click(L"btnDing"));
    EXPECT_EQ(g_listScheduleHours.size(), 8u);
    driver_->Advance(300);
    EXPECT_EQ(Cards(), before);
    EXPECT_EQ(driver_->PendingAnswers(), 0u);
}

TEST_F(EditorOnMonitor, AnEditWhoseDetailDidNotComeOpensNoEditor) {
    std::wstring told;
    driver_->AnswerNextModal([&](HWND box) {
        told = driver_->Find(box, L"content")->GetText();
        driver_->Click(L"btnOk");
    });
    BroadcastEditorRequest request;
    request.requestedId = 424242;  // the page asked for it; the record stayed empty
    request.windowName = L"新建广播";
    EXPECT_EQ(RunBroadcastEditor(page_->GetHWND(), request), 0);
    EXPECT_EQ(told, L"获取广播详情失败！");
}
