// The settings page drawn by the real backend: the basic-settings tab as the emulator fills
// it, on a large and on a small screen. The grabs are looked at, not compared.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "admin/CSystemSettingWnd.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/COptionUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/LoginGlobals.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

using namespace kitqt_test;

namespace {

void CopyCityList(const std::string& home) {
    std::filesystem::create_directories(home);
    std::filesystem::copy_file(
        std::string(std::getenv("PELIMOR_SOURCE_DIR")) + "/admin/city_ASCII.json",
        home + "/city_ASCII.json", std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

TEST(SettingsPageOnScreen, BasicSettingsTab) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    CopyCityList(std::getenv("PELIMOR_HOME"));
    g_strServerAddr = server.Base();
    g_strRMLoginClusterUserID = "admin";
    g_nUserClass = 2;
    g_bFirstLoad = false;
    struct Size {
        int cx, cy;
        const char* name;
    } sizes[] = {{1920, 1080, "basic-settings-1920x1080"}, {1366, 768, "basic-settings-1366x768"}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.name);
        platform::ScreenMetrics metrics;
        metrics.screen = {s.cx, s.cy};
        metrics.workArea = {0, 0, s.cx, s.cy - 40};
        platform::SetScreenMetrics(metrics);
        CSystemSettingWnd page(RECT{0, 0, s.cx, s.cy - 40 - 58});
        page.Create(0, L"Pelimor-设置", kit::WS_POPUP, 0, 0, 0, s.cx, s.cy - 98);
        page.ShowWindow(true, false);
        ASSERT_TRUE(RunUntil([&] { return page.IsServerClockRunning(); }, 20000));
        RunFor(1500);  // a tick of the clock, and the paint
        auto* province =
            dynamic_cast<kit::CComboUI*>(page.GetPaintManager().FindControl(L"combo_Province"));
        ASSERT_NE(province, nullptr);
        EXPECT_EQ(province->GetText(), L"北京市");
        QImage shot = Grab(page.GetHWND(), s.name);
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.width(), s.cx);
        // The area tab with its cards.
        auto* areas =
            dynamic_cast<kit::COptionUI*>(page.GetPaintManager().FindControl(L"optAreaManager"));
        ASSERT_NE(areas, nullptr);
        areas->Selected(true);
        RunFor(800);
        EXPECT_FALSE(Grab(page.GetHWND(), std::string("areas-") + (s.name + 15)).isNull());
        auto* terminals = dynamic_cast<kit::COptionUI*>(
            page.GetPaintManager().FindControl(L"optTerminalManager"));
        ASSERT_NE(terminals, nullptr);
        terminals->Selected(true);
        RunFor(800);
        EXPECT_FALSE(Grab(page.GetHWND(), std::string("terminals-") + (s.name + 15)).isNull());
        platform::DestroyWindow(page.GetHWND());
        RunFor(100);
    }
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
