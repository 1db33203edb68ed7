// The monitor page against the emulator: the broadcast cards 200 ms after set-up (whose
// load ends the first-load state), the terminal view's first load, the state filters, and
// today's queue from a card.

#include <algorithm>

#include "MonitorFixture.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "service/TerminalService.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

class MonitorPage : public MonitorFixture {
protected:
    void SetUp() override {
        MonitorFixture::SetUp();
        MakePage(RECT{0, 0, 1280, 662});
    }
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
    // The first shown view's load ends the program's start: later time-outs are told.
    ASSERT_TRUE(g_bFirstLoad);
    driver_->Advance(200);
    EXPECT_FALSE(g_bFirstLoad);
    std::list<TerminalInfo> all;
    ASSERT_TRUE(SearchTerminal(g_strServerAddr, all, -1, ""));
    ASSERT_TRUE(driver_->Click(L"optTerminalMonitor"));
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
