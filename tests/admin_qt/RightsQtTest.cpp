// The administrators' rights tab and the rights editor drawn by the real backend against the
// emulator, on a large and on a small screen. The grabs are looked at, not compared.

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "admin/CAddUserWndUI.h"
#include "admin/CSystemSettingWnd.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/controls/CTreeNodeUI.h"
#include "kit/core/controls/CTreeViewUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "service/PlatformService.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

using namespace kitqt_test;

namespace {

kit::CTreeNodeUI* Node(const CAddUserWndUI& editor, const std::wstring& key) {
    kit::CTreeViewUI* tree = editor.Picker().Tree();
    for (int i = 0; tree && i < tree->GetCount(); ++i)
        if (tree->GetItemAt(i)->GetUserData() == key)
            return dynamic_cast<kit::CTreeNodeUI*>(tree->GetItemAt(i));
    return nullptr;
}

}  // namespace

TEST(RightsOnScreen, RightsTabAndEditor) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    const std::string home = std::getenv("PELIMOR_HOME");
    std::filesystem::create_directories(home);
    std::filesystem::copy_file(
        std::string(std::getenv("PELIMOR_SOURCE_DIR")) + "/admin/city_ASCII.json",
        home + "/city_ASCII.json", std::filesystem::copy_options::overwrite_existing);
    g_strServerAddr = server.Base();
    g_strBasicAddr = server.Base();
    g_strRMLoginClusterUserID = "admin";
    g_strToken = "tk-admin-0001";
    g_nUserClass = 2;
    g_bFirstLoad = false;
    // A third administrator with a long device list and a long device name.
    UserRightInfo wang;
    wang.UserId = "wangfang";
    for (int id = 101; id <= 119; ++id) wang.Devices[id] = "";
    wang.Extends[120] = "";
    ASSERT_TRUE(SaveUserAuth(server.Base(), wang, 1));
    struct Size {
        int cx, cy;
        const char* name;
    } sizes[] = {{1920, 1080, "1920x1080"}, {1366, 768, "1366x768"}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.name);
        platform::ScreenMetrics metrics;
        metrics.screen = {s.cx, s.cy};
        metrics.workArea = {0, 0, s.cx, s.cy - 40};
        platform::SetScreenMetrics(metrics);
        CSystemSettingWnd page(RECT{0, 0, s.cx, s.cy - 40 - 58});
        page.Create(0, L"Pelimor-设置", kit::WS_POPUP, 0, 0, 0, s.cx, s.cy - 98);
        SetMainFrameWindow(page.GetHWND());
        page.ShowWindow(true, false);
        ASSERT_TRUE(RunUntil([&] { return page.IsServerClockRunning(); }, 20000));
        auto* rights =
            dynamic_cast<kit::COptionUI*>(page.GetPaintManager().FindControl(L"optRightManager"));
        ASSERT_NE(rights, nullptr);
        rights->Selected(true);
        ASSERT_TRUE(RunUntil([&] { return page.GetUserRights().size() == 3; }, 10000));
        RunFor(800);
        EXPECT_FALSE(Grab(page.GetHWND(), std::string("rights-tab-") + s.name).isNull());

        // The editor: add mode with the teachers offered and two areas chosen.
        PlatformUserMap users;
        ASSERT_EQ(GetPlatformUsers(users, 1), 0);
        ASSERT_EQ(GetPlatformUsers(users, 2), 0);
        CAddUserWndUI editor(std::vector<int>(), std::string(), users);
        editor.Create(page.GetHWND(), L"", 0x96C80000, 0x100);
        editor.CenterWindow();
        editor.ShowWindow(true, false);
        ASSERT_TRUE(RunUntil([&] { return Node(editor, L"1") != nullptr; }, 10000));
        for (const wchar_t* area : {L"1", L"3"}) {
            kit::TNotifyUI msg;
            msg.pSender = Node(editor, area)->GetExtraButton();
            editor.SelectAreaTerminals(msg);
        }
        Node(editor, L"2")->SetExpanded(false);  // a collapsed area
        RunFor(600);
        EXPECT_FALSE(Grab(editor.GetHWND(), std::string("rights-editor-add-") + s.name).isNull());
        platform::DestroyWindow(editor.GetHWND());
        RunFor(100);

        // Edit mode for the administrator, his terminals checked and listed.
        CAddUserWndUI edit(std::vector<int>{101, 102, 103, 104, 105, 106, 107, 108},
                           std::vector<int>{110}, "admin", users);
        edit.Create(page.GetHWND(), L"", 0x96C80000, 0x100);
        edit.CenterWindow();
        edit.ShowWindow(true, false);
        ASSERT_TRUE(RunUntil([&] { return edit.Picker().SelectedKeys().size() == 9; }, 10000));
        RunFor(600);
        EXPECT_FALSE(Grab(edit.GetHWND(), std::string("rights-editor-edit-") + s.name).isNull());
        platform::DestroyWindow(edit.GetHWND());
        SetMainFrameWindow(0);
        platform::DestroyWindow(page.GetHWND());
        RunFor(100);
    }
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
