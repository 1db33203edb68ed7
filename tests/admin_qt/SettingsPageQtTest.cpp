// The settings page drawn by the real backend: the basic-settings tab as the emulator fills
// it, on a large and on a small screen, and the area and terminal tabs. Each grab is checked
// where a user reads it: the selected tab, the location in its combos, the switches on, the
// folder inside its field, the server's time, the save button, the cards and their counts.

#include <QCursor>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <list>
#include <tuple>

#include "AdminGrabChecks.h"
#include "CommonTools/StringConvert.h"
#include "QtTestSupport.h"
#include "admin/CSystemSettingWnd.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/AreaService.h"
#include "service/LoginGlobals.h"
#include "service/ManageService.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

using namespace admin_qt_test;
using namespace kitqt_test;

namespace {

void CopyCityList(const std::string& home) {
    std::filesystem::create_directories(home);
    std::filesystem::copy_file(
        std::string(std::getenv("PELIMOR_SOURCE_DIR")) + "/admin/city_ASCII.json",
        home + "/city_ASCII.json", std::filesystem::copy_options::overwrite_existing);
}

// The program logged in to the emulator's demo school as its administrator.
void LogInTo(const fixtures::DevServer& server) {
    CopyCityList(std::getenv("PELIMOR_HOME"));
    g_strServerAddr = server.Base();
    g_strRMLoginClusterUserID = "admin";
    g_strSchoolID = "S-DEMO-01";
    g_nUserClass = 2;
    g_bFirstLoad = false;
}

// A screen of cx by cy with a 40-pixel task bar, and the page below the frame's 58-pixel head.
void ShowPageOn(CSystemSettingWnd& page, int cx, int cy) {
    platform::ScreenMetrics metrics;
    metrics.screen = {cx, cy};
    metrics.workArea = {0, 0, cx, cy - 40};
    platform::SetScreenMetrics(metrics);
    page.Create(0, L"Pelimor-设置", kit::WS_POPUP, 0, 0, 0, cx, cy - 98);
    page.ShowWindow(true, false);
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
        // The pointer rests below the window: the grabs show the page as nobody hovers it (a
        // hovered card shows its lighter head and its tool bar).
        QCursor::setPos(2, 1020);
        ASSERT_TRUE(WaitFor([&] { return page.Clock().IsRunning(); }));
        // The server's time shown by the clock's first tick.
        ASSERT_TRUE(WaitFor([&] {
            kit::CControlUI* time = page.GetPaintManager().FindControl(L"labSystemTime");
            return time && time->GetText().find(L"年") != std::wstring::npos;
        }));
        Settle();
        auto* province =
            dynamic_cast<kit::CComboUI*>(page.GetPaintManager().FindControl(L"combo_Province"));
        ASSERT_NE(province, nullptr);
        EXPECT_EQ(province->GetText(), L"北京市");
        kit::CPaintManagerUI& pm = page.GetPaintManager();
        {
            const QImage shot = Grab(page.GetHWND(), s.name);
            ASSERT_FALSE(shot.isNull());
            EXPECT_EQ(shot.width(), s.cx);
            ExpectSelectedTab(shot, pm, L"optBasicSetting");
            // The weather's place, each part in its combo left of the arrow.
            for (const wchar_t* combo : {L"combo_Province", L"combo_City", L"combo_Area"})
                EXPECT_GT(
                    PixelsNear(shot, RectOf(Named(pm, combo)).adjusted(0, 0, -28, 0), kText, 50),
                    30)
                    << platform::WideToUtf8(combo);
            // Both switches on (blue), as the emulator has them, and said so beside them.
            for (const wchar_t* box : {L"cbOpenFullScreen", L"cbTimmingOnScreen"})
                EXPECT_GT(PixelsNear(shot, RectOf(Named(pm, box)), kBlue, 20), 200)
                    << platform::WideToUtf8(box);
            EXPECT_EQ(Named(pm, L"labDisplayFullScreenStatus")->GetText(), L"已开启全屏");
            EXPECT_TRUE(Named(pm, L"hlTime")->IsVisible());
            // The recording folder's long path stays inside its field.
            ExpectValue(shot, Named(pm, L"editMediaSavedPath"), QColor(0x5a, 0x64, 0x74));
            ExpectValue(shot, Named(pm, L"labSystemTime"), QColor(0x1f, 0x3b, 0x64));
            EXPECT_NE(Named(pm, L"labSystemTime")->GetText().find(L"年"), std::wstring::npos);
            // The save button: blue with its white text.
            const QRect save = RectOf(Named(pm, L"btnSaveSet"));
            EXPECT_GT(PixelsNear(shot, save, kBlue, 30), save.width() * save.height() / 2);
            EXPECT_GT(PixelsNear(shot, save, kWhite, 40), 40);
        }
        // The area tab with its cards.
        auto* areas = dynamic_cast<kit::COptionUI*>(pm.FindControl(L"optAreaManager"));
        ASSERT_NE(areas, nullptr);
        areas->Selected(true);
        Settle();
        {
            const QImage shot = Grab(page.GetHWND(), std::string("areas-") + (s.name + 15));
            ASSERT_FALSE(shot.isNull());
            ExpectSelectedTab(shot, pm, L"optAreaManager");
            EXPECT_EQ(ExpectCardHeads(
                          shot, dynamic_cast<kit::CContainerUI*>(Named(pm, L"tlAreaManager"))),
                      4);
            EXPECT_EQ(Named(pm, L"labRecordCount")->GetText(), L"4");
            EXPECT_GT(PixelsNear(shot, RectOf(Named(pm, L"labRecordCount")), kBlue, 40), 10);
        }
        auto* terminals = dynamic_cast<kit::COptionUI*>(pm.FindControl(L"optTerminalManager"));
        ASSERT_NE(terminals, nullptr);
        terminals->Selected(true);
        Settle();
        {
            const QImage shot = Grab(page.GetHWND(), std::string("terminals-") + (s.name + 15));
            ASSERT_FALSE(shot.isNull());
            ExpectSelectedTab(shot, pm, L"optTerminalManager");
            EXPECT_GE(ExpectCardHeads(
                          shot, dynamic_cast<kit::CContainerUI*>(Named(pm, L"tlTerminalManager"))),
                      s.cx > 1366 ? 24 : 8);
            EXPECT_EQ(Named(pm, L"labTerminalNum")->GetText(), L"40");
            EXPECT_GT(PixelsNear(shot, RectOf(Named(pm, L"labTerminalNum")), kBlue, 40), 10);
        }
        platform::DestroyWindow(page.GetHWND());
        RunUntilIdle();
    }
}

// More cards than either screen holds: 30 areas and the demo's 40 terminals. Each tab scrolls
// to its end, and there its last card is whole inside the tab, its head drawn.
TEST(SettingsPageOnScreen, AreaAndTerminalTabsScrollToTheirLastCard) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    LogInTo(server);
    std::list<AreaInfo> areas;
    ASSERT_TRUE(GetAreas(server.Base(), areas));
    for (int i = static_cast<int>(areas.size()); i < 30; ++i)
        ASSERT_GT(AddArea(server.Base(),
                          CommonTools::WStringToString(L"楼" + std::to_wstring(i + 1)),
                          CommonTools::WStringToString(L"校园"), 3, "S-DEMO-01", "admin", 0),
                  0);
    struct Size {
        int cx, cy;
        const char* name;
    } sizes[] = {{1920, 1080, "1920x1080"}, {1366, 768, "1366x768"}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.name);
        CSystemSettingWnd page(RECT{0, 0, s.cx, s.cy - 40 - 58});
        ShowPageOn(page, s.cx, s.cy);
        ASSERT_TRUE(WaitFor([&] { return page.Clock().IsRunning(); }));
        kit::CPaintManagerUI& pm = page.GetPaintManager();
        for (const auto& [option, list, count] :
             {std::tuple{L"optAreaManager", L"tlAreaManager", 30},
              std::tuple{L"optTerminalManager", L"tlTerminalManager", 40}}) {
            const std::string what = platform::WideToUtf8(list);
            SCOPED_TRACE(what);
            auto* o = dynamic_cast<kit::COptionUI*>(pm.FindControl(option));
            ASSERT_NE(o, nullptr);
            o->Selected(true);
            Settle();
            auto* cards = dynamic_cast<kit::CContainerUI*>(Named(pm, list));
            ASSERT_NE(cards, nullptr);
            ASSERT_EQ(cards->GetCount(), count);
            auto* view = dynamic_cast<kit::CContainerUI*>(cards->GetParent());
            ASSERT_NE(view, nullptr);
            EXPECT_GT(view->GetScrollRange().cy, 0) << "more cards than the tab holds";
            view->EndDown();
            RunUntilIdle();
            const QImage shot = Grab(page.GetHWND(), what + "-end-" + s.name);
            ASSERT_FALSE(shot.isNull());
            const QRect last = RectOf(cards->GetItemAt(count - 1));
            const QRect shown = RectOf(view);
            EXPECT_GE(last.top(), shown.top());
            EXPECT_LE(last.bottom(), shown.bottom()) << "the last card is cut";
            EXPECT_LE(shown.bottom(), shot.height());
            // Its head blue with the name in white.
            const QRect head(last.left() + 1, last.top() + 1, last.width() - 2, 36);
            EXPECT_GT(PixelsNear(shot, head, kBlue, 12), head.width() * head.height() / 2);
            EXPECT_GT(PixelsNear(shot, head, kWhite, 40), 40);
        }
        platform::DestroyWindow(page.GetHWND());
        RunUntilIdle();
    }
}

// Pixels of the yellow face of "😀": drawn from the colour emoji font, never by the page's
// blue, white or grey.
static int YellowPixels(const QImage& image, const QRect& area) {
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() > 120 && c.blue() < 110) ++n;
        }
    return n;
}

// Names that GBK cannot hold, drawn whole: an area's card head and an administrator's name
// and id on the rights tab show the emoji in colour and the text after it.
TEST(SettingsPageOnScreen, NamesGbkCannotHoldAreDrawnWhole) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    LogInTo(server);
    ASSERT_TRUE(UpdateAreaUtf8(server.Base(), "3", "新楼😀Ab", "东侧", 2, "admin", "S-DEMO-01", 1));
    UserRightInfo admin;
    admin.UserIdUtf8 = "t😀1";
    admin.Devices = {{101, ""}};
    ASSERT_TRUE(SaveUserAuth(server.Base(), admin, 1));
    CSystemSettingWnd page(RECT{0, 0, 1920, 1080 - 40 - 58});
    ShowPageOn(page, 1920, 1080);
    QCursor::setPos(2, 1020);
    ASSERT_TRUE(WaitFor([&] { return page.Clock().IsRunning(); }));
    kit::CPaintManagerUI& pm = page.GetPaintManager();

    auto* areas = dynamic_cast<kit::COptionUI*>(Named(pm, L"optAreaManager"));
    ASSERT_NE(areas, nullptr);
    areas->Selected(true);
    Settle();
    {
        const QImage shot = Grab(page.GetHWND(), "area-name-beyond-gbk");
        ASSERT_FALSE(shot.isNull());
        auto* card = dynamic_cast<kit::CContainerUI*>(Named(pm, L"AreaPanel_3"));
        ASSERT_NE(card, nullptr);
        kit::CControlUI* title = card->FindSubControl(L"labAreaName");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetText(), L"新楼😀Ab");
        EXPECT_GT(YellowPixels(shot, RectOf(title)), 40) << "the emoji in colour";
        EXPECT_GT(PixelsNear(shot, RectOf(title), kWhite, 40), 80) << "the text around it";
        // The other cards carry no emoji.
        auto* other = dynamic_cast<kit::CContainerUI*>(Named(pm, L"AreaPanel_2"));
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(YellowPixels(shot, RectOf(other->FindSubControl(L"labAreaName"))), 0);
    }
    auto* rights = dynamic_cast<kit::COptionUI*>(Named(pm, L"optRightManager"));
    ASSERT_NE(rights, nullptr);
    rights->Selected(true);
    Settle();
    {
        const QImage shot = Grab(page.GetHWND(), "administrator-beyond-gbk");
        ASSERT_FALSE(shot.isNull());
        auto* list = dynamic_cast<kit::CContainerUI*>(Named(pm, L"tlRightManager"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 3);
        auto* row = dynamic_cast<kit::CContainerUI*>(list->GetItemAt(1));  // admin, t😀1, zhangmin
        ASSERT_NE(row, nullptr);
        for (int cell : {2, 3}) {
            SCOPED_TRACE(cell);
            EXPECT_EQ(row->GetItemAt(cell)->GetText(), L"t😀1");
            EXPECT_GT(YellowPixels(shot, RectOf(row->GetItemAt(cell))), 40);
        }
        auto* plain = dynamic_cast<kit::CContainerUI*>(list->GetItemAt(2));
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(YellowPixels(shot, RectOf(plain->GetItemAt(2))), 0);
    }
    platform::DestroyWindow(page.GetHWND());
    RunUntilIdle();
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
