// The area and terminal tabs, their dialogs, the device-deployment window and the
// deploy-one dialog drawn by the real backend against the emulator. Each grab is kept and
// checked at the pixels a user reads: the caption on its bar, the values in their fields, a
// fixed name greyed, the buttons in their colours, the selected tab, the last tile after
// scrolling.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "AdminGrabChecks.h"
#include "QtTestSupport.h"
#include "admin/CAddAreaWndUI.h"
#include "admin/CDeployManage.h"
#include "admin/CEditTerminalWndUI.h"
#include "admin/CSystemSettingWnd.h"
#include "admin/CTerminalDeploy.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/loop/LoopApi.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/strings/Utf8Wide.h"
#include "service/DeployService.h"
#include "service/LoginGlobals.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

using namespace admin_qt_test;
using namespace kitqt_test;

namespace {

// Draws the settings page, the dialogs and the deployment windows with the real backend and checks
// the pixels of each grab. The `Expect...` helpers mostly count pixels near a colour inside a
// control's rectangle, so they do not depend on the exact shape of the letters. `AdminOnScreen`
// prepares the emulator, the city list, the login globals and the screen size before a window is
// made. `Shoot` takes a dialog from showing to destroying; tests that need a window for more than
// one grab go through these steps themselves.
const QColor kFixedBack(0xf4, 0xf6, 0xfa);

using Check = std::function<void(const QImage&, kit::CPaintManagerUI&)>;

// The dialog's title in white on the blue caption bar, the bar blue beside it.
void ExpectCaption(const QImage& grab) {
    // The wide tolerance of 60 takes in the softened edges of the letters. A bar without a title
    // has no white in this strip and stays below the limit.
    EXPECT_GT(PixelsNear(grab, QRect(16, 8, 110, 24), kWhite, 60), 80) << "no title";
    EXPECT_TRUE(Near(grab.pixelColor(grab.width() - 80, 20), kBlue, 12));
}

// A value that cannot be changed looks so: grey text on a grey field, nothing dark.
void ExpectFixed(const QImage& grab, kit::CControlUI* field) {
    ExpectValue(grab, field, kGreyText);
    // Finding grey text is not enough, since dark text could stand beside it; no pixel near the
    // normal text colour may be left.
    EXPECT_EQ(PixelsNear(grab, RectOf(field), kText, 30), 0);
    // Sampled 10 pixels inside the right edge at mid-height, so the value must be short enough not
    // to reach that point.
    EXPECT_TRUE(Near(grab.pixelColor(RectOf(field).right() - 10, RectOf(field).center().y()),
                     kFixedBack, 4));
}

// OK blue with its white text, Cancel white with dark text.
void ExpectButtons(const QImage& grab, kit::CPaintManagerUI& pm) {
    kit::CControlUI* ok = Named(pm, L"btnOk");
    kit::CControlUI* cancel = Named(pm, L"btnCancel");
    // Stops this helper before `RectOf` is given a null control; the calling test itself goes on.
    ASSERT_TRUE(ok && cancel);
    const QRect okRect = RectOf(ok), cancelRect = RectOf(cancel);
    // The fill must cover more than half of the button, the rest being left to text and edges: a
    // button of 100 by 32 needs over 1600 blue pixels.
    EXPECT_GT(PixelsNear(grab, okRect, kBlue, 12), okRect.width() * okRect.height() / 2);
    EXPECT_GT(PixelsNear(grab, okRect, kWhite, 40), 30);
    EXPECT_GT(PixelsNear(grab, cancelRect, kWhite, 8),
              cancelRect.width() * cancelRect.height() / 2);
    EXPECT_GT(PixelsNear(grab, cancelRect, kText, 50), 30);
}

// Googletest builds a new fixture object for each test, so every test has its own emulator in
// `server_` and changes made there do not carry over. The globals and the home folder are shared
// by the whole process and are set again each time.
class AdminOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in `SetUp` keeps the test body from running without a server.
        ASSERT_TRUE(server_.Started());
        const std::string home = std::getenv("PELIMOR_HOME");
        std::filesystem::create_directories(home);
        // The home folder outlives a single test, so the file may be there already; without
        // `overwrite_existing` the second copy would throw.
        std::filesystem::copy_file(
            std::string(std::getenv("PELIMOR_SOURCE_DIR")) + "/admin/city_ASCII.json",
            home + "/city_ASCII.json", std::filesystem::copy_options::overwrite_existing);
        // The windows read the server and the user from these globals, so they are set before any
        // window is created.
        g_strServerAddr = server_.Base();
        g_strRMLoginClusterUserID = "admin";
        g_strSchoolID = "S-DEMO-01";
        g_nUserClass = 2;
        g_bFirstLoad = false;
        platform::ScreenMetrics metrics;
        metrics.screen = {1920, 1080};
        // The work area is 40 lower than the screen. The page in the tab test is 982 high, which
        // is 1040 - 58.
        metrics.workArea = {0, 0, 1920, 1040};
        platform::SetScreenMetrics(metrics);
    }
    // Shows a dialog without its modal loop, waits until it is shown and what it started is
    // done (`buildMs`: the timer it builds its content by), grabs it and checks the grab.
    void Shoot(kit::WindowImplBase& window, const std::string& name, const Check& check,
               int buildMs = 0) {
        window.CenterWindow();
        window.ShowWindow(true, false);
        EXPECT_TRUE(WaitShown(window.GetHWND())) << name;
        // A window that fills itself by a timer would otherwise be grabbed before its content
        // exists.
        if (buildMs > 0) RunPastTimer(buildMs);
        Settle();
        const QImage grab = Grab(window.GetHWND(), name);
        // Not fatal on purpose: after a failed grab the window still has to be destroyed below.
        EXPECT_FALSE(grab.isNull()) << name;
        if (!grab.isNull()) {
            SCOPED_TRACE(name);
            check(grab, window.GetPaintManager());
        }
        // The window object belongs to the caller and goes away after this call, so its window is
        // destroyed and the pending work run off while the object still exists.
        platform::DestroyWindow(window.GetHWND());
        RunUntilIdle();
    }
    fixtures::DevServer server_;
};

}  // namespace

TEST_F(AdminOnScreen, AreaAndTerminalTabs) {
    CSystemSettingWnd page(RECT{0, 0, 1920, 982});
    page.Create(0, L"Pelimor-设置", kit::WS_POPUP, 0, 0, 0, 1920, 982);
    page.ShowWindow(true, false);
    // The clock is the last thing the first load reads, so once it runs, the areas and settings
    // have been loaded as well.
    ASSERT_TRUE(WaitFor([&] { return page.Clock().IsRunning(); }));
    kit::CPaintManagerUI& pm = page.GetPaintManager();
    for (const auto& [option, name] : {std::pair{L"optAreaManager", "area-tab"},
                                       std::pair{L"optTerminalManager", "terminal-tab"}}) {
        SCOPED_TRACE(name);
        auto* o = dynamic_cast<kit::COptionUI*>(pm.FindControl(option));
        ASSERT_NE(o, nullptr);
        // Selects the option in code instead of by a click; the page is expected to switch its tab
        // just the same.
        o->Selected(true);
        Settle();
        const QImage grab = Grab(page.GetHWND(), name);
        ASSERT_FALSE(grab.isNull());
        ExpectSelectedTab(grab, pm, option);
        // Comparing with a `std::wstring` compares the text; two plain literals would be compared
        // by address.
        auto* cards = dynamic_cast<kit::CContainerUI*>(pm.FindControl(
            option == std::wstring(L"optAreaManager") ? L"tlAreaManager" : L"tlTerminalManager"));
        // The emulator has four areas, so four heads is the most the area tab can be asked for.
        EXPECT_GE(ExpectCardHeads(grab, cards), 4);
    }
    platform::DestroyWindow(page.GetHWND());
    RunUntilIdle();
}

TEST_F(AdminOnScreen, AreaAndTerminalDialogs) {
    CAddAreaWndUI add;
    add.Create(0, L"", kit::kDialogStyle, kit::kEdgeExStyle);
    Shoot(add, "area-dialog-add", [](const QImage& grab, kit::CPaintManagerUI& pm) {
        ExpectCaption(grab);
        ExpectValue(grab, Named(pm, L"editAddFloorNumber"), kText, 8);  // "1"
        ExpectButtons(grab, pm);
    });
    CAddAreaWndUI edit;
    edit.Create(0, L"", kit::kDialogStyle, kit::kEdgeExStyle);
    // Called after `Create` and before the window is shown, so the first grab already has the
    // values.
    edit.SetEditMode(1, L"图书馆", L"校园东侧", 5);
    Shoot(edit, "area-dialog-edit-fixed-name", [](const QImage& grab, kit::CPaintManagerUI& pm) {
        ExpectCaption(grab);
        ExpectFixed(grab, Named(pm, L"editAddAreaName"));
        ExpectValue(grab, Named(pm, L"editAddAreaAddr"), kText);
        ExpectValue(grab, Named(pm, L"editAddFloorNumber"), kText, 8);
        ExpectButtons(grab, pm);
    });
    CEditTerminalWndUI terminal(103, L"网络-03号终端", L"3层03室", 2, 0, 0);
    terminal.Create(0, L"", kit::kDialogStyle, kit::kEdgeExStyle);
    Shoot(terminal, "terminal-dialog", [](const QImage& grab, kit::CPaintManagerUI& pm) {
        ExpectCaption(grab);
        kit::CControlUI* name = Named(pm, L"editTerminalName");
        ExpectValue(grab, name, kText);
        // The counterpart of `ExpectFixed`: at the same spot a field that can be edited is white.
        EXPECT_TRUE(
            Near(grab.pixelColor(RectOf(name).right() - 10, RectOf(name).center().y()), kWhite, 4));
        ExpectValue(grab, Named(pm, L"editTerminalPosition"), kText);
        auto* type = dynamic_cast<kit::CComboUI*>(Named(pm, L"comboDeviceType"));
        ASSERT_NE(type, nullptr);
        // The text held by the combo and the pixels drawn are checked separately, since a combo
        // can hold a value without showing it.
        EXPECT_EQ(type->GetText(), L"IP网络端");
        // Leaves out the 28 pixels at the right end, so that nothing drawn there counts as text.
        EXPECT_GT(PixelsNear(grab, RectOf(type).adjusted(0, 0, -28, 0), kText, 50), 30);
        ExpectButtons(grab, pm);
    });
    // The same dialog with 1, 1, 1 in place of 2, 0, 0: the name turns grey and fixed, while the
    // position keeps its dark text.
    CEditTerminalWndUI locked(110, L"视频-10号终端", L"5层10室", 1, 1, 1);
    locked.Create(0, L"", kit::kDialogStyle, kit::kEdgeExStyle);
    Shoot(locked, "terminal-dialog-name-locked", [](const QImage& grab, kit::CPaintManagerUI& pm) {
        ExpectCaption(grab);
        ExpectFixed(grab, Named(pm, L"editTerminalName"));
        ExpectValue(grab, Named(pm, L"editTerminalPosition"), kText);
        ExpectButtons(grab, pm);
    });
}

TEST_F(AdminOnScreen, DeploymentWindowAndDeployDialog) {
    std::vector<DeployDeviceInfo> devices;
    ASSERT_TRUE(GetAllDeploy(server_.Base(), devices));
    // Seven tiles: three rows, one of them deployed.
    for (int i = 0; i < 4; ++i) {
        // Needs three devices from the server: copies of 0, 1, 2 and 0 again make seven. Each is
        // copied out first, because `push_back` may move the elements.
        DeployDeviceInfo extra = devices[i % 3];
        // The suffixes -0 to -3 keep the copies' `Uid` values distinct, even for the two made from
        // device 0.
        extra.Uid += "-" + std::to_string(i);
        // Among the copies only the second counts as deployed; an `ID` of 0 means not deployed.
        extra.ID = i == 1 ? 141 : 0;
        devices.push_back(extra);
    }
    // A tile's head is blue with its id in white, its button blue with white text.
    auto expectTile = [](const QImage& grab, kit::CControlUI* tile) {
        const QRect r = RectOf(tile);
        // Set in by 2 pixels on the left, right and top, so the tile's border does not count
        // towards the head.
        const QRect head(r.left() + 2, r.top() + 2, r.width() - 4, 45);
        EXPECT_GT(PixelsNear(grab, head, kBlue, 12), head.width() * head.height() / 2);
        EXPECT_GT(PixelsNear(grab, head, kWhite, 40), 40);
        auto* tiles = dynamic_cast<kit::CContainerUI*>(tile);
        // Searched within the tile, because the tiles of the grid share this button name.
        kit::CControlUI* button = tiles ? tiles->FindSubControl(L"btnDeployOrDelete") : nullptr;
        ASSERT_NE(button, nullptr);
        // Asks for ten full rows of blue: a button 80 wide needs more than 800 pixels.
        EXPECT_GT(PixelsNear(grab, RectOf(button), kBlue, 30), RectOf(button).width() * 10);
        EXPECT_GT(PixelsNear(grab, RectOf(button), kWhite, 40), 20);
    };
    CDeployManage window(devices);
    window.Create(0, L"", kit::kDialogStyle, kit::kEdgeExStyle);
    window.CenterWindow();
    window.ShowWindow(true, false);
    ASSERT_TRUE(WaitShown(window.GetHWND()));
    RunPastTimer(100);  // the grid is built by a timer
    Settle();
    kit::CPaintManagerUI& pm = window.GetPaintManager();
    auto* grid = dynamic_cast<kit::CContainerUI*>(pm.FindControl(L"DeployManager"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetCount(), 7);
    // The parent is what scrolls and clips, so the tiles' edges are measured against it and not
    // against the grid.
    auto* view = dynamic_cast<kit::CContainerUI*>(grid->GetParent());
    ASSERT_NE(view, nullptr);
    {
        SCOPED_TRACE("deploy-window");
        const QImage grab = Grab(window.GetHWND(), "deploy-window");
        ASSERT_FALSE(grab.isNull());
        ExpectCaption(grab);
        // Seven tiles in three rows means three to a row, so these six are the two rows that must
        // be fully drawn.
        for (int i = 0; i < 6; ++i) expectTile(grab, grid->GetItemAt(i));
        // The seventh is cut by the bottom of the view, and the scroll bar shows there is more.
        EXPECT_GT(RectOf(grid->GetItemAt(6)).bottom(), RectOf(view).bottom());
        EXPECT_GT(view->GetScrollRange().cy, 0);
    }
    view->EndDown();
    // The scrolled positions have to be laid out and painted before the next grab and before
    // `RectOf` reads them.
    RunUntilIdle();
    {
        SCOPED_TRACE("deploy-window-end");
        const QImage grab = Grab(window.GetHWND(), "deploy-window-end");
        ASSERT_FALSE(grab.isNull());
        kit::CControlUI* last = grid->GetItemAt(6);
        EXPECT_LE(RectOf(last).bottom(), RectOf(view).bottom()) << "the last tile is cut";
        // Both edges are checked, since scrolling too far would push the tile out at the top.
        EXPECT_GE(RectOf(last).top(), RectOf(view).top());
        expectTile(grab, last);
    }
    platform::DestroyWindow(window.GetHWND());
    RunUntilIdle();

    CDeployManage empty({});
    // The device list is empty either way, so this flag is what makes the window report a failure.
    // It is set before the timer builds the content.
    empty.SetLoadFailed(true);
    empty.Create(0, L"", kit::kDialogStyle, kit::kEdgeExStyle);
    Shoot(
        empty, "deploy-window-failed-list",
        [](const QImage& grab, kit::CPaintManagerUI& pm) {
            ExpectCaption(grab);
            kit::CControlUI* text = Named(pm, L"labDeployNoContent");
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->GetText(), L"获取设备列表失败！");
            EXPECT_GT(PixelsNear(grab, RectOf(text), kGreyText, 40), 60);
            // Nothing else stands in the view: no tile of a list that was not read.
            EXPECT_EQ(PixelsNear(grab, QRect(30, 200, 800, 380), kBlue, 40), 0);
        },
        100);
    CTerminalDeploy dialog(devices[0]);
    dialog.Create(0, L"", kit::kDialogStyle, kit::kEdgeExStyle);
    Shoot(dialog, "deploy-dialog", [](const QImage& grab, kit::CPaintManagerUI& pm) {
        ExpectCaption(grab);
        for (const wchar_t* name : {L"labUid", L"labIp", L"labTerminateName"})
            ExpectValue(grab, Named(pm, name), kText);
        auto* area = dynamic_cast<kit::CComboUI*>(Named(pm, L"comboArea"));
        ASSERT_NE(area, nullptr);
        // Only asks that some area is preselected, so the test does not depend on which one comes
        // first.
        EXPECT_FALSE(area->GetText().empty());
        EXPECT_GT(PixelsNear(grab, RectOf(area).adjusted(0, 0, -28, 0), kText, 50), 30);
        ExpectButtons(grab, pm);
    });
}

int main(int argc, char** argv) {
    // Qt's "xcb" platform draws through X11, so the run needs an X display, which may be a virtual
    // one. The backend must be up before any test creates a window.
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
