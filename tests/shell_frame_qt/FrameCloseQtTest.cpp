// The main frame's close from the window manager (a task bar's close, Alt+F4) under openbox on
// the real backend, against the emulator: it asks as the frame's close button does, Cancel
// keeps the frame, OK ends the live broadcast and then the frame.

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "QtTestSupport.h"
#include "RealHand.h"
#include "WmRequests.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "kit/qt/KitWidget.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "service/LoginGlobals.h"
#include "shell/frame/CMainFrameWnd.h"
#include "shell/frame/FramePages.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"
#include "tests/shell_frame/StandInPages.h"

using namespace kitqt_test;

TEST(FrameClose, TheWindowManagersCloseAsksAndEndsTheLiveAsTheCloseButtonDoes) {
    ASSERT_TRUE(HandAvailable());
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    g_strBasicAddr = server.Base();
    g_strServerAddr = server.Base() + "Broadcast/";
    g_strToken = "tk-admin-0001";
    g_strUserName = "admin";
    RegisterStandInPages();
    struct Case {
        const char* name;
        const wchar_t* button;
        bool frameStays;
        int stops;
    };
    // Cancel comes first because it leaves the frame for the second case. The stops are running
    // totals on the same page: 0 after Cancel, 1 after OK.
    const Case cases[] = {
        {"cancelled", L"btnCancel", true, 0},
        {"confirmed", L"btnOk", false, 1},
    };
    auto frame = std::make_unique<CMainFrameWnd>(1);
    frame->Create(0, L"Pelimor", kit::kDialogStyle, kit::kEdgeExStyle);
    frame->ShowWindow(true, true);
    const HWND hwnd = frame->GetHWND();
    ASSERT_TRUE(WaitShown(hwnd));
    ASSERT_TRUE(WaitFor([&] { return frame->GetLivingPage() != nullptr; })) << "no live page";
    auto* live = dynamic_cast<CStandInPage*>(frame->GetLivingPage());
    ASSERT_NE(live, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring asked;
        bool answered = false;
        // The hook removes itself on its first call, so a second box would not be answered. The
        // click waits in a zero timer until the loop turns again; box is copied because the hook's
        // parameter is gone by then.
        platform::UiLoop::Instance().SetModalHook([&](HWND box) {
            platform::UiLoop::Instance().SetModalHook(nullptr);
            QTimer::singleShot(0, [&, box] {
                ASSERT_TRUE(WaitShown(box));
                kit::CPaintManagerUI* pm = kit::qt::KitWidget::ForWindow(box)->Manager();
                if (kit::CControlUI* content = pm->FindControl(L"content"))
                    asked = content->GetText();
                HandClickControl(pm->FindControl(c.button));
                answered = true;
            });
        });
        wm::AskClose(kit::qt::KitWidget::ForWindow(hwnd)->winId());
        // Asked and answered, or (before the frame asked) the frame already gone.
        EXPECT_TRUE(WaitFor([&] {
            // A depth of 0 shows that the box's loop has ended; answered alone only says the click
            // was made.
            return (answered && platform::UiLoop::Instance().ModalDepth() == 0) ||
                   !platform::IsWindow(hwnd);
        }));
        // If no box came up, the hook is still set and refers to this pass's locals, so it goes
        // before they do.
        platform::UiLoop::Instance().SetModalHook(nullptr);
        RunUntilIdle();
        EXPECT_EQ(asked, L"确定要关闭Pelimor吗？");
        EXPECT_EQ(platform::IsWindow(hwnd), c.frameStays);
        EXPECT_EQ(live->StopCount(), c.stops);
        if (!platform::IsWindow(hwnd)) break;
    }
    // Reached with a window only when the confirmed close failed to end it.
    if (platform::IsWindow(hwnd)) platform::DestroyWindow(hwnd);
    RunUntilIdle();
    ClearFramePageFactories();
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
