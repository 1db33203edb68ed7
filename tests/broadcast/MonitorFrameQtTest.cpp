// The monitor page's two web sub-pages inside the real main frame, every page registered as
// the program does it, in media-env.sh's world (the live page starts its engine): the live
// page with its native preview comes first, then the data-count and the switch-control
// pages show inside the frame at their controls' places, and the preview's window lives on.
// Grabs under artifacts/monitor, checked where a user reads them: the lit sub-page option,
// each page drawn (white, with its text) where its view stands, and below the cut nothing
// of it.
#include <QString>
#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

#include "GrabChecks.h"
#include "QtTestSupport.h"
#include "XWindowProbe.h"
#include "app/RegisterPages.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "kit/core/controls/CWebBrowserUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "kit/core/window/WindowImplBase.h"
#include "kit/core/window/WindowStyles.h"
#include "kit/qt/GlContextRelease.h"
#include "kit/qt/KitWidget.h"
#include "kit/qt/WebBrowserHost.h"
#include "live/CLivingWnd.h"
#include "live/CPlayWndUI.h"
#include "live/engine/PelimorOBS.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "service/LoginGlobals.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/frame/CMainFrameWnd.h"
#include "shell/frame/ShellGlobals.h"
#include "shell/qt/QtCefBrowserEngine.h"
#include "tests/fixtures/DevServer.h"

using namespace kitqt_test;

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Requests the emulator has seen whose target holds `part`.
int RequestsTo(fixtures::DevServer& server, const std::string& part) {
    int n = 0;
    for (const fixtures::SeenRequest& r : server.Requests())
        n += r.target.find(part) != std::string::npos;
    return n;
}

// The frame as it would be grabbed now (not saved).
QImage FrameNow(HWND frame) {
    QWidget* widget = kit::qt::KitWidget::ForWindow(frame);
    QImage image =
        widget ? widget->grab().toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
    kit::qt::ReleaseGuiGlContext();  // the grab may have drawn through Qt's context
    return image;
}

// The view stands over its control, down to `bottom`.
bool PlacedOver(const kit::qt::WebBrowserHost& host, const kit::CControlUI& control, int bottom) {
    const RECT view = host.ViewRect();
    const RECT& pos = control.GetPos();
    return host.IsViewVisible() && view.left == pos.left && view.top == pos.top &&
           view.right == pos.right && view.bottom == bottom;
}

// The view's page is drawn where it stands: white, with text (what ExpectPageShown checks).
bool PageDrawn(const QImage& grab, const kit::WindowImplBase& page,
               const kit::qt::WebBrowserHost& host) {
    const RECT v = host.ViewRect();
    const RECT at = page.GetWindowRect();
    const QRect view(at.left + v.left, at.top + v.top, v.right - v.left, v.bottom - v.top);
    return !grab.isNull() &&
           PixelsNear(grab, view, QColor(255, 255, 255), 8) >
               view.width() * view.height() * 8 / 10 &&
           Ink(grab, QRect(view.topLeft(), QSize(300, 160)), QColor(255, 255, 255), 60) > 200;
}

// The view shows over its control (down to `bottom`), not at the 1x1 it had before the tab's
// layout.
void ExpectPlacedOver(kit::qt::WebBrowserHost& host, const kit::CControlUI& control, int bottom) {
    EXPECT_TRUE(host.IsViewVisible());
    const RECT view = host.ViewRect();
    const RECT& pos = control.GetPos();
    EXPECT_EQ(view.left, pos.left);
    EXPECT_EQ(view.top, pos.top);
    EXPECT_EQ(view.right, pos.right);
    EXPECT_EQ(view.bottom, bottom);
    EXPECT_GT(view.right - view.left, 600);
    EXPECT_GT(view.bottom - view.top, 400);
}

// The web page shows in the frame's grab where its view stands: white with text in it.
void ExpectPageShown(const QImage& grab, const kit::WindowImplBase& page,
                     const kit::qt::WebBrowserHost& host) {
    const RECT v = host.ViewRect();
    const RECT at = page.GetWindowRect();  // the page inside the frame
    const QRect view(at.left + v.left, at.top + v.top, v.right - v.left, v.bottom - v.top);
    EXPECT_GT(PixelsNear(grab, view, QColor(255, 255, 255), 8),
              view.width() * view.height() * 8 / 10)
        << "the page is not drawn where its view stands";
    EXPECT_GT(Ink(grab, QRect(view.topLeft(), QSize(300, 160)), QColor(255, 255, 255), 60), 200)
        << "the page shows no text";
}

// Only the option of the shown sub-page is lit.
void ExpectLitOption(const QImage& grab, const kit::WindowImplBase& page, kit::CPaintManagerUI& pm,
                     const wchar_t* lit) {
    const RECT at = page.GetWindowRect();
    for (const wchar_t* name :
         {L"optBroadcastMonitor", L"optTerminalMonitor", L"optDataCount", L"optSwitchControl"}) {
        const RECT& r = pm.FindControl(name)->GetPos();
        const QColor c = grab.pixelColor(at.left + r.left + 4, at.top + r.top + 4);
        EXPECT_EQ(Near(c, QColor(0x2f, 0x7b, 0xe5), 12), std::wstring(name) == lit)
            << std::string(name, name + std::wcslen(name));
    }
}

}  // namespace

TEST(MonitorInFrame, WebSubPagesShowAfterTheLivePagesPreview) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    g_strServerAddr = server.Base();
    g_strRMLoginClusterUserID = "admin";
    g_strToken = "tk-admin-0001";
    g_strUserName = "admin";
    g_bIdentityIsPreset = true;
    RegisterPages();
    // A box that asks something (the offer to resume a live broadcast) is declined.
    std::vector<std::wstring> boxes;
    platform::UiLoop::Instance().SetModalHook([&](HWND box) {
        const std::wstring name = platform::UiLoop::Instance().GetClassName(box);
        if (name == L"LoadingGifWndUI") return;
        boxes.push_back(name);
        platform::PostToLoop([box] {
            if (auto* w = kit::WindowImplBase::FromHandle(box)) w->Close(kit::IDCANCEL);
        });
    });

    CMainFrameWnd frame(1);
    ASSERT_NE(frame.Create(0, L"Pelimor", kit::kDialogStyle, kit::kEdgeExStyle), 0u);
    frame.ShowWindow(true);
    frame.SwitchPage(0);
    auto* monitor = dynamic_cast<CBroadcastMonitorWnd*>(frame.GetPage(0));
    ASSERT_NE(monitor, nullptr);
    auto& pm = monitor->GetPaintManager();
    auto* grid = dynamic_cast<kit::CContainerUI*>(pm.FindControl(L"tlBroadcast"));
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(WaitFor([&] { return grid->GetCount() > 0; }));

    // The live page's preview is a native window inside the frame before any web view is.
    frame.SwitchPage(1);
    auto* live = dynamic_cast<CLivingWnd*>(frame.GetPage(1));
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(WaitFor([&] { return live->Engine() != nullptr; })) << "the engine did not start";
    ASSERT_TRUE(WaitFor(
        [&] { return live->Sources().PlayWnd() && live->Sources().PlayWnd()->NativeId() != 0; }));
    const unsigned long preview = live->Sources().PlayWnd()->NativeId();
    EXPECT_TRUE(WaitFor([&] { return IsLiveWindow(preview); }));
    RunUntilIdle();

    // Shown again, the page is refreshed by the frame's timer: its cards are read again
    // before a sub-page is chosen.
    const int loads = RequestsTo(server, "api/broadcast/page");
    frame.SwitchPage(0);
    ASSERT_TRUE(WaitFor([&] { return RequestsTo(server, "api/broadcast/page") > loads; }));
    RunUntilIdle();
    auto* tab = dynamic_cast<kit::CTabLayoutUI*>(pm.FindControl(L"tabPageMonitor"));
    ASSERT_NE(tab, nullptr);
    ClickAt(monitor->GetHWND(), CenterOf(pm.FindControl(L"optDataCount")));
    EXPECT_TRUE(WaitFor([&] { return tab->GetCurSel() == 2; }));
    auto* web = dynamic_cast<kit::CWebBrowserUI*>(pm.FindControl(L"oneWebBrowser"));
    ASSERT_NE(web, nullptr);
    kit::qt::WebBrowserHost* host = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        host = kit::qt::WebBrowserHost::For(*web);
        return host && host->IsLoaded();
    }));
    // Placed and drawn: the page's pixels come from the browser's own process.
    EXPECT_TRUE(WaitFor([&] {
        return PlacedOver(*host, *web, web->GetPos().bottom) &&
               PageDrawn(FrameNow(frame.GetHWND()), *monitor, *host);
    }));
    EXPECT_NE(host->CurrentUrl().find(L"Monitor/Index"), std::wstring::npos) << "data count page";
    ExpectPlacedOver(*host, *web, web->GetPos().bottom);
    {
        const QImage grab = Grab(frame.GetHWND(), "monitor_data_count_in_frame");
        ASSERT_FALSE(grab.isNull());
        ExpectLitOption(grab, *monitor, pm, L"optDataCount");
        ExpectPageShown(grab, *monitor, *host);
    }

    // The emulator's display-switch check says yes: the option shows.
    kit::CControlUI* option = pm.FindControl(L"optSwitchControl");
    ASSERT_NE(option, nullptr);
    ASSERT_TRUE(WaitFor([&] { return option->IsVisible(); }));
    ClickAt(monitor->GetHWND(), CenterOf(option));
    EXPECT_TRUE(WaitFor([&] { return tab->GetCurSel() == 3; }));
    auto* cef = dynamic_cast<CCefBrowserUI*>(pm.FindControl(L"cef"));
    ASSERT_NE(cef, nullptr);
    kit::qt::WebBrowserHost* cefHost = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        cefHost = cef->HasBrowser() ? kit::qt::WebBrowserHost::For(*cef) : nullptr;
        return cefHost && cefHost->IsLoaded() &&
               cefHost->CurrentUrl().find(L"electric.html") != std::wstring::npos;
    }));
    EXPECT_TRUE(WaitFor([&] {
        return PlacedOver(*cefHost, *cef, cef->GetPos().bottom) && !host->IsViewVisible() &&
               PageDrawn(FrameNow(frame.GetHWND()), *monitor, *cefHost);
    }));
    // The switch control fills its tab: the browser's window reaches the tab's bottom.
    ASSERT_GT(cef->GetPos().bottom, 620) << "a tall screen";
    ExpectPlacedOver(*cefHost, *cef, cef->GetPos().bottom);
    EXPECT_FALSE(host->IsViewVisible()) << "the data-count view stays behind its hidden tab";
    {
        const QImage grab = Grab(frame.GetHWND(), "monitor_switch_control_in_frame");
        ASSERT_FALSE(grab.isNull());
        ExpectLitOption(grab, *monitor, pm, L"optSwitchControl");
        ExpectPageShown(grab, *monitor, *cefHost);
        // The page's white reaches the tab's bottom: no empty band under the page.
        const RECT at = monitor->GetWindowRect();
        const RECT v = cefHost->ViewRect();
        const QRect lowest(at.left + v.left + 10, at.top + v.bottom - 60, v.right - v.left - 20, 50);
        EXPECT_GT(PixelsNear(grab, lowest, QColor(255, 255, 255), 8),
                  lowest.width() * lowest.height() / 2)
            << "the page ends above the tab's bottom";
    }

    // Neither view remade the preview's window.
    EXPECT_EQ(live->Sources().PlayWnd()->NativeId(), preview);
    EXPECT_TRUE(IsLiveWindow(preview));
    frame.SwitchPage(1);
    EXPECT_TRUE(WaitFor([&] { return !cefHost->IsViewVisible(); }));

    for (const std::wstring& name : boxes)
        std::cout << "declined: " << QString::fromStdWString(name).toStdString() << std::endl;
    platform::UiLoop::Instance().SetModalHook(nullptr);
    platform::DestroyWindow(frame.GetHWND());
    RunUntilIdle();
    SetMainFrameWindow(0);
    g_strServerAddr.clear();
    g_strRMLoginClusterUserID.clear();
}

int main(int argc, char** argv) {
    // The program folder's skin is the source tree's (the engine reads the background there).
    const std::filesystem::path home = Env("PELIMOR_HOME");
    std::error_code ec;
    std::filesystem::remove(home / "skin", ec);
    std::filesystem::create_directory_symlink(
        std::filesystem::path(Env("PELIMOR_SOURCE_DIR")) / "skin", home / "skin", ec);
    StartBackend(argc, argv, "xcb");
    InstallQtCefBrowserEngine();
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // libobs's threads must end before the static objects go.
    if (PelimorOBS::s_pInstance) PelimorOBS::s_pInstance->shutdown();
    return status;
}
