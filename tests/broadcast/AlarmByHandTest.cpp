// The one-key alarm under a user's hand: a real pointer through the X server (Xvfb with
// openbox) on the monitor page, against the emulator answering as the server does. A raise
// answered without "error" sounds: it is told so, the button offers the stop, and the stop
// ends it; one answered with an error is told as failed and offers the raise again.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "RealHand.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "broadcast/monitor/OneKeyAlarm.h"
#include "kit/core/layout/CContainerUI.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"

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

bool NoModal() { return platform::UiLoop::Instance().ModalDepth() == 0; }

}  // namespace

TEST(AlarmByHand, ARaiseIsRefusedOnlyByAnErrorInTheReply) {
    if (!HandAvailable()) GTEST_SKIP() << "no X server with XTest";
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    g_strServerAddr = server.Base();
    g_strRMLoginClusterUserID = "admin";
    const SIZE screen = platform::GetScreenMetrics().screen;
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
    kit::CControlUI* alarm = pm.FindControl(L"btnAlarm");
    ASSERT_NE(alarm, nullptr);

    std::vector<std::wstring> told;
    AnswerBoxesByHand(told);
    // The hand clicks the alarm button; the box it brings is read and closed by hand.
    auto click = [&](const std::wstring& said) {
        told.clear();
        HandClickControl(alarm);
        EXPECT_TRUE(WaitFor([&] { return !told.empty() && NoModal(); })) << "no box";
        EXPECT_EQ(told, std::vector<std::wstring>{said});
    };
    const struct {
        const char* body;
        bool raised;
    } cases[] = {{R"({"data":0})", true}, {R"({"data":0,"error":1})", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        ASSERT_TRUE(
            server.SetFault("/api/broadcast/alarm", fixtures::Reply(c.body, "application/json")));
        ASSERT_EQ(alarm->GetText(), L"一键报警");
        click(c.raised ? L"一键报警成功，广播警报3分钟！" : L"一键报警失败!");
        EXPECT_EQ(alarm->GetText(), c.raised ? L"停止报警" : L"一键报警");
        EXPECT_EQ(page.Alarm().IsOn(), c.raised);
        if (c.raised) {
            click(L"停止报警成功！");
            EXPECT_EQ(alarm->GetText(), L"一键报警");
            EXPECT_FALSE(page.Alarm().IsOn());
        }
    }
    platform::UiLoop::Instance().SetModalHook(nullptr);
    SetMainFrameWindow(0);
    g_strServerAddr.clear();
    g_strRMLoginClusterUserID.clear();
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
