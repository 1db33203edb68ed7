// The settings page itself against the emulator: its layout per screen, who sees the rights
// tab and the deployment button, the first load, the server clock and the tab options.

#include <gtest/gtest.h>

#include "kit/core/layout/CTabLayoutUI.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/LoginGlobals.h"
#include "tests/admin/SettingsPageFixture.h"
#include "tests/fixtures/FaultRows.h"

namespace {

// Runs the settings page headless against the emulator and compares its named controls with
// expected values. Inputs such as the screen metrics, `g_nUserClass`, faults and canned replies
// are set first, because `OpenPage()` runs the first load before it returns. The controls, the
// request log and the noted message boxes are read afterwards. Tests with a case table open the
// page once per row on the same server, so they clear the log before counting requests.
class SettingsPage : public SettingsPageFixture {
protected:
    int Tab() {
        auto* tabs = dynamic_cast<kit::CTabLayoutUI*>(Control(L"tabPageSeting"));
        // A missing control, or one of another class, gives -2. No test here expects that value,
        // so a failed lookup shows up as a failed comparison and not as a null access.
        return tabs ? tabs->GetCurSel() : -2;
    }
    int Height(const wchar_t* name) {
        kit::CControlUI* c = Control(name);
        // This is the height the layout has set, which can be read even while the control is
        // hidden, as "ccEmpty2" is on 1366x768.
        return c ? c->GetFixedHeight() : -2;
    }
};

}  // namespace

TEST_F(SettingsPage, SmallScreensGetTheCompactLayout) {
    // Heights and spacers vary separately: 1366x768 and 1600x900 share 5, 20 and 365, yet only the
    // wider screen keeps its spacers. 1280x1024 hides them although it is taller than 1600x900.
    struct Case {
        SIZE screen;
        int ccEmpty0, ccEmpty2, hlBasicSet;
        bool spacers;  // "ccEmpty1" to "ccEmpty3" visible
    } cases[] = {
        {{1920, 1080}, 30, 40, 440, true},
        {{1366, 768}, 5, 20, 365, false},
        {{1600, 900}, 5, 20, 365, true},
        {{1280, 1024}, 10, 40, 355, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.cx) + "x" + std::to_string(c.screen.cy));
        platform::ScreenMetrics metrics;
        metrics.screen = c.screen;
        metrics.workArea = RECT{0, 0, c.screen.cx, c.screen.cy - 40};
        // The metrics have to be in place before the page is created, since its size and layout
        // are checked against them right after the load.
        platform::SetScreenMetrics(metrics);
        CSystemSettingWnd& page = OpenPage();
        EXPECT_EQ(RectWidth(page.GetWindowRect()), c.screen.cx);
        // The height follows the work area, not the screen: 1080 - 40 - 58 = 982 on the first row.
        EXPECT_EQ(RectHeight(page.GetWindowRect()), c.screen.cy - 40 - 58);
        EXPECT_EQ(Height(L"ccEmpty0"), c.ccEmpty0);
        EXPECT_EQ(Height(L"ccEmpty2"), c.ccEmpty2);
        EXPECT_EQ(Height(L"hlBasicSet"), c.hlBasicSet);
        for (const wchar_t* spacer : {L"ccEmpty1", L"ccEmpty2", L"ccEmpty3"})
            EXPECT_EQ(Visible(spacer), c.spacers);
        // Everything of the tab stays on the page.
        EXPECT_LE(driver_->Rect(L"btnSaveSet").bottom, RectHeight(page.GetWindowRect()));
        // The clock label must end inside "hlBasicSet", which is tightest on 1280x1024 with 355.
        EXPECT_LE(driver_->Rect(L"labSystemTime").bottom, driver_->Rect(L"hlBasicSet").bottom);
    }
}

TEST_F(SettingsPage, UserClassAndDeployCheckDecideWhatIsShown) {
    struct Case {
        const char* what;
        int userClass;
        const char* verifyBody;  // nullptr: the emulator's own answer (1)
        int verifyStatus;
        bool rights, deploy;
        size_t verifies;
    } cases[] = {
        {"class 1", 1, nullptr, 0, false, false, 0},
        {"class 2, deployment available", 2, nullptr, 0, true, true, 1},
        {"class 2, answer 0", 2, R"({"data":0})", 0, true, false, 1},
        {"class 2, answer -1", 2, R"({"data":-1})", 0, true, false, 1},
        {"class 2, unreadable answer", 2, "server error", 500, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one server, so a fault left from the row before would answer this one,
        // and its requests would be counted again.
        server_->ClearFaults();
        server_->ClearLog();
        // The first two rows have neither body nor status. They set no fault and get the
        // emulator's own answer.
        if (c.verifyBody || c.verifyStatus) {
            ASSERT_TRUE(server_->SetFault("/api/deploy/verify",
                                          c.verifyBody
                                              ? fixtures::StatusReply(c.verifyStatus, c.verifyBody)
                                              : fixtures::StatusOnly(c.verifyStatus)));
        }
        // Must precede `OpenPage()`: the class decides during the load whether the deployment
        // check is sent at all.
        g_nUserClass = c.userClass;
        OpenPage();
        EXPECT_EQ(Visible(L"optRightManager"), c.rights);
        EXPECT_EQ(Visible(L"labSysSep"), c.rights);
        EXPECT_EQ(Visible(L"btnDeploy"), c.deploy);
        EXPECT_EQ(page_->Deploy().IsAvailable(), c.deploy);
        // Class 1 expects 0 requests, so hiding the button after asking would not be enough.
        EXPECT_EQ(RequestsTo("/api/deploy/verify").size(), c.verifies);
    }
    // A refused or unreadable check only hides the button; even the 500 answer brings up no
    // message.
    EXPECT_TRUE(boxes_.All().empty());
}

TEST_F(SettingsPage, FirstLoadShowsTheServersSettings) {
    OpenPage();
    EXPECT_EQ(Tab(), 0);
    // Province, city and district of the stored "北京市-北京市-海淀区".
    EXPECT_EQ(Items(L"combo_Province"), 31);
    EXPECT_EQ(Text(L"combo_Province"), L"北京市");
    EXPECT_EQ(Items(L"combo_City"), 1);
    EXPECT_EQ(Text(L"combo_City"), L"北京市");
    EXPECT_EQ(Text(L"combo_Area"), L"海淀区");
    EXPECT_TRUE(Checked(L"cbOpenFullScreen"));
    EXPECT_EQ(Text(L"labDisplayFullScreenStatus"), L"已开启全屏");
    EXPECT_TRUE(Checked(L"cbTimmingOnScreen"));
    EXPECT_EQ(Text(L"labDisplayTimmingOnScreenStatus"), L"已开启定时开关");
    EXPECT_TRUE(Visible(L"hlTime"));
    EXPECT_FALSE(Visible(L"hlFill"));
    EXPECT_EQ(Items(L"comboStartTimeHour"), 24);
    EXPECT_EQ(Items(L"comboStopTimeMinu"), 60);
    EXPECT_EQ(Text(L"comboStartTimeHour") + L":" + Text(L"comboStartTimeMinu"), L"07:30");
    EXPECT_EQ(Text(L"comboStopTimeHour") + L":" + Text(L"comboStopTimeMinu"), L"18:00");
    EXPECT_EQ(Text(L"editAddr"), L"rtmp://127.0.0.1:1935/live");
    EXPECT_TRUE(page_->Clock().IsRunning());
    // The label is compared with the page's own clock put through the same formatter, so no
    // literal time is needed.
    EXPECT_EQ(Text(L"labSystemTime"), FormatServerClock(page_->Clock().Time()));
    // Deployment check, the areas, the settings, then the clock: each under the loading window.
    std::vector<std::string> order;
    for (const auto& r : server_->Requests()) order.push_back(PathOf(r.target));
    // The whole log is compared, so an extra, repeated or reordered request fails as well.
    EXPECT_EQ(order, (std::vector<std::string>{
                         "/api/deploy/verify", "/api/broadcast/areas", "/api/manage/smsaddr",
                         "/api/manage/GetWeatherAddr", "/api/manage/GetFullScreen",
                         "/api/manage/GetOnScreen", "/api/manage/getservertime"}));
    // Seven requests share four windows: one each for the check, the areas and the clock, and one
    // for the four settings.
    EXPECT_EQ(loadings_, 4);
    EXPECT_TRUE(boxes_.All().empty());
}

TEST_F(SettingsPage, TimedScreenOffShowsTheFiller) {
    ReplyWith("/api/manage/GetOnScreen", R"({"data":{"Config":0,"Start":"","End":""}})");
    OpenPage();
    EXPECT_FALSE(Checked(L"cbTimmingOnScreen"));
    EXPECT_EQ(Text(L"labDisplayTimmingOnScreenStatus"), L"已关闭定时开关");
    EXPECT_FALSE(Visible(L"hlTime"));
    EXPECT_TRUE(Visible(L"hlFill"));
    EXPECT_EQ(Items(L"comboStartTimeHour"), 24);
    // The hours are filled in even while the row is hidden, but the empty "Start" selects none of
    // them.
    EXPECT_EQ(Selected(L"comboStartTimeHour"), -1);
}

TEST_F(SettingsPage, ServerClockIsReadOnceAndCountedOn) {
    // The rows cross a leap day and a year's end: one second after 2024-02-28 23:59:59 is February
    // 29.
    struct Case {
        const char* body;
        std::vector<std::wstring> shown;  // at the load, then after each second
    } cases[] = {
        {R"({"data":"2024-03-05 09:07:02"})",
         {L"2024年03月05日 09:07:02", L"2024年03月05日 09:07:03"}},
        {R"({"data":"2024-02-28 23:59:59"})",
         {L"2024年02月28日 23:59:59", L"2024年02月29日 00:00:00"}},
        {R"({"data":"2023-12-31 23:59:58"})",
         {L"2023年12月31日 23:59:58", L"2023年12月31日 23:59:59", L"2024年01月01日 00:00:00"}},
        // Too short, empty or unreadable: no clock, and the place says so.
        {R"({"data":"2024-03-05 09:07"})", {L"获取服务器时间失败", L"获取服务器时间失败"}},
        {R"({"data":""})", {L"获取服务器时间失败", L"获取服务器时间失败"}},
        {R"(not json)", {L"获取服务器时间失败", L"获取服务器时间失败"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        server_->ClearLog();
        ReplyWith("/api/manage/getservertime", c.body);
        OpenPage();
        for (size_t i = 0; i < c.shown.size(); ++i) {
            // Entry 0 is the text right after the load; each later entry is read one second
            // further on.
            if (i) driver_->Advance(1000);
            EXPECT_EQ(Text(L"labSystemTime"), c.shown[i]) << i;
        }
        // One request after all the seconds shows that the page counts by itself, and that an
        // unreadable answer is not asked for again.
        EXPECT_EQ(RequestsTo("/api/manage/getservertime").size(), 1u);
    }
    EXPECT_TRUE(boxes_.All().empty());
}

TEST_F(SettingsPage, TheShownTabsOptionReloadsIt) {
    OpenPage();
    // Drops the requests of the first load, so the counts below come from the clicks alone: 1
    // after the first, 2 after the return to the tab.
    server_->ClearLog();
    EXPECT_TRUE(driver_->Click(L"optBasicSetting"));
    EXPECT_EQ(RequestsTo("/api/manage/GetWeatherAddr").size(), 1u);
    EXPECT_EQ(Tab(), 0);
    EXPECT_TRUE(driver_->Click(L"optAreaManager"));
    EXPECT_EQ(Tab(), 1);
    EXPECT_TRUE(driver_->Click(L"optTerminalManager"));
    EXPECT_EQ(Tab(), 2);
    EXPECT_TRUE(driver_->Click(L"optRightManager"));
    EXPECT_EQ(Tab(), 3);
    EXPECT_TRUE(driver_->Click(L"optBasicSetting"));
    EXPECT_EQ(Tab(), 0);
    EXPECT_EQ(RequestsTo("/api/manage/GetWeatherAddr").size(), 2u);
    // Reloading lists each city once and keeps the stored district.
    EXPECT_EQ(Items(L"combo_City"), 1);
    EXPECT_EQ(Text(L"combo_Area"), L"海淀区");
    // The clock was read once, at the first load.
    EXPECT_EQ(RequestsTo("/api/manage/getservertime").size(), 0u);
}
