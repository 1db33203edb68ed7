// The broadcast editor window headless against the emulator: set-up by mode, the page-1
// checks, time slots, the class-bell preset, the form fill from records of every kind, the
// bodies that add and update send, and a save whose wait times out.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <gtest/gtest.h>

#include "CommonTools/StringConvert.h"
#include "EditorFixture.h"
#include "broadcast/editor/CTimesUI.h"
#include "broadcast/editor/ClassHours.h"
#include "broadcast/editor/EditorOpeners.h"
#include "broadcast/editor/SlotRules.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CDateTimeUI.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/WindowMessages.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/FaultRows.h"

namespace {

// Joins the text of each slot row with single spaces, for example "08:00~08:45 08:30~09:00". The
// list also holds the row with the add button, which is not a CTimesUI, so the cast gives null and
// the row is skipped. GetCount can therefore be one higher than the number of slots in this text.
// A list without slots gives an empty string.
std::wstring Slots(CAddBroadcastWndUI* e) {
    std::wstring all;
    for (int i = 0; i < e->SchedulePage().TimeList()->GetCount(); ++i)
        if (auto* row = dynamic_cast<CTimesUI*>(e->SchedulePage().TimeList()->GetItemAt(i)))
            all += (all.empty() ? L"" : L" ") + row->GetTimeText();
    return all;
}

// Reads ckWeek1 to ckWeek7 into seven characters, the first for ckWeek1, so "1010100" means boxes
// 1, 3 and 5. A box that the skin lacks reads as '0', just like an unchecked one, so a wrong
// control name shows up as a missing day and not as a crash.
std::string Weekdays(kit::CPaintManagerUI& pm) {
    std::string pattern;
    for (int i = 1; i <= 7; ++i) {
        auto* box = dynamic_cast<kit::CCheckBoxUI*>(pm.FindControl(L"ckWeek" + std::to_wstring(i)));
        pattern += box && box->GetCheck() ? '1' : '0';
    }
    return pattern;
}

}  // namespace

TEST_F(EditorTest, SetUpByMode) {
    struct Case {
        int mode;
        const wchar_t* title;
        int timeType;
        bool weekRowShown;
    } cases[] = {
        {0, L"发布紧急通知", 8, false}, {1, L"新建广播", 2, true}, {2, L"新建上下课铃声", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The class hours are a global list that outlives a test, and mode 2 builds its rows from
        // it. Emptying it keeps hours left by another test out of this window.
        if (c.mode == 2) g_listScheduleHours.clear();
        CAddBroadcastWndUI* e = Open(c.mode);
        EXPECT_EQ(driver_->Find(L"labWndName")->GetText(), c.title);
        EXPECT_EQ(e->SchedulePage().TimeType(), c.timeType);
        EXPECT_EQ(driver_->IsVisible(L"hlWeek"), c.weekRowShown);
        EXPECT_EQ(driver_->IsVisible(L"hlPlayModeAndLevel"), c.mode != 0);
        EXPECT_EQ(e->Step(), 0);
        EXPECT_EQ(dynamic_cast<kit::CTabLayoutUI*>(e->GetPaintManager().FindControl(L"tabStep"))->GetCurSel(), 0);
        EXPECT_EQ(e->ContentPage().FileType(), 11);
        EXPECT_EQ(e->SchedulePage().SwitchingTime(), 0);
        // The content type is already 11 here, but ShownFileType still reads -1 while the window
        // stands on page 1. The two values are separate and must not be taken for each other.
        EXPECT_EQ(e->ContentPage().ShownFileType(), -1);
        EXPECT_EQ(e->ContentPage().FileAreaHeight(), 400);
        // Closing saves nothing.
        ASSERT_TRUE(driver_->Click(L"btnCancel"));
        // The result tells how the window ended: 2 when it is cancelled or closed, 1 after a save.
        // The openers hand the same values to their callers.
        EXPECT_EQ(e->Result(), 2);
        driver_->Pump();
    }
    EXPECT_TRUE(RequestsTo("/api/broadcast/add").empty());
}

// Each refused row breaks one rule and meets the others, so its code can come from that rule
// alone. The pairs mark the borders: a bell passes without a weekday where a task gets -4, and a
// one-time broadcast over two days gets -5 although no weekday is ticked, so the weekday rule does
// not apply to it. With emoji on both sides of a name, the message quotes only the first.
TEST_F(EditorTest, FirstPageChecks) {
    struct Case {
        const char* what;
        int mode;
        const wchar_t* name;
        int startDay, endDay;  // days of May 2024
        bool slot;
        bool oneTime;
        const char* weekdays;
        int code;
        const wchar_t* message;
    } cases[] = {
        {"no name", 1, L"", 1, 1, true, false, "1000000", -1, L"广播名称不能为空！"},
        {"an emoji inside the name", 1, L"晨读🎵音乐", 1, 1, true, false, "1000000", -1,
         L"广播名称中的“🎵”无法保存，请修改后重试。"},
        {"emoji around the name", 1, L"🎉运动会🏃", 1, 1, true, false, "1000000", -1,
         L"广播名称中的“🎉”无法保存，请修改后重试。"},
        {"a name GBK holds", 1, L"Müller é 早操", 1, 1, true, false, "1000000", 0, nullptr},
        {"last day first", 1, L"早操", 2, 1, true, false, "1000000", -2,
         L"开始日期不能大于结束日期！"},
        {"no slot", 1, L"早操", 1, 3, false, false, "1000000", -3, L"请选择广播时段！"},
        {"task without weekday", 1, L"早操", 1, 3, true, false, "0000000", -4, L"请勾选周几！"},
        {"bell without weekday", 2, L"铃声", 1, 3, true, false, "0000000", 0, nullptr},
        {"one-time over two days", 1, L"早操", 1, 2, true, true, "0000000", -5,
         L"一次性广播只能选择同一天！"},
        {"one-time on one day", 1, L"早操", 2, 2, true, true, "0000000", 0, nullptr},
        {"weekly task", 1, L"早操", 1, 31, true, false, "1010100", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the bell case could start with preset rows in its list and would no longer
        // depend on the single slot added below.
        g_listScheduleHours.clear();
        CAddBroadcastWndUI* e = Open(c.mode);
        driver_->Find(L"editBroadName")->SetText(c.name);
        SetDay(L"dtStartDay", 2024, 5, c.startDay);
        SetDay(L"dtEndDay", 2024, 5, c.endDay);
        if (c.slot) AddSlot(L"08", L"00", L"08", L"45");
        if (c.oneTime) {
            ASSERT_TRUE(driver_->Click(L"optAsNoCycle"));
        }
        // Writes all seven boxes, also the unticked ones, so that the outcome does not depend on
        // what the editor ticks when it opens. Character i of the string goes to box i + 1.
        for (int i = 0; i < 7; ++i)
            dynamic_cast<kit::CCheckBoxUI*>(driver_->Find(L"ckWeek" + std::to_wstring(i + 1)))
                ->SetCheck(c.weekdays[i] == '1');
        driver_->Find(L"editSwitchTime")->SetText(L"12");
        // Drops whatever the set-up steps reported, so the comparison below sees only the messages
        // of this one check.
        boxes_.Clear();
        EXPECT_EQ(e->SchedulePage().Check(), c.code);
        if (c.message) {
            EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{c.message});
            EXPECT_EQ(driver_->Find(L"editBroadName")->GetText(), c.name) << "kept as typed";
        } else {
            EXPECT_TRUE(boxes_.All().empty());
            // The day is expected with two digits: startDay 2 must read back as "2024-05-02", the
            // form in which records keep their dates.
            EXPECT_EQ(e->SchedulePage().StartDay(), "2024-05-" + std::string(c.startDay < 10 ? "0" : "") +
                                            std::to_string(c.startDay));
            EXPECT_EQ(e->SchedulePage().SwitchingTime(), 12);
            // For a one-time broadcast the ticked weekdays play no part, so its pattern is left
            // uncompared.
            if (!c.oneTime) {
                EXPECT_EQ(e->SchedulePage().Pattern(), c.weekdays);
            }
        }
        // A refused check keeps page 1; a passed one lets "btnSecondStep" on.
        ASSERT_TRUE(driver_->Click(L"btnSecondStep"));
        EXPECT_EQ(e->Step(), c.code == 0 ? 1 : 0);
        // The window was not closed by a button here, so it is destroyed by hand before the next
        // case opens its own. From this point e dangles and must not be used.
        editor_.reset();
        driver_->Pump();
    }
}

// Covers the life of the slot editing row: the up and down buttons, cancel, confirm with its
// refusals, the height of the list as rows are added, and deletion. The slots accepted on the way
// stay in the list, so later expectations build on earlier steps and the order matters.
TEST_F(EditorTest, TimeSlotsStepConfirmAndRefuse) {
    CAddBroadcastWndUI* e = Open(1);
    ASSERT_TRUE(driver_->Click(L"btnAddTime"));
    // The add button hides while an editing row is open, so a second row cannot be started from
    // it. Cancelling or confirming brings it back.
    EXPECT_FALSE(driver_->IsVisible(L"btnAddTime"));
    struct Step {
        const wchar_t* button;
        const wchar_t* edit;
        const wchar_t* before;
        // The buttons stop at the ends of the range and do not wrap: hours stay within 00 to 23
        // and minutes within 00 to 59. A changed value is written with two digits, so "8" goes up
        // to "09" and "1" goes down to "00".
        const wchar_t* after;
    } steps[] = {{L"btnStartHoursUp", L"EdStartHours", L"23", L"23"},
                 {L"btnStartHoursUp", L"EdStartHours", L"8", L"09"},
                 {L"btnStartHoursDown", L"EdStartHours", L"00", L"00"},
                 {L"btnStartMinutesUp", L"EdStartMinutes", L"5", L"06"},
                 {L"btnStartMinutesDown", L"EdStartMinutes", L"59", L"58"},
                 {L"btnEndHoursUp", L"EdEndHours", L"22", L"23"},
                 {L"btnEndHoursDown", L"EdEndHours", L"1", L"00"},
                 {L"btnEndMinutesUp", L"EdEndMinutes", L"59", L"59"},
                 {L"btnEndMinutesDown", L"EdEndMinutes", L"00", L"00"}};
    for (const Step& s : steps) {
        driver_->Find(s.edit)->SetText(s.before);
        ASSERT_TRUE(driver_->Click(s.button));
        EXPECT_EQ(driver_->Find(s.edit)->GetText(), s.after) << s.button << " on " << s.before;
    }
    ASSERT_TRUE(driver_->Click(L"btnEditTimeCancel"));
    EXPECT_TRUE(driver_->IsVisible(L"btnAddTime"));
    // Only the row with the add button is left, so the cancelled editing row added no slot.
    EXPECT_EQ(e->SchedulePage().TimeList()->GetCount(), 1);

    struct Slot {
        const wchar_t *sh, *sm, *eh, *em;
        // The first slot is typed as 8:0 and the second as 08:00, yet the second counts as a
        // repeat, so slots are compared by their time and not as typed. Only an equal slot is
        // refused: 08:30~09:00 overlaps 08:00~08:45 and is accepted. An end equal to the start is
        // refused too. 24:00~25:00 runs in the right order, so only the range rule can refuse it.
        const wchar_t* refusal;
    } slots[] = {{L"8", L"0", L"8", L"45", nullptr},
                 {L"08", L"00", L"08", L"45", L"时间重复"},
                 {L"08", L"00", L"08", L"00", L"结束时间必须大于开始时间"},
                 {L"09", L"00", L"08", L"59", L"结束时间必须大于开始时间"},
                 {L"24", L"00", L"25", L"00", L"请输入正确的时间！"},
                 {L"08", L"30", L"09", L"00", nullptr}};
    for (const Slot& s : slots) {
        boxes_.Clear();
        AddSlot(s.sh, s.sm, s.eh, s.em);
        if (s.refusal)
            EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{s.refusal});
        else
            EXPECT_TRUE(boxes_.All().empty());
        // The editing row goes away after a refusal as well as after a success. A refused slot is
        // dropped, not kept open for correction, and the next one starts with a new row.
        EXPECT_EQ(driver_->Find(L"EdStartHours"), nullptr) << "the editor row stays";
        EXPECT_TRUE(driver_->IsVisible(L"btnAddTime"));
    }
    EXPECT_EQ(Slots(e), L"08:00~08:45 08:30~09:00");
    // The add row stays last, so new slots are put in front of it. It is a plain layout, which is
    // why Slots passes over it.
    EXPECT_EQ(e->SchedulePage().TimeList()->GetItemAt(e->SchedulePage().TimeList()->GetCount() - 1)->GetClass(),
              L"HorizontalLayout");

    // Three to a line, 61 pixels each: the add row counts.
    EXPECT_EQ(driver_->Find(L"hlTime")->GetFixedHeight(), 61);
    AddSlot(L"10", L"00", L"10", L"45");
    // Three slots and the add row make four rows, which need a second line: 2 * 61 = 122. Six rows
    // still fit on two lines, and the seventh opens a third, 183.
    EXPECT_EQ(driver_->Find(L"hlTime")->GetFixedHeight(), 122);
    AddSlot(L"11", L"00", L"11", L"45");
    AddSlot(L"12", L"00", L"12", L"45");
    EXPECT_EQ(e->SchedulePage().TimeList()->GetCount(), 6);
    EXPECT_EQ(driver_->Find(L"hlTime")->GetFixedHeight(), 122);
    AddSlot(L"13", L"00", L"13", L"45");
    EXPECT_EQ(driver_->Find(L"hlTime")->GetFixedHeight(), 183);
    EXPECT_EQ(driver_->Find(L"labBroadTime")->GetAttribute(L"textpadding"), L"0,-12,0,0");

    // A slot's own delete button removes it.
    kit::CControlUI* second = e->SchedulePage().TimeList()->GetItemAt(1);
    // The notification is built by hand because the button to press is the one that belongs to row
    // 1, here 08:30~09:00. The list is read only after pumping, so it does not matter whether the
    // row goes at once or through the queue.
    kit::TNotifyUI click;
    click.sType = L"click";
    click.pSender = dynamic_cast<CTimesUI*>(second)->m_pBtnDelete;
    e->Notify(click);
    driver_->Pump();
    EXPECT_EQ(Slots(e), L"08:00~08:45 10:00~10:45 11:00~11:45 12:00~12:45 13:00~13:45");
}

TEST_F(EditorTest, ClassBellPreset) {
    UseDefaultClassHours();
    UseDefaultClassHours();
    ASSERT_EQ(g_listScheduleHours.size(), 8u) << "the defaults replace, never add";
    CAddBroadcastWndUI* e = Open(2);
    kit::CPaintManagerUI& pm = e->GetPaintManager();
    // Eight class hours give two bells each, one at the start and one at the end, so 16 slots and
    // the add row make 17. At three to a line that is six lines, the height expected below.
    ASSERT_EQ(e->SchedulePage().TimeList()->GetCount(), 17);
    const std::wstring slots = Slots(e);
    // One slot text has 11 characters, so 23 characters are the first two slots with the space
    // between them: the start and end bells of the first hour, each one minute long. The last 11
    // characters are the final bell.
    EXPECT_EQ(slots.substr(0, 23), L"08:00~08:01 08:45~08:46");
    EXPECT_EQ(slots.substr(slots.size() - 11), L"17:40~17:41");
    EXPECT_EQ(pm.FindControl(L"hlTime")->GetFixedHeight(), 61 * 6);
    EXPECT_EQ(dynamic_cast<kit::CComboUI*>(pm.FindControl(L"comboLevel"))->GetCurSel(), 1);
    EXPECT_EQ(Weekdays(pm), "1111101");
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // The expected day comes from the same BellEndDay rule applied to today's local date, so this
    // checks that the form takes over its result, not the rule itself. The tm fields need
    // adjusting because years count from 1900 and months from 0.
    const CalendarDay end = BellEndDay(CalendarDay{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday});
    auto* last = dynamic_cast<kit::CDateTimeUI*>(pm.FindControl(L"dtEndDay"));
    EXPECT_EQ(last->GetTime().year, end.year);
    EXPECT_EQ(last->GetTime().month, end.month);
    EXPECT_EQ(last->GetTime().day, end.day);
    EXPECT_EQ(last->GetText(), BellEndDayText(end));
    // A bell with no weekday passes the first page and collects its sixteen slots.
    driver_->Find(L"editBroadName")->SetText(L"上下课铃");
    ASSERT_EQ(e->SchedulePage().Check(), 0);
    EXPECT_EQ(e->SchedulePage().JobTimes().size(), 16u);
    // The form holds hours and minutes only; the seconds are added when the check collects the
    // slots, so 08:46 becomes "08:46:00".
    EXPECT_EQ(e->SchedulePage().JobTimes()[1].StopTime, "08:46:00");
    editor_.reset();
    driver_->Pump();

    // A class hour without a bell end gives a row that the check does not collect.
    ScheduleHourInfo odd;
    odd.StartTime = "07:30";
    odd.EndTime = "07:40";
    odd.EndStopTime = "07:41";
    g_listScheduleHours = {odd};
    e = Open(2);
    EXPECT_EQ(Slots(e), L"07:30~ 07:40~07:41");
    driver_->Find(L"editBroadName")->SetText(L"铃");
    // The incomplete row does not make the check fail. It is left out, so the bell at 07:40 moves
    // up to index 0 of the collected times.
    ASSERT_EQ(e->SchedulePage().Check(), 0);
    ASSERT_EQ(e->SchedulePage().JobTimes().size(), 1u);
    EXPECT_EQ(e->SchedulePage().JobTimes()[0].BootTime, "07:40:00");
}

TEST_F(EditorTest, FillFormFromRecordsOfEveryKind) {
    BroadcastInfo notice;
    notice.ID = 3;
    notice.Name = CommonTools::WStringToString(L"紧急疏散");
    notice.Type = 11;
    notice.PLevel = 10;
    notice.StartDay = "2024-05-01";
    notice.EndDay = "2024-05-01";
    notice.Pattern = 8;
    // Both times lie in the same minute. The list shows no seconds, so the row reads 09:00~09:00.
    notice.JobTimes = {{"09:00:00", "09:00:15"}};
    notice.Volume = 80;

    BroadcastInfo task;
    task.ID = 4;
    task.Name = "task";
    task.Type = 12;
    task.PLevel = 110;
    task.PlayMode = 4;
    task.StartDay = "2024-03-01";
    task.EndDay = "2024-06-30";
    task.Pattern = 2;
    task.SelectDay = "1111100";
    task.JobTimes = {{"08:00:00", "08:40:00"},
                     {"09:00:00", "09:40:00"},
                     {"10:00:00", "10:40:00"},
                     {"11:00:00", "11:40:00"}};
    task.SwitchingTime = 7;
    MusicInfo music;
    music.ID = "21";
    music.Name = "bgm.mp3";
    task.Musics = {music};

    // Copied from the audio task, so the dates and slots not set again below are the same. With no
    // day set in SelectDay, the detail skin shows "()" as its period.
    BroadcastInfo rich = task;
    rich.Type = 15;
    rich.PLevel = 50;
    rich.PlayMode = 2;
    rich.Title = "T";
    rich.Content = "<b>x</b>";
    rich.Pattern = 2;
    rich.SelectDay = "0000000";
    rich.Musics.clear();

    // Holds values the form has no entry for. The level and play mode boxes fall back to index 1
    // and the time type to 2, while the type 42 is kept as the record's own. SelectDay still names
    // five days from the copy, but with this Pattern none is ticked.
    BroadcastInfo odd = task;
    odd.Type = 42;
    odd.PLevel = 7;
    odd.PlayMode = 9;
    odd.Pattern = 5;

    struct Case {
        const char* what;
        int mode;
        const BroadcastInfo* record;
        bool detail;
        const wchar_t* title;
        const wchar_t* type;   // detail skin
        const wchar_t* level;  // detail skin
        // A null text, or a slot height of 0, means that the row does not compare that value. The
        // indexes of -1 belong to detail rows, where the combo boxes are not looked at.
        int levelIndex;        // editing skin
        int playModeIndex;
        const wchar_t* slots;
        int slotHeight;
        const wchar_t* period;
        const wchar_t* weekdays;
        int timeType;
        int recordType;
    } cases[] = {
        {"notice", 0, &notice, false, L"编辑紧急通知", nullptr, nullptr, 1, 1, L"09:00~09:00", 61,
         nullptr, L"0000000", 8, 11},
        {"task", 1, &task, false, L"编辑广播", nullptr, nullptr, 2, 2,
         L"08:00~08:40 09:00~09:40 10:00~10:40 11:00~11:40", 122, nullptr, L"1111100", 2, 12},
        {"task detail", 1, &task, true, L"编辑广播", L"音频广播", L"高级", -1, -1,
         L"08:00~08:40 09:00~09:40 10:00~10:40 11:00~11:40", 122, L"(周一/周二/周三/周四/周五)",
         nullptr, 2, 12},
        {"rich detail", 1, &rich, true, L"编辑广播", L"富文本广播", L"中级", -1, -1, nullptr, 0,
         L"()", nullptr, 2, 15},
        {"unknown values", 1, &odd, false, L"编辑广播", nullptr, nullptr, 1, 1, nullptr, 0, nullptr,
         L"0000000", 2, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAddBroadcastWndUI* e = Open(c.mode, *c.record, c.detail, true);
        kit::CPaintManagerUI& pm = e->GetPaintManager();
        EXPECT_EQ(e->Record().editState, 1);
        EXPECT_EQ(pm.FindControl(L"labWndName")->GetText(), c.title);
        EXPECT_EQ(e->Record().recordType, c.recordType);
        // The two skins name their controls differently: the detail skin shows labels where the
        // editing skin has input fields. A lookup has to use the name of the skin in use.
        const wchar_t* nameField = c.detail ? L"labBroadName" : L"editBroadName";
        EXPECT_EQ(pm.FindControl(nameField)->GetText(),
                  CommonTools::StringToWString(c.record->Name));
        if (c.type) {
            EXPECT_EQ(pm.FindControl(L"labBroadType")->GetText(), c.type);
        }
        if (c.level) {
            EXPECT_EQ(pm.FindControl(L"labBroadLevel")->GetText(), c.level);
        }
        if (!c.detail) {
            EXPECT_EQ(dynamic_cast<kit::CComboUI*>(pm.FindControl(L"comboLevel"))->GetCurSel(),
                      c.levelIndex);
            EXPECT_EQ(dynamic_cast<kit::CComboUI*>(pm.FindControl(L"comboPlayMode"))->GetCurSel(),
                      c.playModeIndex);
            auto* start = dynamic_cast<kit::CDateTimeUI*>(pm.FindControl(L"dtStartDay"));
            // Starting from zero makes a date that cannot be parsed fail the comparisons below.
            // "2024-03-01" gives 2024, 3 and 1.
            int y = 0, m = 0, d = 0;
            std::sscanf(c.record->StartDay.c_str(), "%d-%d-%d", &y, &m, &d);
            EXPECT_EQ(start->GetTime().year, y);
            EXPECT_EQ(start->GetTime().month, m);
            EXPECT_EQ(start->GetTime().day, d);
            EXPECT_EQ(pm.FindControl(L"editSwitchTime")->GetText(),
                      std::to_wstring(c.record->SwitchingTime));
            EXPECT_EQ(CommonTools::StringToWString(Weekdays(pm)), c.weekdays);
            EXPECT_EQ(pm.FindControl(L"editMusic")->GetText(),
                      c.record->Musics.empty() ? L"" : L"bgm.mp3");
        } else {
            EXPECT_EQ(pm.FindControl(L"labStartDay")->GetText(),
                      CommonTools::StringToWString(c.record->StartDay));
            EXPECT_EQ(pm.FindControl(L"labPeriod")->GetText(), c.period);
            EXPECT_EQ(pm.FindControl(L"labIsPeriod")->GetText(), L"按周循环");
            EXPECT_EQ(pm.FindControl(L"RichContent")->GetText(),
                      CommonTools::StringToWString(c.record->Content));
        }
        EXPECT_EQ(e->ContentPage().Musics().size(), c.record->Musics.size());
        if (c.slots) {
            EXPECT_EQ(Slots(e), c.slots);
        }
        if (c.slotHeight) {
            EXPECT_EQ(pm.FindControl(L"hlTime")->GetFixedHeight(), c.slotHeight);
        }
        EXPECT_EQ(e->SchedulePage().TimeType(), c.timeType);
        EXPECT_EQ(pm.FindControl(L"labVolume")->GetText(), std::to_wstring(c.record->Volume));
        editor_.reset();
        driver_->Pump();
    }
}

// The configured seconds apply to a slot that starts and ends in the same minute; the slot from
// 10:00 to 10:30 keeps its end. Numbers are limited to 0 to 59, so 75 gives 59 and -3 gives 0. An
// empty value, a word or a missing file gives 15 seconds, which is also what the record holds.
TEST_F(EditorTest, OneMinuteSlotsEndAtTheConfiguredSeconds) {
    BroadcastInfo notice;
    notice.Name = "n";
    notice.Pattern = 8;
    notice.StartDay = notice.EndDay = "2024-05-01";
    notice.JobTimes = {{"09:00:00", "09:00:15"}, {"10:00:00", "10:30:00"}};
    struct Case {
        const char* setting;  // nullptr: no BasicSet.ini
        const char* stop;
    } cases[] = {{"30", "09:00:30"}, {"75", "09:00:59"}, {"", "09:00:15"},    {nullptr, "09:00:15"},
                 {"-3", "09:00:00"}, {"7", "09:00:07"},  {"soon", "09:00:15"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(none)");
        // The setting must be in place before the editor opens and collects its times. Earlier
        // cases leave a file behind, so the case without one has to delete it.
        if (c.setting)
            WriteSeconds(c.setting);
        else
            std::remove((home_ + "/BasicSet.ini").c_str());
        CAddBroadcastWndUI* e = Open(0, notice, false, true);
        ASSERT_EQ(e->SchedulePage().Check(), 0);
        ASSERT_EQ(e->SchedulePage().JobTimes().size(), 2u);
        // The list shows the record's slots in their order.
        EXPECT_EQ(e->SchedulePage().JobTimes()[0].BootTime, "09:00:00");
        EXPECT_EQ(e->SchedulePage().JobTimes()[0].StopTime, c.stop);
        EXPECT_EQ(e->SchedulePage().JobTimes()[1].StopTime, "10:30:00");
        editor_.reset();
        driver_->Pump();
    }
}

// The openers return only when their window has closed. What is to be done in the window is
// therefore queued first, as one answer for each editor that will open, and runs while the opener
// waits.
TEST_F(EditorTest, OpenersRunTheEditorModally) {
    // A new task saved through the wizard; a class bell closed; a notice refused.
    editorAnswers_.push_back([this](HWND hwnd) {
        auto* e = dynamic_cast<CAddBroadcastWndUI*>(kit::WindowImplBase::FromHandle(hwnd));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->GetWindowText(), L"新建广播");
        EXPECT_EQ(e->Record().mode, 1);
        e->GetPaintManager().FindControl(L"editBroadName")->SetText(L"开门广播");
        ASSERT_TRUE(driver_->Click(L"btnAddTime"));
        e->GetPaintManager().FindControl(L"EdEndMinutes")->SetText(L"30");
        ASSERT_TRUE(driver_->Click(L"btnEditTimeOK"));
        dynamic_cast<kit::CCheckBoxUI*>(e->GetPaintManager().FindControl(L"ckWeek1"))
            ->SetCheck(true);
        // The check has to pass before the save because it collects the days and slots from the
        // form. The two Choose calls then supply a file and a terminal directly, without walking
        // through pages 2 and 3.
        ASSERT_EQ(e->SchedulePage().Check(), 0);
        e->ContentPage().ChooseFile("12___a.mp3");
        e->TerminalPage().Choose(L"5_0");
        e->SaveBroadcast();
    });
    EXPECT_EQ(OpenNewBroadcast(frame_->GetHWND(), 1), 1);
    // The return value alone shows only how the window ended, so the task is also looked up on the
    // server by its name.
    std::list<BroadcastItemInfo> all;
    ASSERT_TRUE(SearchBroadcast(server_.Base(), 0, 0, 0, 0, all));
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const BroadcastItemInfo& b) {
        return b.Name == CommonTools::WStringToString(L"开门广播");
    }));

    // The second round shows that opening a bell again does not pile up class hours. Were the
    // defaults appended, the list would hold 16 hours and the window 33 rows instead of 17.
    for (int round = 0; round < 2; ++round) {
        editorAnswers_.push_back([this](HWND hwnd) {
            auto* e = dynamic_cast<CAddBroadcastWndUI*>(kit::WindowImplBase::FromHandle(hwnd));
            EXPECT_EQ(e->SchedulePage().TimeList()->GetCount(), 17);
            ASSERT_TRUE(driver_->Click(L"btnClose"));
        });
        EXPECT_EQ(OpenNewBroadcast(frame_->GetHWND(), 2), 2);
        EXPECT_EQ(g_listScheduleHours.size(), 8u);
    }
    EXPECT_STREQ(NewBroadcastFailureText(0), L"添加紧急通知失败！");
    EXPECT_STREQ(NewBroadcastFailureText(1), L"添加广播任务失败！");
    EXPECT_STREQ(NewBroadcastFailureText(2), L"添加上下课铃声任务失败！");
}

TEST_F(EditorTest, EditOpenerFillsFromTheDetailOrTellsItFailed) {
    BroadcastInfo seeded;
    ASSERT_TRUE(GetBroadDetailByBroadId(server_.Base(), 1, seeded));
    editorAnswers_.push_back([this, seeded](HWND hwnd) {
        auto* e = dynamic_cast<CAddBroadcastWndUI*>(kit::WindowImplBase::FromHandle(hwnd));
        EXPECT_EQ(e->Record().editState, 1);
        EXPECT_EQ(e->Record().info.ID, 1);
        EXPECT_EQ(e->GetPaintManager().FindControl(L"editBroadName")->GetText(),
                  CommonTools::StringToWString(seeded.Name));
        ASSERT_TRUE(driver_->Click(L"btnCancel"));
    });
    // 2 means that the editor was shown and cancelled. The calls below return 0, which means that
    // no editor came up at all.
    EXPECT_EQ(OpenBroadcastForEdit(frame_->GetHWND(), 1), 2);

    // No such task: a message, and no editor with an empty record.
    boxes_.Clear();
    EXPECT_EQ(OpenBroadcastForEdit(frame_->GetHWND(), 424242), 0);
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"获取广播详情失败！"});
    ASSERT_TRUE(server_.SetFault("/api/broadcast/detail", fixtures::LostAfter()));
    boxes_.Clear();
    EXPECT_EQ(OpenBroadcastDetail(frame_->GetHWND(), 1), 0);
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"获取广播详情失败！"});

    // A detail that did not come in time: one box, the opener's, with the cause.
    g_bFirstLoad = false;  // the loading window would speak now
    ASSERT_TRUE(
        server_.SetFault("/api/broadcast/detail", fixtures::MakeFault(fixtures::Fault::Hang)));
    onLoading_ = [this](HWND) {
        onLoading_ = nullptr;
        // The opener blocks while it waits for the reply, so the clock has to be moved from inside
        // that wait. Posting the step to the loop when the loading window appears does this, and
        // the 20 seconds then let the hanging request time out.
        platform::PostToLoop([this] { driver_->Advance(20000); });
    };
    boxes_.Clear();
    EXPECT_EQ(OpenBroadcastForEdit(frame_->GetHWND(), 1), 0);
    // This flag is global, so it is set back before later tests run.
    g_bFirstLoad = true;
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"获取广播详情失败！\n服务器未应答（超时）"});
}

// Walks one editor through the file and rich text views of page 2. Page 1 is first filled with
// just enough to pass its check: a name, one slot and one weekday.
TEST_F(EditorTest, ContentSwitchesBetweenFilesAndRichText) {
    CAddBroadcastWndUI* e = Open(1);
    kit::CPaintManagerUI& pm = e->GetPaintManager();
    driver_->Find(L"editBroadName")->SetText(L"内容");
    AddSlot(L"08", L"00", L"08", L"30");
    dynamic_cast<kit::CCheckBoxUI*>(pm.FindControl(L"ckWeek2"))->SetCheck(true);
    ASSERT_TRUE(driver_->Click(L"btnSecondStep"));
    ASSERT_EQ(e->Step(), 1);
    auto* use = dynamic_cast<kit::CTabLayoutUI*>(pm.FindControl(L"tabUse"));
    EXPECT_EQ(use->GetCurSel(), 0);
    EXPECT_EQ(pm.FindControl(L"ctrTest")->GetFixedHeight(), 400);

    // The web editor is left empty.
    ASSERT_TRUE(server_.SetFault(
        "/editor/editor.html",
        fixtures::Reply(
            "<html><body><div class=\"text-elem\" contenteditable=\"true\"></div></body></html>",
            "text/html; charset=utf-8")));
    ASSERT_TRUE(driver_->Click(L"optUseRich"));
    EXPECT_TRUE(e->ContentPage().UsesRich());
    EXPECT_EQ(e->ContentPage().FileType(), 15);
    EXPECT_EQ(use->GetCurSel(), 1);
    // The file area shrinks to a single pixel while rich text is in use, and its full height of
    // 400 comes back with the file view.
    EXPECT_EQ(pm.FindControl(L"ctrTest")->GetFixedHeight(), 1);
    EXPECT_TRUE(pm.FindControl(L"editHeadTitle")->IsVisible());
    // The editor waits a few seconds of real time for the page's text; a page still loading
    // on a busy machine would be refused as late, not as empty. So the browser's first
    // answer, which comes after its load, is awaited before the step.
    CCefBrowserUI* cef = e->ContentPage().RichBrowser();
    ASSERT_NE(cef, nullptr) << "the skin holds no browser";
    ASSERT_TRUE(PumpUntil([&] { return cef->HasBrowser(); }));
    // Asks for the page text once before the real step. The class name text-elem stands in the
    // page's markup, so finding it proves that the page has loaded even though it holds no text.
    cef->GetPageText();
    ASSERT_TRUE(
        PumpUntil([&] { return cef->m_strPageText.find(L"text-elem") != std::wstring::npos; }));
    driver_->Pump();  // its note to the editor too, or it would end the step's own wait
    // Emptied so that finding the marker again after the click can only come from the step's own
    // reading, not from the request above.
    cef->m_strPageText.clear();
    // Rich text without a text is refused on the way to page 3.
    boxes_.Clear();
    ASSERT_TRUE(driver_->Click(L"btnThirdStep"));
    EXPECT_NE(cef->m_strPageText.find(L"text-elem"), std::wstring::npos)
        << "the step did not read the page";
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"自定义文本不能为空！"});
    EXPECT_EQ(e->Step(), 1);

    ASSERT_TRUE(driver_->Click(L"optUseFile"));
    EXPECT_FALSE(e->ContentPage().UsesRich());
    // Going back to files happens in two stages: the height is 394 right after the click, and once
    // 100 ms have passed the file tab is in front and the height is 400. Checks on the final state
    // have to come after the clock is moved.
    EXPECT_EQ(pm.FindControl(L"ctrTest")->GetFixedHeight(), 394);
    driver_->Advance(100);
    EXPECT_EQ(use->GetCurSel(), 0);
    EXPECT_EQ(pm.FindControl(L"ctrTest")->GetFixedHeight(), 400);
    boxes_.Clear();
    ASSERT_TRUE(driver_->Click(L"btnThirdStep"));
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"请选择广播文件！"});

    // Back to page 1 with no check; the page text message without text is swallowed.
    ASSERT_TRUE(driver_->Click(L"btnFirstStep"));
    EXPECT_EQ(e->Step(), 0);
    EXPECT_EQ(e->SendMessage(WM_RICHTEXT_READY, 0x69A, 0), -1);
}

TEST_F(EditorTest, ChangingTheContentTypeEmptiesTheChosenFiles) {
    CAddBroadcastWndUI* e = Open(1);
    driver_->Find(L"editBroadName")->SetText(L"类型");
    AddSlot(L"08", L"00", L"08", L"30");
    dynamic_cast<kit::CCheckBoxUI*>(driver_->Find(L"ckWeek3"))->SetCheck(true);
    ASSERT_TRUE(driver_->Click(L"btnSecondStep"));  // fetches the page's own files first
    // Opening page 2 has already fetched files. Clearing the log lets the counts at the end cover
    // the five selections alone.
    ASSERT_TRUE(server_.ClearLog());
    e->ContentPage().ChooseFile("12___a.mp3");
    // The label is set by hand to a value other than 0, so that the first change of type has
    // something to reset.
    driver_->Find(L"labSelFileCount")->SetText(L"1");
    struct Case {
        int index, type;
    } cases[] = {{2, 12}, {1, 13}, {3, 14}, {4, 99}, {0, 11}};
    for (const Case& c : cases) {
        ASSERT_TRUE(driver_->SelectItem(L"comboFileType", c.index));
        EXPECT_EQ(e->ContentPage().FileType(), c.type);
        EXPECT_TRUE(e->ContentPage().ChosenFiles().empty());
        EXPECT_EQ(driver_->Find(L"labSelFileCount")->GetText(), L"0");
    }
    // Four typed fetches and one of every file, each under the loading window.
    EXPECT_EQ(RequestsTo("/api/resource/typefiles").size(), 4u);
    // Five selections lead to five requests in all, so no choice is answered from a list fetched
    // earlier.
    EXPECT_EQ(RequestsTo("/api/resource/filesByfolder").size(), 1u);
    EXPECT_FALSE(e->ContentPage().Files().empty());
}
