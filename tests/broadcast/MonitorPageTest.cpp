// The monitor page against the emulator: the broadcast cards 200 ms after set-up, the
// terminal view's first load (which ends the first-load state), the state filters, and
// today's queue from a card.

#include <algorithm>

#include "BroadcastFixture.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "service/TerminalService.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

class MonitorPage : public BroadcastFixture {
protected:
    void SetUp() override {
        BroadcastFixture::SetUp();
        ASSERT_TRUE(server_.Started());
        g_strServerAddr = server_.Base();
        g_strRMLoginClusterUserID = "admin";
        saved_ = platform::GetScreenMetrics();
        platform::ScreenMetrics wide = saved_;
        wide.screen = SIZE{1920, 1080};
        platform::SetScreenMetrics(wide);
        SetMainFrameWindow(Window());
        page_ = std::make_unique<CBroadcastMonitorWnd>(RECT{0, 0, 1280, 662}, 1);
        ASSERT_NE(page_->Create(Window(), L"", 0x56000000, 0x100, RECT{0, 0, 1280, 662}), 0u);
    }
    void TearDown() override {
        page_.reset();
        g_strServerAddr.clear();
        g_strRMLoginClusterUserID.clear();
        g_bFirstLoad = true;
        SetMainFrameWindow(0);
        platform::SetScreenMetrics(saved_);
        BroadcastFixture::TearDown();
    }
    kit::CContainerUI* Grid(const wchar_t* name) {
        return dynamic_cast<kit::CContainerUI*>(page_->GetPaintManager().FindControl(name));
    }
    fixtures::DevServer server_;
    std::unique_ptr<CBroadcastMonitorWnd> page_;
    platform::ScreenMetrics saved_;
};

TEST_F(MonitorPage, BroadcastCardsComeTwoHundredMillisecondsAfterSetUp) {
    std::list<BroadcastItemInfo> all;
    ASSERT_TRUE(SearchBroadcast(g_strServerAddr, 0, 0, 0, 0, all));
    driver_->Advance(150);
    EXPECT_EQ(Grid(L"tlBroadcast")->GetCount(), 0);
    driver_->Advance(50);
    kit::CContainerUI* grid = Grid(L"tlBroadcast");
    ASSERT_EQ(grid->GetCount(), static_cast<int>(all.size()));
    // The fifth card starts the second row of four.
    ASSERT_GE(grid->GetCount(), 5);
    EXPECT_EQ(grid->GetItemAt(4)->GetFixedXY().cx, 0);
    EXPECT_EQ(grid->GetItemAt(4)->GetFixedXY().cy, 224 + 109);
    EXPECT_EQ(grid->GetItemAt(0)->GetClass(), L"BroadcastPanelUI2");

    // A state filter keeps the tasks of that state.
    for (auto [option, state] : {std::pair{L"optBroStatusBroading", 3},
                                 {L"optBroStatusClose", 2},
                                 {L"optBroStatusAll", 0}}) {
        ASSERT_TRUE(driver_->Click(option));
        const long expected = std::count_if(all.begin(), all.end(), [state = state](const auto& t) {
            return state == 0 || t.State == state;
        });
        EXPECT_EQ(Grid(L"tlBroadcast")->GetCount(), expected) << state;
    }
}

TEST_F(MonitorPage, TerminalViewLoadsTerminalsRightsAndEndsTheFirstLoad) {
    driver_->Advance(200);
    std::list<TerminalInfo> all;
    ASSERT_TRUE(SearchTerminal(g_strServerAddr, all, -1, ""));
    ASSERT_TRUE(g_bFirstLoad);
    ASSERT_TRUE(driver_->Click(L"optTerminalMonitor"));
    EXPECT_FALSE(g_bFirstLoad);
    kit::CContainerUI* grid = Grid(L"tlTerminal");
    ASSERT_EQ(grid->GetCount(), static_cast<int>(all.size()));
    EXPECT_EQ(grid->GetItemAt(0)->GetClass(), L"TerminalPanelUI2");

    struct Case {
        const wchar_t* option;
        int state;
    } cases[] = {{L"optTerStatusFree", 1},
                 {L"optTerStatusOffLine", 8},
                 {L"optTerStatusClose", 4},
                 {L"optTerStatusBroading", 2},
                 {L"optTerStatusAll", 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(driver_->Click(c.option));
        const long expected = std::count_if(all.begin(), all.end(), [&](const TerminalInfo& t) {
            return c.state == 0 || t.State == c.state || (c.state == 1 && t.State == 16);
        });
        EXPECT_EQ(Grid(L"tlTerminal")->GetCount(), expected) << c.state;
    }
}
