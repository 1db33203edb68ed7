// The settings page under a user's hand (pointer through the X server, Xvfb with openbox)
// against a failing emulator: a list that cannot be read is told and the cards stay; a
// delete whose answer is lost shows what the server holds.

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "RealHand.h"
#include "admin/CAreaManagePanelUI.h"
#include "admin/CSystemSettingWnd.h"
#include "kit/core/layout/CContainerUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/AreaService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

using namespace kitqt_test;


TEST(SettingsByHand, AFailedListIsToldAndALostDeleteShowsTheServersState) {
    if (!HandAvailable()) GTEST_SKIP() << "no X server with XTest";
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    const std::string home = std::getenv("PELIMOR_HOME");
    std::filesystem::copy_file(std::string(std::getenv("PELIMOR_SOURCE_DIR")) + "/admin/city_ASCII.json",
                               home + "/city_ASCII.json",
                               std::filesystem::copy_options::overwrite_existing);
    g_strServerAddr = server.Base();
    g_strRMLoginClusterUserID = "admin";
    g_nUserClass = 2;
    g_bFirstLoad = false;
    platform::ScreenMetrics metrics;
    metrics.screen = {1280, 1024};  // the X server's own screen: every point can be reached
    metrics.workArea = {0, 0, 1280, 984};
    platform::SetScreenMetrics(metrics);
    std::vector<std::wstring> told;
    AnswerBoxesByHand(told);
    CSystemSettingWnd page(RECT{0, 0, 1280, 926});
    page.Create(0, L"Pelimor-设置", kit::WS_POPUP, 0, 0, 0, 1280, 926);
    page.ShowWindow(true, false);
    ASSERT_TRUE(WaitFor([&] { return page.Clock().IsRunning(); }));
    ASSERT_TRUE(WaitShown(page.GetHWND()));
    kit::CPaintManagerUI& pm = page.GetPaintManager();
    // No request runs and no modal loop (a loading window, a box) waits, and what they left
    // is handled.
    auto settled = [] {
        if (RunningBackgroundWork() != 0 || platform::UiLoop::Instance().ModalDepth() != 0)
            return false;
        RunUntilIdle();
        return RunningBackgroundWork() == 0 && platform::UiLoop::Instance().ModalDepth() == 0;
    };
    ASSERT_TRUE(WaitFor(settled));
    HandClickControl(pm.FindControl(L"optAreaManager"));
    ASSERT_TRUE(WaitFor([&] { return settled() && pm.FindControl(L"AreaPanel_4"); }))
        << told.size() << " " << (told.empty() ? "" : QString::fromStdWString(told[0]).toStdString());
    EXPECT_TRUE(told.empty());
    told.clear();
    fixtures::DevFault down;
    down.status = 500;
    down.replaceBody = true;
    down.body = "server error";
    down.times = 1;
    ASSERT_TRUE(server.SetFault("/api/broadcast/areas", down));
    HandClickControl(pm.FindControl(L"btnAreaRefresh"));
    ASSERT_TRUE(WaitFor([&] { return !told.empty() && settled(); }));
    EXPECT_EQ(told, std::vector<std::wstring>{L"获取区域列表失败！"});
    EXPECT_EQ(pm.FindControl(L"labRecordCount")->GetText(), L"4");
    EXPECT_NE(pm.FindControl(L"AreaPanel_4"), nullptr) << "the cards stay";

    // The delete is made, its answer lost: the cards are read again and show it gone.
    told.clear();
    fixtures::DevFault lost;
    lost.mode = "close";
    lost.times = 1;
    ASSERT_TRUE(server.SetFault("/api/broadcast/deletearea", lost));
    auto* card = dynamic_cast<CAreaManagePanelUI*>(pm.FindControl(L"AreaPanel_4"));
    ASSERT_NE(card, nullptr);
    HandClickControl(card->FindSubControl(L"btnDeleteArea"));
    ASSERT_TRUE(WaitFor([&] {
        return !told.empty() && told.back() == UnknownChangeText(true) && settled();
    })) << told.size();
    platform::UiLoop::Instance().SetModalHook(nullptr);
    EXPECT_EQ(pm.FindControl(L"AreaPanel_4"), nullptr);
    EXPECT_EQ(pm.FindControl(L"labRecordCount")->GetText(), L"3");
    std::list<AreaInfo> areas;
    ASSERT_TRUE(GetAreas(server.Base(), areas));
    EXPECT_EQ(areas.size(), 3u);
    const QImage shot = ScreenOf(page.GetHWND(), "settings-hand-after-lost-delete");
    ASSERT_FALSE(shot.isNull());
    // Three blue card heads in the first row; the row below, where the fourth stood, is
    // empty page.
    const QColor head(0x1e, 0x88, 0xe5);
    EXPECT_GT(PixelsNear(shot, QRect(100, 125, 1080, 40), head, 30), 3000);
    EXPECT_EQ(PixelsNear(shot, QRect(100, 320, 1080, 200), head, 30), 0);
    platform::DestroyWindow(page.GetHWND());
    RunUntilIdle();
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
