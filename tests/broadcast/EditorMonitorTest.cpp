// The editor behind the monitor page's buttons, against the emulator: a task saved through
// the wizard shows as a new card; a refused notice says so; a class bell closed changes
// nothing; an edit whose detail did not come opens no editor.

#include <algorithm>
#include <utility>

#include "CommonTools/StringConvert.h"
#include "MonitorFixture.h"
#include "broadcast/cards/CBroadcastPanelUI2.h"
#include "broadcast/editor/CAddBroadcastWndUI.h"
#include "broadcast/editor/EditorHook.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "shell/frame/PageSeams.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"

// Runs the monitor page with the broadcast editor installed behind its openBroadcastEditor hook,
// and judges the outcome by card counts, the server's own list and the text of message boxes. The
// editor and the boxes are modal, so a test queues an answer with AnswerNextModal first and then
// makes the click that opens them; the checks after the click see the state once the modal has
// ended. SaveThroughTheEditor is the shared answer that fills in the wizard, and OnServer asks the
// server directly, apart from what the page shows.
class EditorOnMonitor : public MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        // The loading window is modal too; skipped, it can't use up an answer queued for the
        // editor or a message box.
        driver_->SkipModalsOfClass(L"LoadingGifWndUI");
        // The hook is shared beyond this fixture, so the earlier value is kept here and put back
        // in TearDown.
        previous_ = std::exchange(GetPageSeams().openBroadcastEditor, nullptr);
        InstallBroadcastEditor();
        MakePage(RECT{0, 0, 1920, 1000});
        driver_->Advance(200);
    }
    void TearDown() override {
        // The page goes before the pump, so messages left by its closing are handled while the
        // base fixture still stands.
        page_.reset();
        driver_->Pump();
        GetPageSeams().openBroadcastEditor = previous_;
        g_listScheduleHours.clear();
        MonitorFixture::TearDown();
    }
    // Gives -1 when the grid isn't found, which keeps a missing grid apart from an empty one.
    int Cards() {
        kit::CContainerUI* grid = Grid(L"tlBroadcast");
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
        // A failed ASSERT leaves this helper only, not the test that called it, so callers still
        // check the result for themselves.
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
        // Steps count from 0: the second page is 1 and the third is 2. Checking each move stops
        // the walk at the page that refused to go on.
        ASSERT_EQ(e->Step(), 1);
        e->ContentPage().ChooseFile("12___a.mp3");
        ASSERT_TRUE(driver_->Click(L"btnThirdStep"));
        driver_->Advance(10);
        ASSERT_EQ(e->Step(), 2);
        e->TerminalPage().Choose(L"5_0");
        ASSERT_TRUE(driver_->Click(L"btnComplete"));
    }
    decltype(PageSeams::openBroadcastEditor) previous_;
};

TEST_F(EditorOnMonitor, ANewTaskSavedThroughTheEditorShowsAsACard) {
    const int before = Cards();
    ASSERT_GE(before, 0);
    driver_->AnswerNextModal([this](HWND hwnd) { SaveThroughTheEditor(hwnd, L"新任务上线"); });
    ASSERT_TRUE(driver_->Click(L"btnAddBroad"));
    EXPECT_TRUE(OnServer(L"新任务上线"));
    // Both counts are needed: a check after the wait alone would also pass if the list reloaded at
    // once.
    EXPECT_EQ(Cards(), before) << "the list reloads 200 ms later";
    driver_->Advance(200);
    EXPECT_EQ(Cards(), before + 1);
}

TEST_F(EditorOnMonitor, ARefusedNoticeSaysSoAndAClosedBellChangesNothing) {
    // The HTTP status is 200 and error is 0, so the refusal can be read only from data being 0.
    ASSERT_TRUE(server_.SetFault(
        "/api/broadcast/add",
        fixtures::ReplyBefore(200, R"({"data":0,"error":0})", "application/json")));
    std::wstring told;
    // Answers are used in the order queued: the editor takes this one, and the box raised by its
    // btnComplete click takes the next, before btnClose is reached.
    driver_->AnswerNextModal([this](HWND hwnd) {
        SaveThroughTheEditor(hwnd, L"演练");
        driver_->Click(L"btnClose");  // the editor stays open after the no
    });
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
        EXPECT_EQ(e->Record().mode, 2);
        EXPECT_EQ(e->SchedulePage().TimeList()->GetCount(), 17);
        driver_->Click(L"btnClose");
    });
    ASSERT_TRUE(driver_->Click(L"btnDing"));
    // The shared hour list still holds its 8 entries after the editor was closed unsaved; TearDown
    // empties it for the next test.
    EXPECT_EQ(g_listScheduleHours.size(), 8u);
    // 300 ms is longer than the 200 ms reload delay, so a reload set off by closing would have
    // shown in the count.
    driver_->Advance(300);
    EXPECT_EQ(Cards(), before);
    // Zero left over proves that the editor, the box and the bell's editor all really opened; an
    // unopened one would leave its answer queued.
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
