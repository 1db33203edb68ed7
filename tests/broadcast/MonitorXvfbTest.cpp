// The monitor page's broadcast view on a real X display (Xvfb) with the demo seed, at the two
// common screen sizes: every card checked through "全选", so the batch bar shows, and the
// alarm raised, so its button reads "停止报警". Grabs under artifacts/monitor, checked where a
// user reads them: the lit tab, every box ticked, the batch buttons an expired task forbids
// greyed, the red alarm button with its text.

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <gtest/gtest.h>
#include <string>

#include "GrabChecks.h"
#include "QtTestSupport.h"
#include "broadcast/cards/CBroadcastPanelUI2.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "broadcast/monitor/OneKeyAlarm.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/qt/KitWidget.h"
#include "kit/core/window/WindowImplBase.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

using namespace kitqt_test;

namespace {

// The page's workers have returned and the loops have handled what they handed back.
bool Settle() {
    for (;;) {
        if (!WaitFor([] { return RunningBackgroundWork() == 0; })) return false;
        RunUntilIdle();
        if (RunningBackgroundWork() == 0) return true;
    }
}

}  // namespace

TEST(MonitorGrabs, BroadcastViewAtTwoScreenSizes) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    g_strServerAddr = server.Base();
    g_strRMLoginClusterUserID = "admin";
    const platform::ScreenMetrics saved = platform::GetScreenMetrics();
    for (SIZE screen : {SIZE{1920, 1080}, SIZE{1366, 768}}) {
        platform::ScreenMetrics metrics = saved;
        metrics.screen = screen;
        platform::SetScreenMetrics(metrics);
        const RECT rc{0, 0, screen.cx, screen.cy - 58};
        CBroadcastMonitorWnd page(rc, 1);
        ASSERT_NE(page.Create(0, L"", kit::WS_POPUP, 0, rc), 0u);
        page.ShowWindow(true);
        SetMainFrameWindow(page.GetHWND());
        auto& pm = page.GetPaintManager();
        auto* grid = dynamic_cast<kit::CContainerUI*>(pm.FindControl(L"tlBroadcast"));
        ASSERT_NE(grid, nullptr) << "the page's skin was not found";
        ASSERT_TRUE(WaitShown(page.GetHWND()));
        ASSERT_TRUE(WaitFor([&] { return grid->GetCount() > 0; }));
        ASSERT_TRUE(Settle());
        ClickAt(page.GetHWND(), CenterOf(pm.FindControl(L"cbAllBroadcast")));
        ASSERT_TRUE(WaitFor([&] { return pm.FindControl(L"HlBatchOperatorBroad")->IsVisible(); }));
        RunUntilIdle();
        // The alarm's message box is answered by its own OK button.
        kit::CControlUI* alarm = pm.FindControl(L"btnAlarm");
        bool answered = false;
        platform::UiLoop::Instance().SetModalHook([&](HWND box) {
            if (platform::UiLoop::Instance().GetClassName(box) == L"LoadingGifWndUI") return;
            platform::PostToLoop([box, &answered] {
                if (auto* w = kit::WindowImplBase::FromHandle(box)) {
                    w->Close(1);
                    answered = true;
                }
            });
        });
        ClickAt(page.GetHWND(), CenterOf(alarm));
        ASSERT_TRUE(WaitFor([&] { return answered && alarm->GetText() == L"停止报警"; }));
        platform::UiLoop::Instance().SetModalHook(nullptr);
        // The pointer leaves the page: the grab shows the button as nobody hovers it (hovered,
        // it is drawn in its lighter hot colour).
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(kit::qt::KitWidget::ForWindow(page.GetHWND()), &leave);
        RunUntilIdle();
        const QImage grab = Grab(page.GetHWND(), "monitor_broadcasts_" + std::to_string(screen.cx));
        ASSERT_FALSE(grab.isNull());
        EXPECT_EQ(grab.width(), screen.cx);
        const QColor lit(0x2f, 0x7b, 0xe5), tick(0x2f, 0x8c, 0xff), white(255, 255, 255);
        const QRect tab = RectOf(pm.FindControl(L"optBroadcastMonitor"));
        EXPECT_TRUE(Near(grab.pixelColor(tab.left() + 4, tab.top() + 4), lit, 12));
        // "全选" and every card the view shows whole: ticked.
        const QRect all = RectOf(pm.FindControl(L"cbAllBroadcast"));
        EXPECT_GT(PixelsNear(grab, QRect(all.left(), all.top(), 20, all.height()), tick, 30), 40);
        const QRect view = RectOf(grid->GetParent());
        int whole = 0;
        for (int i = 0; i < grid->GetCount(); ++i) {
            auto* card = dynamic_cast<CBroadcastPanelUI2*>(grid->GetItemAt(i));
            if (!card || !view.contains(RectOf(card))) continue;
            ++whole;
            EXPECT_GT(
                PixelsNear(grab, RectOf(card->FindSubControl(L"cbSelectBroadcast")), tick, 30), 60)
                << "card " << i;
        }
        EXPECT_GE(whole, 6);
        // An expired task is among them: start and pause are greyed, delete is not.
        for (const wchar_t* name : {L"btnStartBroad", L"btnStopBroad"}) {
            EXPECT_FALSE(pm.FindControl(name)->IsEnabled());
            EXPECT_EQ(PixelsNear(grab, RectOf(pm.FindControl(name)), white, 40), 0);
        }
        EXPECT_GT(PixelsNear(grab, RectOf(pm.FindControl(L"btnBatchDeleteBroad")), white, 40), 30);
        // The alarm is raised: its button blinks between red and its own colour, and reads
        // what it now does. Each of the two images is grabbed once the blink has put it up.
        const QRect button = RectOf(alarm);
        const QColor red(0xd8, 0x40, 0x40);
        auto* alarmButton = dynamic_cast<kit::CButtonUI*>(alarm);
        ASSERT_NE(alarmButton, nullptr);
        int redShots = 0;
        for (const wchar_t* image : {kAlarmBlinkImage, kAlarmImage}) {
            ASSERT_TRUE(WaitFor([&] { return alarmButton->GetNormalImage() == image; }))
                << "the alarm does not blink";
            const QImage shot = Grab(page.GetHWND(), "monitor_alarm_blink");
            ASSERT_FALSE(shot.isNull());
            redShots += PixelsNear(shot, button, red, 40) > button.width() * button.height() / 2;
            EXPECT_GT(PixelsNear(shot, button, white, 40), 40);
        }
        EXPECT_EQ(redShots, 1) << "one of the two images is red, the other not";
        SetMainFrameWindow(0);
        page.Close(kit::IDCANCEL);
        RunUntilIdle();
    }
    platform::SetScreenMetrics(saved);
    g_strServerAddr.clear();
    g_strRMLoginClusterUserID.clear();
    g_bFirstLoad = true;
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
