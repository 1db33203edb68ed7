// The monitor page's terminal view drawn by the real backend on an X display: the demo seed
// on a large and a small screen, scrolled to its end, a checked card with its batch bar, and
// the area bar with more areas than fit, its menu open. Each grab is checked where a user
// reads it: the lit tab, the chosen area, each card's name inside the view, the last card
// after scrolling, the checked box, the batch bar's buttons, the menus' items.

#include <gtest/gtest.h>

#include "GrabChecks.h"
#include "QtTestSupport.h"
#include "broadcast/cards/CTerminalPanelUI2.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "kit/core/controls/CMenuUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/window/CMenuWnd.h"
#include "platform/loop/LoopApi.h"
#include "platform/screen/CursorPos.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"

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

const QColor kWhite(255, 255, 255);
const QColor kLit(0x2f, 0x7b, 0xe5);     // the shown view's tab, the chosen state filter
const QColor kChosen(0xe9, 0x90, 0x1f);  // the chosen area's text and bar
const QColor kTick(0x5a, 0xa8, 0xff);    // a ticked card box
const QColor kMenuBack(0x12, 0x32, 0x5f);

// The page's workers have returned and the loops have handled what they handed back.
bool Settle() {
    for (;;) {
        if (!WaitFor([] { return RunningBackgroundWork() == 0; })) return false;
        RunUntilIdle();
        if (RunningBackgroundWork() == 0) return true;
    }
}

// The page is on the screen with its broadcast view loaded (its first sub-page, shown by a
// timer after it opened): a view chosen now is not switched back.
bool Opened(CBroadcastMonitorWnd& page) {
    auto* grid =
        dynamic_cast<kit::CContainerUI*>(page.GetPaintManager().FindControl(L"tlBroadcast"));
    return WaitShown(page.GetHWND()) && grid && WaitFor([&] { return grid->GetCount() > 0; }) &&
           Settle();
}

kit::CControlUI* Named(CBroadcastMonitorWnd& page, const wchar_t* name) {
    kit::CControlUI* c = page.GetPaintManager().FindControl(name);
    EXPECT_NE(c, nullptr) << platform::WideToUtf8(name);
    return c;
}

// The terminal view's tab lit, the broadcast view's not; only `area` of the bar in orange.
void ExpectBar(const QImage& grab, CBroadcastMonitorWnd& page, const std::wstring& area) {
    const QRect shown = RectOf(Named(page, L"optTerminalMonitor"));
    const QRect other = RectOf(Named(page, L"optBroadcastMonitor"));
    EXPECT_TRUE(Near(grab.pixelColor(shown.left() + 4, shown.top() + 4), kLit, 12));
    EXPECT_FALSE(Near(grab.pixelColor(other.left() + 4, other.top() + 4), kLit, 40));
    auto* bar = dynamic_cast<kit::CContainerUI*>(Named(page, L"hlArea"));
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < bar->GetCount(); ++i) {
        kit::CControlUI* option = bar->GetItemAt(i);
        if (!option->IsVisible() || option->GetName().empty()) continue;
        EXPECT_EQ(PixelsNear(grab, RectOf(option), kChosen, 40) > 30, option->GetName() == area)
            << platform::WideToUtf8(option->GetName());
    }
}

// Each item of an open menu shows its text.
void ExpectMenuItems(const QImage& grab, kit::CMenuWnd& menu, int items) {
    kit::CMenuUI* list = menu.GetMenuUI();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), items);
    for (int i = 0; i < items; ++i)
        EXPECT_GT(Ink(grab, RectOf(list->GetItemAt(i)), kMenuBack, 40), 40) << "item " << i;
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
        ASSERT_TRUE(Opened(page));
        auto* tab = dynamic_cast<kit::COptionUI*>(
            page.GetPaintManager().FindControl(L"optTerminalMonitor"));
        ASSERT_NE(tab, nullptr);
        tab->Selected(true);
        ASSERT_TRUE(WaitFor([&] { return TerminalGrid(page)->GetCount() > 0; }));
        ASSERT_TRUE(Settle());
        {
            const QImage grab = Grab(page.GetHWND(), "terminals-" + s.name);
            ASSERT_FALSE(grab.isNull());
            ExpectBar(grab, page, L"optArea_0");
            EXPECT_GE(ExpectNamedCards(grab, TerminalGrid(page), L"labTerminalName"), 3);
        }
        // Scrolled to its end, the view shows the last card whole.
        auto* view = dynamic_cast<kit::CContainerUI*>(TerminalGrid(page)->GetParent());
        ASSERT_NE(view, nullptr);
        ASSERT_GT(view->GetScrollRange().cy, 0) << "forty terminals fit without scrolling?";
        view->EndDown();
        RunUntilIdle();
        {
            const QImage grab = Grab(page.GetHWND(), "terminals-end-" + s.name);
            ASSERT_FALSE(grab.isNull());
            EXPECT_GE(ExpectNamedCards(grab, TerminalGrid(page), L"labTerminalName"), 1);
            kit::CContainerUI* grid = TerminalGrid(page);
            kit::CControlUI* last = grid->GetItemAt(grid->GetCount() - 1);
            EXPECT_TRUE(RectOf(view).contains(RectOf(last))) << "the last card is not in sight";
        }
        view->HomeUp();
        RunUntilIdle();

        // Area 1, one card checked: the batch bar shows.
        auto* area =
            dynamic_cast<kit::COptionUI*>(page.GetPaintManager().FindControl(L"optArea_1"));
        ASSERT_NE(area, nullptr);
        area->Selected(true);
        ASSERT_TRUE(WaitFor([&] { return page.Areas().Filter() == 1; }));
        ASSERT_TRUE(Settle());
        auto* card = dynamic_cast<CTerminalPanelUI2*>(TerminalGrid(page)->GetItemAt(0));
        ASSERT_NE(card, nullptr);
        kit::CControlUI* box = card->FindSubControl(L"cbSelectTerminal");
        ASSERT_NE(box, nullptr);
        ClickAt(page.GetHWND(), CenterOf(box));
        EXPECT_TRUE(WaitFor([&] {
            return page.GetPaintManager().FindControl(L"HlBatchOperatorTerminate")->IsVisible();
        }));
        RunUntilIdle();
        {
            const QImage grab = Grab(page.GetHWND(), "terminals-area1-checked-" + s.name);
            ASSERT_FALSE(grab.isNull());
            ExpectBar(grab, page, L"optArea_1");
            EXPECT_GE(ExpectNamedCards(grab, TerminalGrid(page), L"labTerminalName"), 3);
            // The checked card's box shows its tick, the next card's does not (the box's
            // image is its left 20 pixels; the type icon follows).
            auto tickOf = [&](CTerminalPanelUI2* card) {
                const QRect r = RectOf(card->FindSubControl(L"cbSelectTerminal"));
                return PixelsNear(grab, QRect(r.left(), r.top(), 20, r.height()), kTick, 30);
            };
            EXPECT_GT(tickOf(card), 20);
            CTerminalPanelUI2* next = nullptr;
            for (int i = 1; !next && i < TerminalGrid(page)->GetCount(); ++i)
                if (TerminalGrid(page)->GetItemAt(i)->IsVisible())
                    next = dynamic_cast<CTerminalPanelUI2*>(TerminalGrid(page)->GetItemAt(i));
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(tickOf(next), 0);
            // The batch bar's buttons, each with its text.
            for (const wchar_t* name : {L"btnShoot", L"btnShutDown"}) {
                kit::CControlUI* button = Named(page, name);
                ASSERT_NE(button, nullptr);
                EXPECT_TRUE(button->IsVisible());
                EXPECT_GT(PixelsNear(grab, RectOf(button), kWhite, 60), 20)
                    << platform::WideToUtf8(name);
            }
        }
        SetMainFrameWindow(0);
        platform::DestroyWindow(page.GetHWND());
        RunUntilIdle();
    }
    g_strServerAddr.clear();
    g_strRMLoginClusterUserID.clear();
}

TEST(MonitorTerminalsOnScreen, MoreAreasThanTheBarHolds) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(server.SetFault("/api/broadcast/areas", fixtures::Reply(kSixAreas)));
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
    ASSERT_TRUE(Opened(page));
    dynamic_cast<kit::COptionUI*>(page.GetPaintManager().FindControl(L"optTerminalMonitor"))
        ->Selected(true);
    ASSERT_TRUE(WaitFor([&] { return TerminalGrid(page)->GetCount() > 0; }));
    ASSERT_TRUE(Settle());
    kit::CControlUI* more = page.GetPaintManager().FindControl(L"optAreaMore");
    ASSERT_NE(more, nullptr);
    platform::SetCursorPosSource([&] {
        const RECT& r = more->GetPos();
        return POINT{r.left, r.bottom};
    });
    ClickAt(page.GetHWND(), CenterOf(more));
    WaitFor([] { return !kit::CMenuWnd::OpenMenus().empty(); });
    ASSERT_EQ(kit::CMenuWnd::OpenMenus().size(), 1u);
    ASSERT_TRUE(WaitShown(kit::CMenuWnd::OpenMenus().front()->GetHWND()));
    {
        kit::CMenuWnd& menu = *kit::CMenuWnd::OpenMenus().front();
        const QImage grab = Grab(menu.GetHWND(), "more-areas-menu");
        ASSERT_FALSE(grab.isNull());
        ExpectMenuItems(grab, menu, 3);  // the three areas the bar has no room for
    }
    kit::CControlUI* item = kit::CMenuWnd::OpenMenus().front()->GetMenuUI()->GetItemAt(0);
    ClickAt(kit::CMenuWnd::OpenMenus().front()->GetHWND(), CenterOf(item));
    EXPECT_TRUE(WaitFor([&] { return page.Areas().Filter() == 4; }));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(kit::CMenuWnd::OpenMenus().empty());
    EXPECT_EQ(more->GetText(), L"操场");
    {
        const QImage grab = Grab(page.GetHWND(), "more-area-chosen-1366x768");
        ASSERT_FALSE(grab.isNull());
        ExpectBar(grab, page, L"optAreaMore");
        EXPECT_GE(ExpectNamedCards(grab, TerminalGrid(page), L"labTerminalName"), 3);
    }
    // The card menu, as its skin has it.
    kit::CMenuWnd* cardMenu = kit::CMenuWnd::CreateMenu(nullptr, L"MenuMoreOperation.xml",
                                                        POINT{400, 300}, &page.GetPaintManager());
    ASSERT_NE(cardMenu, nullptr);
    ASSERT_TRUE(WaitShown(cardMenu->GetHWND()));
    {
        const QImage grab = Grab(cardMenu->GetHWND(), "card-menu");
        ASSERT_FALSE(grab.isNull());
        ExpectMenuItems(grab, *cardMenu, 3);
    }
    kit::CMenuWnd::CloseAll();
    RunUntilIdle();
    platform::SetCursorPosSource(nullptr);
    SetMainFrameWindow(0);
    platform::DestroyWindow(page.GetHWND());
    RunUntilIdle();
    g_strServerAddr.clear();
    g_strRMLoginClusterUserID.clear();
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
