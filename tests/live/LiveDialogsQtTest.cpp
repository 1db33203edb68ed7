// The target picker and the stream settings drawn by the real backend under Xvfb, against
// the emulator's seeded terminals. The grabs under artifacts/live are looked at.

#include <gtest/gtest.h>

#include "CommonTools/IniSettings.h"
#include "QtTestSupport.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "live/CLiveSettingWndUI.h"
#include "live/CSettingWndUI.h"
#include "service/LoginGlobals.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

using namespace kitqt_test;

namespace {

class LiveDialogsOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Started());
        g_strServerAddr = server_.Base();
    }
    fixtures::DevServer server_;
};

TEST_F(LiveDialogsOnScreen, Picker) {
    CLiveSettingWndUI picker({});
    picker.Create(0, L"", 0x96C80000, 0x100);
    picker.CenterWindow();
    picker.ShowWindow(true);
    RunFor(1500);  // the load timer, the request, the tree
    kit::TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = picker.GetPaintManager().FindControl(L"cbAll");
    if (msg.pSender) static_cast<kit::WindowImplBase&>(picker).Notify(msg);
    RunFor(300);
    ASSERT_FALSE(Grab(picker.GetHWND(), "live-target-picker").isNull());
    picker.Close(2);
    RunFor(50);
}

TEST_F(LiveDialogsOnScreen, StreamSettings) {
    CommonTools::WriteBasicSetting(L"StreamName", L"课堂直播");
    CSettingWndUI dialog;
    dialog.Create(0, L"设置", 0x96C80000, 0x100);
    dialog.CenterWindow();
    dialog.ShowWindow(true);
    RunFor(500);
    ASSERT_FALSE(Grab(dialog.GetHWND(), "live-stream-settings").isNull());
    dialog.Close(2);
    RunFor(50);
}

}  // namespace

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
