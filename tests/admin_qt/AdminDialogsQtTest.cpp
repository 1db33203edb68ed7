// The area and terminal tabs, their dialogs, the device-deployment window and the
// deploy-one dialog drawn by the real backend against the emulator. The grabs are looked
// at, not compared.

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "admin/CAddAreaWndUI.h"
#include "admin/CDeployManage.h"
#include "admin/CEditTerminalWndUI.h"
#include "admin/CSystemSettingWnd.h"
#include "admin/CTerminalDeploy.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/DeployService.h"
#include "service/LoginGlobals.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

using namespace kitqt_test;

namespace {

constexpr DWORD kDialogStyle = 0x96C80000;

class AdminOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Started());
        const std::string home = std::getenv("PELIMOR_HOME");
        std::filesystem::create_directories(home);
        std::filesystem::copy_file(
            std::string(std::getenv("PELIMOR_SOURCE_DIR")) + "/admin/city_ASCII.json",
            home + "/city_ASCII.json", std::filesystem::copy_options::overwrite_existing);
        g_strServerAddr = server_.Base();
        g_strRMLoginClusterUserID = "admin";
        g_strSchoolID = "S-DEMO-01";
        g_nUserClass = 2;
        g_bFirstLoad = false;
        platform::ScreenMetrics metrics;
        metrics.screen = {1920, 1080};
        metrics.workArea = {0, 0, 1920, 1040};
        platform::SetScreenMetrics(metrics);
    }
    // Shows a dialog without its modal loop, lets it paint and grabs it.
    void Shoot(kit::WindowImplBase& window, const std::string& name, int ms = 600) {
        window.CenterWindow();
        window.ShowWindow(true, false);
        RunFor(ms);
        EXPECT_FALSE(Grab(window.GetHWND(), name).isNull()) << name;
        platform::DestroyWindow(window.GetHWND());
        RunFor(100);
    }
    fixtures::DevServer server_;
};

}  // namespace

TEST_F(AdminOnScreen, AreaAndTerminalTabs) {
    CSystemSettingWnd page(RECT{0, 0, 1920, 982});
    page.Create(0, L"Pelimor-设置", kit::WS_POPUP, 0, 0, 0, 1920, 982);
    page.ShowWindow(true, false);
    ASSERT_TRUE(RunUntil([&] { return page.IsServerClockRunning(); }, 20000));
    for (const auto& [option, name] : {std::pair{L"optAreaManager", "area-tab"},
                                       std::pair{L"optTerminalManager", "terminal-tab"}}) {
        auto* o = dynamic_cast<kit::COptionUI*>(page.GetPaintManager().FindControl(option));
        ASSERT_NE(o, nullptr);
        o->Selected(true);
        RunFor(800);
        EXPECT_FALSE(Grab(page.GetHWND(), name).isNull());
    }
    platform::DestroyWindow(page.GetHWND());
    RunFor(100);
}

TEST_F(AdminOnScreen, AreaAndTerminalDialogs) {
    CAddAreaWndUI add;
    add.Create(0, L"", kDialogStyle, 0x100);
    Shoot(add, "area-dialog-add");
    CAddAreaWndUI edit;
    edit.Create(0, L"", kDialogStyle, 0x100);
    edit.SetEditMode(1, L"图书馆", L"校园东侧", 5);
    Shoot(edit, "area-dialog-edit-fixed-name");
    CEditTerminalWndUI terminal(103, L"网络-03号终端", L"3层03室", 2, 0, 0);
    terminal.Create(0, L"", kDialogStyle, 0x100);
    Shoot(terminal, "terminal-dialog");
    CEditTerminalWndUI locked(110, L"视频-10号终端", L"5层10室", 1, 1, 1);
    locked.Create(0, L"", kDialogStyle, 0x100);
    Shoot(locked, "terminal-dialog-name-locked");
}

TEST_F(AdminOnScreen, DeploymentWindowAndDeployDialog) {
    std::vector<DeployDeviceInfo> devices;
    ASSERT_TRUE(GetAllDeploy(server_.Base(), devices));
    // Seven tiles: three rows, one of them deployed.
    for (int i = 0; i < 4; ++i) {
        DeployDeviceInfo extra = devices[i % 3];
        extra.Uid += "-" + std::to_string(i);
        extra.ID = i == 1 ? 141 : 0;
        devices.push_back(extra);
    }
    CDeployManage window(devices);
    window.Create(0, L"", kDialogStyle, 0x100);
    Shoot(window, "deploy-window", 800);
    CDeployManage empty({});
    empty.SetLoadFailed(true);
    empty.Create(0, L"", kDialogStyle, 0x100);
    Shoot(empty, "deploy-window-failed-list", 800);
    CTerminalDeploy dialog(devices[0]);
    dialog.Create(0, L"", kDialogStyle, 0x100);
    Shoot(dialog, "deploy-dialog");
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
