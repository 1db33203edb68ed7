// The editor's text rules on their own: inline-editor steps and bounds, slot texts, the
// slot seconds setting, the weekday summary, the class-bell last day, content types by
// extension and the keys the save sends.

#include <gtest/gtest.h>

#include "broadcast/editor/ClassHours.h"
#include "broadcast/editor/ContentKinds.h"
#include "broadcast/editor/SaveCollect.h"
#include "broadcast/editor/SlotRules.h"

// Calls the editor's rule functions directly, with no window or server, and compares what they
// return with literal values. Several tests walk a local table of cases, so a rule is pinned down
// by adding a row, and text streamed after an expectation tells which row failed. The tests share
// no state and may run in any order.
TEST(EditorRules, FieldStepsStayWithinTheirBounds) {
    struct Case {
        const wchar_t* text;
        // The result stays within 0 and max, both included. Text that is no number counts as 0: ""
        // stepped by 1 gives "01", and "x" stepped by -1 stays at "00".
        int step, max;
        const wchar_t* expected;
    } cases[] = {
        {L"23", 1, 23, L"23"},
        {L"22", 1, 23, L"23"},
        {L"00", -1, 59, L"00"},
        {L"5", 1, 59, L"06"},
        {L"59", 1, 59, L"59"},
        {L"10", -1, 23, L"09"},
        {L"", 1, 59, L"01"},
        {L"x", -1, 23, L"00"},
        // A typed value out of range is brought back into it first.
        {L"99", 1, 23, L"23"},
        {L"75", -1, 59, L"58"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepFieldText(c.text, c.step, c.max), c.expected) << c.text << " " << c.step;
}

TEST(EditorRules, SlotTextsAreTwoDigitPartsInRange) {
    EXPECT_EQ(SlotTextOf(L"8", L"0", L"8", L"45"), L"08:00~08:45");
    // An end earlier than its start is accepted here; the function checks the parts, not their
    // order.
    EXPECT_EQ(SlotTextOf(L"23", L"59", L"00", L"00"), L"23:59~00:00");
    // One bad part voids the whole text: hour 24, minute 60, an empty part and a three-digit part
    // each give an empty string.
    for (auto bad : {std::array<const wchar_t*, 4>{L"24", L"00", L"08", L"00"},
                     {L"08", L"60", L"09", L"00"},
                     {L"08", L"00", L"", L"00"},
                     {L"08", L"00", L"123", L"00"}})
        EXPECT_EQ(SlotTextOf(bad[0], bad[1], bad[2], bad[3]), L"") << bad[0] << bad[1] << bad[2];
}

TEST(EditorRules, SlotSecondsAreANumberInRangeOrTheDefault) {
    // A whole number is brought into 0 to 59, so 75 gives "59" and -3 gives "00". Anything else
    // gives "15", even digits with a letter after them or a space before them.
    struct Case {
        const wchar_t* setting;
        const char* seconds;
    } cases[] = {{L"30", "30"}, {L"75", "59"}, {L"", "15"},    {L"0", "00"},  {L"-3", "00"},
                 {L"7", "07"},  {L"59", "59"}, {L"abc", "15"}, {L"7x", "15"}, {L" 30", "15"}};
    for (const Case& c : cases) EXPECT_EQ(SlotSecondsText(c.setting), c.seconds) << c.setting;

    JobTimeInfo job;
    // The seconds count just when start and end are the same minute: 08:00~08:00 with "30" stops
    // at 08:00:30, while an end of 08:45 stops at 08:45:00.
    ASSERT_TRUE(JobTimeOfSlot(L"08:00~08:00", "30", job));
    EXPECT_EQ(job.BootTime, "08:00:00");
    EXPECT_EQ(job.StopTime, "08:00:30");
    ASSERT_TRUE(JobTimeOfSlot(L"08:00~08:45", "30", job));
    EXPECT_EQ(job.StopTime, "08:45:00");
    EXPECT_FALSE(JobTimeOfSlot(L"08:00~", "30", job));
}

TEST(EditorRules, WeekdaySummary) {
    // One digit per weekday, Monday first. A shorter string is allowed, and the days it lacks
    // count as not chosen.
    EXPECT_EQ(PeriodText("1111100"), L"(周一/周二/周三/周四/周五)");
    EXPECT_EQ(PeriodText("0000000"), L"()");
    EXPECT_EQ(PeriodText("0000001"), L"(周日)");
    EXPECT_EQ(PeriodText("1"), L"(周一)");
}

TEST(EditorRules, ClassBellLastDayIsAYearOnAndAlwaysExists) {
    struct Case {
        // 29 February 2024 has no counterpart in 2025 and falls back to the 28th. 28 February 2027
        // stays the 28th, although 2028 has a 29th.
        CalendarDay today, expected;
        const wchar_t* text;
    } cases[] = {
        {{2024, 3, 15}, {2025, 3, 15}, L"2025-03-15"},
        {{2024, 2, 29}, {2025, 2, 28}, L"2025-02-28"},
        {{2027, 2, 28}, {2028, 2, 28}, L"2028-02-28"},
        {{2026, 12, 5}, {2027, 12, 5}, L"2027-12-5"},
    };
    for (const Case& c : cases) {
        const CalendarDay got = BellEndDay(c.today);
        EXPECT_EQ(got.year, c.expected.year);
        EXPECT_EQ(got.month, c.expected.month);
        EXPECT_EQ(got.day, c.expected.day) << c.today.year << "-" << c.today.month;
        EXPECT_EQ(BellEndDayText(got), c.text);
    }
}

TEST(EditorRules, OnlyACalendarDayIsADay) {
    // Leap years follow the Gregorian rule: 2000 has a 29 February, 1900 has none. Years run from
    // 1601 to 9999, both included.
    const struct {
        CalendarDay day;
        bool isDay;
    } cases[] = {{{2024, 2, 29}, true},  {{2025, 2, 29}, false}, {{2000, 2, 29}, true},
                 {{1900, 2, 29}, false}, {{2026, 12, 31}, true}, {{2026, 4, 31}, false},
                 {{2026, 13, 1}, false}, {{2026, 0, 1}, false},  {{2026, 1, 0}, false},
                 {{0, 0, 0}, false},     {{1601, 1, 1}, true},   {{1600, 12, 31}, false},
                 {{9999, 12, 31}, true}, {{10000, 1, 1}, false}};
    for (const auto& c : cases) EXPECT_EQ(IsCalendarDay(c.day), c.isDay) << DayText(c.day);
}

TEST(EditorRules, ContentTypeByWholeExtensionWithoutCase) {
    // The extension must match as a whole, so ".mp", ".mp3x" and ".|mp3" give 0, and the last dot
    // decides: "a.mp3.txt" is 11.
    const std::pair<const wchar_t*, int> cases[] = {
        {L"a.mp3", 12},     {L"a.MP3", 12},      {L"a.Wav", 12},     {L"x.", 0},
        {L"noext", 0},      {L"a.mp3.txt", 11},  {L"a.txt.mp3", 12}, {L"a.mp", 0},
        {L"a.p", 0},        {L"b.MKV", 13},      {L"c.JPEG", 14},    {L"d.Pptx", 11},
        {L"e.ppt", 11},     {L"f.mp3x", 0},      {L"g.|mp3", 0},     {L".mp3", 12},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(ContentTypeOfExtension(ExtensionOf(name)), type) << name;
    EXPECT_EQ(ContentTypeOfExtension(L"mp3"), 0) << "an extension begins with its dot";
}

TEST(EditorRules, ContentTypeOfTheChosenFiles) {
    struct Case {
        // The type comes from the name after "___". Differing types give 99, while .mp3 and .wav
        // are both 12 and stay 12. With no known extension, or no files, the current type is kept.
        std::map<std::string, int> keys;
        int current, expected;
    } cases[] = {
        {{{"12___a.mp3", 1}, {"13___b.mp4", 1}}, 11, 99},
        {{{"12___a.mp3", 1}}, 11, 12},
        {{{"12___a.mp3", 1}, {"14___c.wav", 1}}, 11, 12},
        {{{"14___c.MP3", 1}}, 13, 12},
        {{{"15___d.mp3.txt", 1}}, 12, 11},
        {{{"16___x.", 1}}, 13, 13},
        {{{"1___notes.docx", 1}}, 12, 11},
        {{{"2___p.jpeg", 1}}, 12, 14},
        {{{"3___noext", 1}}, 15, 15},
        {{}, 15, 15},
    };
    for (const Case& c : cases) EXPECT_EQ(ContentTypeOfFileKeys(c.keys, c.current), c.expected);
}

TEST(EditorRules, TerminalAndFileKeysAsTheSaveSendsThem) {
    std::list<int> devices;
    std::vector<int> extends{42};
    // "7_2" and "nokey" go to neither list, and the 42 put into extends beforehand must be gone.
    // Devices come in the text order of their keys, so 12 stands before 5.
    SplitTerminalKeys({{L"5_0", 1}, {L"9_1", 1}, {L"7_2", 1}, {L"nokey", 1}, {L"12_10", 1}},
                      devices, extends);
    EXPECT_EQ(devices, (std::list<int>{12, 5}));
    EXPECT_EQ(extends, (std::vector<int>{9}));
    EXPECT_EQ(FileIdsOfKeys({{"12___a.mp3", 1}, {"", 1}, {"7___b_c.mp4", 1}, {"x", 1}}),
              (std::list<std::string>{"12", "7"}));
    // The first argument is the editor's mode, the second the level combo's index. Modes 0 and 2
    // have fixed levels; a task with nothing selected (-1) gets 50.
    EXPECT_EQ(SaveLevel(0, 2), 10);
    EXPECT_EQ(SaveLevel(2, 0), 50);
    EXPECT_EQ(SaveLevel(1, 0), 1);
    EXPECT_EQ(SaveLevel(1, 2), 110);
    EXPECT_EQ(SaveLevel(1, -1), 50);
}

TEST(EditorRules, DefaultClassHours) {
    const ScheduleHourInfoList hours = DefaultClassHours();
    // Asserted, not expected, because front() and back() below need a list that is not empty.
    ASSERT_EQ(hours.size(), 8u);
    EXPECT_EQ(hours.front().StartTime, "08:00");
    EXPECT_EQ(hours.front().StartStopTime, "08:01");
    EXPECT_EQ(hours.back().ClassHourID, 8);
    EXPECT_EQ(hours.back().EndStopTime, "17:41");
}
