// The monitor page's broadcast view on a real X display (Xvfb) with the demo seed, at the two
// common screen sizes: every card checked through "全选", so the batch bar shows, and the
// alarm raised, so its button reads "停止报警". Grabs under artifacts/monitor.

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>
#include <string>

#include "QtTestSupport.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/WindowImplBase.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/LoginGlobals.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

using namespace kitqt_test;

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
        ASSERT_TRUE(RunUntil([&] { return grid->GetCount() > 0; }, 8000));
        RunFor(300);
        ClickAt(page.GetHWND(), CenterOf(pm.FindControl(L"cbAllBroadcast")));
        RunFor(200);
        ASSERT_TRUE(pm.FindControl(L"HlBatchOperatorBroad")->IsVisible());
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
        ASSERT_TRUE(RunUntil([&] { return answered && alarm->GetText() == L"停止报警"; }, 5000));
        platform::UiLoop::Instance().SetModalHook(nullptr);
        RunFor(300);
        const QImage grab = Grab(page.GetHWND(), "monitor_broadcasts_" + std::to_string(screen.cx));
        ASSERT_FALSE(grab.isNull());
        EXPECT_EQ(grab.width(), screen.cx);
        SetMainFrameWindow(0);
        page.Close(kit::IDCANCEL);
        RunFor(50);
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
