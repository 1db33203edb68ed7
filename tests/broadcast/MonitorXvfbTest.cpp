// The monitor page's broadcast view on a real X display (Xvfb) with the demo seed, at the two
// common screen sizes: every card checked through "全选", so the batch bar shows, and the
// alarm raised, so its button reads "停止报警". Grabs under artifacts/monitor.

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "QtTestSupport.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "kit/core/controls/CWebBrowserUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "kit/core/test/Driver.h"
#include "kit/qt/PreviewHost.h"
#include "kit/qt/WebBrowserHost.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/qt/QtCefBrowserEngine.h"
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

namespace {

// A top-level window standing in for the frame: pages are its children.
std::wstring WriteSkin(const std::string& name, const char* xml) {
    const std::string path = MakeTempDir() + "/" + name;
    FILE* f = fopen(path.c_str(), "w");
    fputs(xml, f);
    fclose(f);
    return QString::fromStdString(path).toStdWString();
}

}  // namespace

// As in the program: the page a child of the frame, beside a child window whose native
// preview area came first (the live page); both web sub-pages must come up in it.
TEST(MonitorGrabs, WebSubPagesShowInsideTheFrame) {
    // The first web view in a shown frame makes Qt remake the top-level; the native children
    // are left with deleted windows and the view's set-up crashes (QWindow::setFlags). Only
    // GPU flushing from the start (QT_WIDGETS_RHI=1) avoids it, and that breaks the login
    // window beside the live engine's GL: open.
    if (!getenv("QT_WIDGETS_RHI"))
        GTEST_SKIP() << "crashes in QWindow::setFlags unless QT_WIDGETS_RHI=1 (see above)";
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    g_strServerAddr = server.Base();
    g_strRMLoginClusterUserID = "admin";
    const platform::ScreenMetrics saved = platform::GetScreenMetrics();
    platform::ScreenMetrics metrics = saved;
    metrics.screen = SIZE{1366, 768};
    platform::SetScreenMetrics(metrics);
    kit::test::SkinWindow frame(
        WriteSkin("frame.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="1366,768"><VerticalLayout bkcolor="#ff203040" /></Window>)"),
        L"MonitorFrameWnd");
    ASSERT_NE(frame.Create(0, L"frame", kit::WS_POPUP, 0, 0, 0, 1366, 768), 0u);
    frame.ShowWindow(true);
    SetMainFrameWindow(frame.GetHWND());
    const RECT rcPage{0, 58, 1366, 768};
    kit::test::SkinWindow live(
        WriteSkin("live.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="400,300"><VerticalLayout bkcolor="#ff000000" /></Window>)"),
        L"MonitorLiveWnd");
    ASSERT_NE(live.Create(frame.GetHWND(), L"live", 0x56000000, 0x100, rcPage), 0u);
    live.ShowWindow(true);
    auto preview = kit::qt::PreviewHost::Create(live.GetHWND(), RECT{20, 20, 420, 245});
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(RunUntil([&] { return preview->NativeId() != 0; }, 3000));
    live.ShowWindow(false);

    CBroadcastMonitorWnd page(rcPage, 1);
    ASSERT_NE(page.Create(frame.GetHWND(), L"monitor", 0x56000000, 0x100, rcPage), 0u);
    page.ShowWindow(true);
    auto& pm = page.GetPaintManager();
    auto* grid = dynamic_cast<kit::CContainerUI*>(pm.FindControl(L"tlBroadcast"));
    ASSERT_TRUE(RunUntil([&] { return grid->GetCount() > 0; }, 8000));
    RunFor(300);
    auto* tab = dynamic_cast<kit::CTabLayoutUI*>(pm.FindControl(L"tabPageMonitor"));
    ASSERT_NE(tab, nullptr);

    ClickAt(page.GetHWND(), CenterOf(pm.FindControl(L"optDataCount")));
    EXPECT_TRUE(RunUntil([&] { return tab->GetCurSel() == 2; }, 3000));
    auto* web = dynamic_cast<kit::CWebBrowserUI*>(pm.FindControl(L"oneWebBrowser"));
    ASSERT_NE(web, nullptr);
    EXPECT_TRUE(RunUntil([&] { return kit::qt::WebBrowserHost::WindowHasViews(page.GetHWND()); },
                         3000));
    EXPECT_TRUE(RunUntil([&] { return kit::qt::WebBrowserHost::AllViewsUp(page.GetHWND()); },
                         30000));
    RunFor(500);
    if (kit::qt::WebBrowserHost* host = kit::qt::WebBrowserHost::For(*web)) {
        EXPECT_TRUE(host->IsViewVisible());
        EXPECT_NE(host->CurrentUrl().find(L"Monitor/Index"), std::wstring::npos);
        // Placed where the control is, not left at the 1x1 it got before the tab's layout.
        const RECT view = host->ViewRect();
        const RECT& pos = web->GetPos();
        EXPECT_EQ(view.left, pos.left);
        EXPECT_EQ(view.top, pos.top);
        EXPECT_GT(view.right - view.left, 600);
        EXPECT_GT(view.bottom - view.top, 400);
    }
    Grab(frame.GetHWND(), "monitor_data_count_in_frame");

    for (const wchar_t* name : {L"labSepSC", L"optSwitchControl"})
        pm.FindControl(name)->SetVisible(true);
    RunFor(200);
    ClickAt(page.GetHWND(), CenterOf(pm.FindControl(L"optSwitchControl")));
    EXPECT_TRUE(RunUntil([&] { return tab->GetCurSel() == 3; }, 3000));
    auto* cef = dynamic_cast<CCefBrowserUI*>(pm.FindControl(L"cef"));
    ASSERT_NE(cef, nullptr);
    EXPECT_TRUE(RunUntil([&] { return cef->HasBrowser(); }, 5000));
    kit::qt::WebBrowserHost* cefHost = nullptr;
    EXPECT_TRUE(RunUntil(
        [&] {
            cefHost = kit::qt::WebBrowserHost::For(*cef);
            return cefHost && cefHost->IsLoaded() &&
                   cefHost->CurrentUrl().find(L"electric.html") != std::wstring::npos;
        },
        30000));
    RunFor(500);
    if (cefHost) {
        EXPECT_TRUE(cefHost->IsViewVisible());
        EXPECT_GT(cefHost->ViewRect().right - cefHost->ViewRect().left, 600);
    }
    Grab(frame.GetHWND(), "monitor_switch_control_in_frame");

    SetMainFrameWindow(0);
    page.Close(kit::IDCANCEL);
    live.Close(kit::IDCANCEL);
    frame.Close(kit::IDCANCEL);
    RunFor(100);
    platform::SetScreenMetrics(saved);
    g_strServerAddr.clear();
    g_strRMLoginClusterUserID.clear();
    g_bFirstLoad = true;
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    InstallQtCefBrowserEngine();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
