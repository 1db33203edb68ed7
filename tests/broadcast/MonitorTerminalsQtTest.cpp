// The monitor page's terminal view drawn by the real backend on an X display: the demo seed
// on a large and a small screen, a checked card with its batch bar, and the area bar with
// more areas than fit, its menu open. The grabs are looked at, not compared.

#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "broadcast/cards/CTerminalPanelUI2.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "kit/core/controls/CMenuUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/window/CMenuWnd.h"
#include "platform/loop/LoopApi.h"
#include "platform/screen/CursorPos.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/LoginGlobals.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

using namespace kitqt_test;

namespace {

const char kSixAreas[] = R"({"data":[{"BuildingID":1,"BuildingName":"教学楼A","FloorNumber":5},)"
                         R"({"BuildingID":2,"BuildingName":"教学楼B","FloorNumber":4},)"
                         R"({"BuildingID":3,"BuildingName":"行政楼","FloorNumber":3},)"
                         R"({"BuildingID":4,"BuildingName":"操场","FloorNumber":1},)"
                         R"({"BuildingID":5,"BuildingName":"图书馆与实验楼","FloorNumber":6},)"
                         R"({"BuildingID":6,"BuildingName":"食堂","FloorNumber":2}]})";

kit::CContainerUI* TerminalGrid(CBroadcastMonitorWnd& page) {
    return dynamic_cast<kit::CContainerUI*>(page.GetPaintManager().FindControl(L"tlTerminal"));
}

}  // namespace

TEST(MonitorTerminalsOnScreen, DemoSeedAtTwoScreenSizes) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    g_strServerAddr = server.Base();
    g_strRMLoginClusterUserID = "admin";
    g_bFirstLoad = false;
    struct Size {
        int cx, cy;
        std::string name;
    } sizes[] = {{1920, 1080, "1920x1080"}, {1366, 768, "1366x768"}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.name);
        platform::ScreenMetrics metrics;
        metrics.screen = {s.cx, s.cy};
        metrics.workArea = {0, 0, s.cx, s.cy - 40};
        platform::SetScreenMetrics(metrics);
        const RECT rc{0, 0, s.cx, s.cy - 40 - 58};
        CBroadcastMonitorWnd page(rc, 1);
        ASSERT_NE(page.Create(0, L"", kit::WS_POPUP, 0, rc), 0u);
        page.ShowWindow(true);
        SetMainFrameWindow(page.GetHWND());
        RunFor(400);
        auto* tab = dynamic_cast<kit::COptionUI*>(
            page.GetPaintManager().FindControl(L"optTerminalMonitor"));
        ASSERT_NE(tab, nullptr);
        tab->Selected(true);
        ASSERT_TRUE(RunUntil([&] { return TerminalGrid(page)->GetCount() > 0; }, 8000));
        RunFor(800);
        EXPECT_FALSE(Grab(page.GetHWND(), "terminals-" + s.name).isNull());

        // Area 1, one card checked: the batch bar shows.
        auto* area =
            dynamic_cast<kit::COptionUI*>(page.GetPaintManager().FindControl(L"optArea_1"));
        ASSERT_NE(area, nullptr);
        area->Selected(true);
        RunFor(300);
        auto* card = dynamic_cast<CTerminalPanelUI2*>(TerminalGrid(page)->GetItemAt(0));
        ASSERT_NE(card, nullptr);
        kit::CControlUI* box = card->FindSubControl(L"cbSelectTerminal");
        ASSERT_NE(box, nullptr);
        ClickAt(page.GetHWND(), CenterOf(box));
        RunFor(400);
        EXPECT_TRUE(page.GetPaintManager().FindControl(L"HlBatchOperatorTerminate")->IsVisible());
        EXPECT_FALSE(Grab(page.GetHWND(), "terminals-area1-checked-" + s.name).isNull());
        SetMainFrameWindow(0);
        platform::DestroyWindow(page.GetHWND());
        RunFor(100);
    }
    g_strServerAddr.clear();
    g_strRMLoginClusterUserID.clear();
}

TEST(MonitorTerminalsOnScreen, MoreAreasThanTheBarHolds) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    fixtures::DevFault areas;
    areas.replaceBody = true;
    areas.body = kSixAreas;
    ASSERT_TRUE(server.SetFault("/api/broadcast/areas", areas));
    g_strServerAddr = server.Base();
    g_strRMLoginClusterUserID = "admin";
    g_bFirstLoad = false;
    platform::ScreenMetrics metrics;
    metrics.screen = {1366, 768};
    metrics.workArea = {0, 0, 1366, 728};
    platform::SetScreenMetrics(metrics);
    const RECT rc{0, 0, 1366, 670};
    CBroadcastMonitorWnd page(rc, 1);
    ASSERT_NE(page.Create(0, L"", kit::WS_POPUP, 0, rc), 0u);
    page.ShowWindow(true);
    SetMainFrameWindow(page.GetHWND());
    RunFor(400);
    dynamic_cast<kit::COptionUI*>(page.GetPaintManager().FindControl(L"optTerminalMonitor"))
        ->Selected(true);
    RunFor(500);
    kit::CControlUI* more = page.GetPaintManager().FindControl(L"optAreaMore");
    ASSERT_NE(more, nullptr);
    platform::SetCursorPosSource([&] {
        const RECT& r = more->GetPos();
        return POINT{r.left, r.bottom};
    });
    ClickAt(page.GetHWND(), CenterOf(more));
    RunFor(400);
    ASSERT_EQ(kit::CMenuWnd::OpenMenus().size(), 1u);
    EXPECT_FALSE(Grab(kit::CMenuWnd::OpenMenus().front()->GetHWND(), "more-areas-menu").isNull());
    kit::CControlUI* item = kit::CMenuWnd::OpenMenus().front()->GetMenuUI()->GetItemAt(0);
    ClickAt(kit::CMenuWnd::OpenMenus().front()->GetHWND(), CenterOf(item));
    RunFor(500);
    EXPECT_EQ(page.m_nAreaFilter, 4);
    EXPECT_EQ(more->GetText(), L"操场");
    EXPECT_FALSE(Grab(page.GetHWND(), "more-area-chosen-1366x768").isNull());
    // The card menu, as its skin has it.
    kit::CMenuWnd* cardMenu = kit::CMenuWnd::CreateMenu(nullptr, L"MenuMoreOperation.xml",
                                                        POINT{400, 300}, &page.GetPaintManager());
    ASSERT_NE(cardMenu, nullptr);
    RunFor(300);
    EXPECT_FALSE(Grab(cardMenu->GetHWND(), "card-menu").isNull());
    kit::CMenuWnd::CloseAll();
    RunFor(100);
    platform::SetCursorPosSource(nullptr);
    SetMainFrameWindow(0);
    platform::DestroyWindow(page.GetHWND());
    RunFor(100);
    g_strServerAddr.clear();
    g_strRMLoginClusterUserID.clear();
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
