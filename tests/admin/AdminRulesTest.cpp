// The rules of the settings page that need no window: the server clock, the weather
// location's text, the small-screen layout, the timed switch-on default and the save plan.

#include <gtest/gtest.h>

#include "admin/BasicSettingsSave.h"
#include "admin/ServerClock.h"
#include "admin/SettingsLayout.h"
#include "admin/TimedScreen.h"
#include "admin/WeatherLocation.h"
#include "shell/dialogs/MessageBoxKind.h"

namespace {

ServerClock Clock(int y, int mo, int d, int h, int mi, int s) {
    return ServerClock{y, mo, d, h, mi, s};
}

// Compares the numbers themselves, so that the parser tests don't depend on the formatter.
bool SameClock(const ServerClock& a, const ServerClock& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

}  // namespace

// Each part must have its full width, so "9:07:02" is refused, and the seconds can't be left out.
// Slashes and a T are accepted as separators and a fraction after the seconds is dropped. Days are
// checked against the month and the year: February 29 passes in 2024 and fails in 2023.
TEST(ServerClockRules, ParsesTheServersTextAndRefusesOthers) {
    struct Case {
        const char* text;
        bool ok;
        ServerClock clock;
    } cases[] = {
        {"2024-03-05 09:07:02", true, Clock(2024, 3, 5, 9, 7, 2)},
        {"2024-03-05 09:07:02.123", true, Clock(2024, 3, 5, 9, 7, 2)},
        {"2024/12/31T23:59:59", true, Clock(2024, 12, 31, 23, 59, 59)},
        {"2024-02-29 00:00:00", true, Clock(2024, 2, 29, 0, 0, 0)},
        {"2023-02-29 00:00:00", false, {}},
        {"2024-13-01 00:00:00", false, {}},
        {"2024-03-05 24:00:00", false, {}},
        {"2024-03-05 09:60:00", false, {}},
        {"2024-03-05 9:07:02", false, {}},
        {"2024-03-05 09:07", false, {}},
        {"", false, {}},
        {"abcd-ef-gh ij:kl:mn", false, {}},
    };
    for (const Case& c : cases) {
        // A clock of ones shows that a refused text leaves the caller's clock untouched; zeros
        // could not be told from a cleared result.
        ServerClock clock = Clock(1, 1, 1, 1, 1, 1);
        EXPECT_EQ(ParseServerClock(c.text, clock), c.ok) << c.text;
        EXPECT_TRUE(SameClock(clock, c.ok ? c.clock : Clock(1, 1, 1, 1, 1, 1))) << c.text;
    }
}

// One tick adds one second and carries as far as needed, at the year's end through every field.
// The February rows cover the whole leap rule: 2024 divides by 4, 1900 by 100 but not by 400, and
// 2000 by 400, so 1900 goes straight to March 1.
TEST(ServerClockRules, TicksCarryIntoMinutesHoursDaysMonthsAndYears) {
    struct Case {
        ServerClock from;
        ServerClock to;
    } cases[] = {
        {Clock(2024, 3, 5, 9, 7, 2), Clock(2024, 3, 5, 9, 7, 3)},
        {Clock(2024, 3, 5, 9, 59, 59), Clock(2024, 3, 5, 10, 0, 0)},
        {Clock(2024, 3, 5, 23, 59, 59), Clock(2024, 3, 6, 0, 0, 0)},
        {Clock(2024, 4, 30, 23, 59, 59), Clock(2024, 5, 1, 0, 0, 0)},
        {Clock(2024, 1, 31, 23, 59, 59), Clock(2024, 2, 1, 0, 0, 0)},
        {Clock(2024, 2, 28, 23, 59, 59), Clock(2024, 2, 29, 0, 0, 0)},
        {Clock(2023, 2, 28, 23, 59, 59), Clock(2023, 3, 1, 0, 0, 0)},
        {Clock(1900, 2, 28, 23, 59, 59), Clock(1900, 3, 1, 0, 0, 0)},
        {Clock(2000, 2, 28, 23, 59, 59), Clock(2000, 2, 29, 0, 0, 0)},
        {Clock(2024, 12, 31, 23, 59, 59), Clock(2025, 1, 1, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        ServerClock clock = c.from;
        TickServerClock(clock);
        // Compared as text, so that a failure prints both times in readable form.
        EXPECT_EQ(FormatServerClock(clock), FormatServerClock(c.to))
            << "from " << c.from.year << "-" << c.from.month;
    }
}

// Month, day and time are padded to two digits, so 3 shows as 03.
TEST(ServerClockRules, FormatsWithLeadingZeros) {
    EXPECT_EQ(FormatServerClock(Clock(2024, 3, 5, 9, 7, 2)), L"2024年03月05日 09:07:02");
    EXPECT_EQ(FormatServerClock(Clock(2025, 12, 31, 23, 59, 59)), L"2025年12月31日 23:59:59");
}

// Empty parts are dropped, wherever the hyphens stand: "-a--b-" gives a and b. A text with nothing
// but hyphens gives an empty list, not a list of empty names.
TEST(WeatherLocationRules, SplitMergesRunsOfHyphens) {
    using Parts = std::vector<std::string>;
    EXPECT_EQ(SplitWeatherLocation("北京市-北京市-海淀区"), (Parts{"北京市", "北京市", "海淀区"}));
    EXPECT_EQ(SplitWeatherLocation("河北省--石家庄市"), (Parts{"河北省", "石家庄市"}));
    EXPECT_EQ(SplitWeatherLocation("-a--b-"), (Parts{"a", "b"}));
    EXPECT_EQ(SplitWeatherLocation(""), Parts{});
    EXPECT_EQ(SplitWeatherLocation("--"), Parts{});
}

TEST(WeatherLocationRules, ComposeSendsOnlyACompleteChoice) {
    struct Case {
        // The two numbers in a choice say how many cities and districts there were to choose from.
        // An empty name is accepted when its number is 0: P and C with no districts give "P-C",
        // but with 5 districts on offer the choice is unfinished and gives an empty text.
        LocationChoice choice;
        const wchar_t* text;
    } cases[] = {
        {{L"北京市", L"北京市", L"海淀区", 1, 16}, L"北京市-北京市-海淀区"},
        {{L"P", L"C", L"", 3, 0}, L"P-C"},  // a city without districts
        {{L"P", L"", L"", 0, 0}, L"P"},     // a province without cities
        {{L"", L"", L"", 0, 0}, L""},       // nothing loaded or chosen: never "--"
        {{L"P", L"", L"", 3, 0}, L""},
        {{L"P", L"C", L"", 3, 5}, L""},
    };
    for (const Case& c : cases) EXPECT_EQ(ComposeWeatherLocation(c.choice), c.text);
}

// The rows sit on both sides of the limits. A height of 900 still gets the small layout and 901
// doesn't; 800 hides the spacers and 801 doesn't. The screen of 1280x1024 is too tall for either
// limit, so its row depends on the width, which has values of its own.
TEST(SettingsLayoutRules, SmallScreensShrinkTheBasicSettings) {
    struct Case {
        SIZE screen;
        int ccEmpty0, ccEmpty2, hlBasicSet;
        bool hidden;
    } cases[] = {
        {{1920, 1080}, -1, -1, -1, false}, {{1366, 768}, 5, 20, 365, true},
        {{1600, 900}, 5, 20, 365, false},  {{1280, 1024}, 10, -1, 355, true},
        {{1367, 801}, 5, 20, 365, false},  {{1920, 800}, 5, 20, 365, true},
        {{1920, 901}, -1, -1, -1, false},
    };
    for (const Case& c : cases) {
        const SettingsLayout l = SettingsLayoutFor(c.screen);
        EXPECT_EQ(l.ccEmpty0, c.ccEmpty0) << c.screen.cx << "x" << c.screen.cy;
        EXPECT_EQ(l.ccEmpty2, c.ccEmpty2) << c.screen.cx << "x" << c.screen.cy;
        EXPECT_EQ(l.hlBasicSet, c.hlBasicSet) << c.screen.cx << "x" << c.screen.cy;
        EXPECT_EQ(l.hideSpacers, c.hidden) << c.screen.cx << "x" << c.screen.cy;
    }
}

// The stop is one hour after the start and wraps at midnight, so 23 gives 0. The minute is passed
// through unchanged.
TEST(TimedScreenRules, ProposesThisHourToTheNext) {
    EXPECT_EQ(TimedScreenDefaultFor(8, 15).stopHour, 9);
    EXPECT_EQ(TimedScreenDefaultFor(23, 59).stopHour, 0);
    EXPECT_EQ(TimedScreenDefaultFor(23, 59).startHour, 23);
    EXPECT_EQ(TimedScreenDefaultFor(0, 7).minute, 7);
}

// The input holds the location, then the wanted and the current full-screen state, then the wanted
// and the current timer. The location is sent whenever it isn't empty, the other two when wanted
// and current differ, and for the timer a change from 18:00 to 18:01 is enough.
TEST(BasicSaveRules, WhatIsSentAdoptedAndSaid) {
    const OnScreenInfo off{0, "", ""};
    const OnScreenInfo on{1, "07:30", "18:00"};
    // Also expected when nothing was changed, because the location is sent and accepted even then.
    const BasicSaveMessage ok{MSGBOX_NOTICE, L"保存设置成功！"};
    struct Case {
        const char* what;
        BasicSaveInput input;
        // False means the wait ran out. Nothing is adopted and nothing is said then, even though
        // the results hold no failure.
        bool inTime;
        // Empty braces count as success for each request, as "all changed" shows. A success for a
        // request that was not sent isn't adopted: with "weather fails" the timer result is true,
        // yet adoptOn stays false.
        BasicSaveResults results;
        BasicSaveRequests sent;
        bool adoptFull, adoptOn;
        std::vector<BasicSaveMessage> messages;
    } cases[] = {
        {"no change",
         {L"A-B-C", true, true, on, on},
         true,
         {},
         {true, false, false},
         false,
         false,
         {ok}},
        {"all changed",
         {L"A-B-C", true, false, on, off},
         true,
         {},
         {true, true, true},
         true,
         true,
         {ok}},
        {"weather fails, full screen on",
         {L"A-B-C", true, false, off, off},
         true,
         {false, true, true},
         {true, true, false},
         true,
         false,
         {{MSGBOX_OK, L"天气位置设置失败！"}}},
        {"full screen off fails",
         {L"A-B-C", false, true, off, off},
         true,
         {true, false, true},
         {true, true, false},
         false,
         false,
         {{MSGBOX_OK, L"关闭全屏失败！"}}},
        {"everything fails",
         {L"A-B-C", true, false, on, off},
         true,
         {false, false, false},
         {true, true, true},
         false,
         false,
         {{MSGBOX_OK, L"天气位置设置失败！"},
          {MSGBOX_OK, L"开启全屏失败！"},
          {MSGBOX_OK, L"定时设置失败！"}}},
        {"no location chosen",
         {L"", true, false, on, on},
         true,
         {},
         {false, true, false},
         true,
         false,
         {{MSGBOX_OK, kSaveNoLocationText}}},
        {"time-out",
         {L"A-B-C", true, false, on, off},
         false,
         {},
         {true, true, true},
         false,
         false,
         {}},  // the page reads the settings again and tells that the result is unknown
        {"timer times differ",
         {L"A", false, false, {1, "07:30", "18:01"}, on},
         true,
         {},
         {true, false, true},
         false,
         true,
         {ok}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BasicSaveRequests sent = PlanBasicSave(c.input);
        EXPECT_EQ(sent.weather, c.sent.weather);
        EXPECT_EQ(sent.fullScreen, c.sent.fullScreen);
        EXPECT_EQ(sent.onScreen, c.sent.onScreen);
        // Judged with the plan just made, as the two steps belong together: the plan tells which
        // results count.
        const BasicSaveOutcome out = JudgeBasicSave(c.input, sent, c.inTime, c.results);
        EXPECT_EQ(out.adoptFullScreen, c.adoptFull);
        EXPECT_EQ(out.adoptOnScreen, c.adoptOn);
        // Order and number count as well: weather first, then full screen, then the timer. The
        // success notice appears just when there is nothing else to tell, so a missing location
        // replaces it even if full screen was adopted.
        EXPECT_EQ(out.messages, c.messages);
    }
}
