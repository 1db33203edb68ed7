// What the editor sends: the bodies of add and update for a notice, a task and a class bell,
// byte for byte as the emulator received them; the results 1 and 8; and a save whose wait
// timed out, after which "complete" updates the broadcast the server did create.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <gtest/gtest.h>

#include "CommonTools/CodePage.h"
#include "CommonTools/StringConvert.h"
#include "EditorFixture.h"
#include "broadcast/cards/CBroadcastPanelUI2.h"
#include "broadcast/editor/ClassHours.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "platform/loop/LoopApi.h"
#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "service/ResourceService.h"
#include "service/ServiceEnvelope.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/FaultRows.h"

namespace {

// What FillPage1 enters on the editor's first page.
struct Page1 {
    const wchar_t* name;
    // Year, month, day, with the month counted from 1.
    int startDay[3];
    int endDay[3];
    // Start hour, start minute, end hour, end minute. Class bells leave this empty, since their
    // times come from the class hours.
    std::vector<std::array<const wchar_t*, 4>> slots;
    const char* weekdays;  // nullptr: leave the boxes
    bool oneTime;
};

// A name as the JSON writer escapes it: \uXXXX for every character beyond ASCII.
std::string Escaped(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        char buf[16];  // room for any wchar_t
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out;
}

}  // namespace

// Drives the editor as a user would. A test calls Open, then FillPage1 for a new broadcast (an
// edit has its first page from the record), then Walk and Complete. Afterwards it reads the
// editor's result, the boxes shown, the request bodies and the server's own list.
class EditorSave : public EditorTest {
protected:
    // An ASSERT in this helper, as in Walk and Complete, ends the helper and not the test, which
    // goes on to its next line.
    void FillPage1(const Page1& p) {
        driver_->Find(L"editBroadName")->SetText(p.name);
        SetDay(L"dtStartDay", p.startDay[0], p.startDay[1], p.startDay[2]);
        SetDay(L"dtEndDay", p.endDay[0], p.endDay[1], p.endDay[2]);
        for (const auto& s : p.slots) AddSlot(s[0], s[1], s[2], s[3]);
        if (p.oneTime) {
            ASSERT_TRUE(driver_->Click(L"optAsNoCycle"));
        }
        // Boxes are set both ways, so a '0' also clears a box that was checked when the editor
        // opened. The string must have seven characters, the first for ckWeek1, which is Monday.
        if (p.weekdays)
            for (int i = 0; i < 7; ++i)
                dynamic_cast<kit::CCheckBoxUI*>(driver_->Find(L"ckWeek" + std::to_wstring(i + 1)))
                    ->SetCheck(p.weekdays[i] == '1');
    }
    // Pages 2 and 3 with the files and terminals chosen, up to "btnComplete".
    void Walk(const std::vector<std::string>& files, const std::vector<std::wstring>& terminals,
              const std::function<void()>& onContentPage = nullptr) {
        ASSERT_TRUE(driver_->Click(L"btnSecondStep"));
        // If the first page refuses, the last box shown is printed, as it tells which check
        // stopped the step.
        ASSERT_EQ(editor_->Step(), 1) << (boxes_.All().empty() ? L"" : boxes_.All().back());
        // The hook runs while the content page is showing and before any file is chosen. Tests use
        // it for what lives on that page: the volume slider, the music field, or choosing files by
        // hand.
        if (onContentPage) onContentPage();
        for (const std::string& f : files) ChooseFile(f);
        ASSERT_TRUE(driver_->Click(L"btnThirdStep"));
        driver_->Advance(10);
        ASSERT_EQ(editor_->Step(), 2);
        for (const std::wstring& t : terminals) ChooseTerminal(t);
    }
    void Complete() {
        ASSERT_TRUE(driver_->Click(L"btnComplete"));
        // The click can leave work queued in the loop; it is run here so that the caller reads the
        // state after it.
        driver_->Pump();
    }
    // Returns an empty string when nothing was sent to the path, so a missing request shows up as
    // a failed comparison instead of a call to back() on an empty list.
    std::string LastBody(const std::string& path) {
        const auto seen = RequestsTo(path);
        return seen.empty() ? std::string() : seen.back().body;
    }
    // Counts on the server, not in the editor, so 0 tells a task that was never made and 2 a
    // duplicate. The list's Name is compared in the converted encoding, hence the conversion
    // first. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    int TasksNamed(const std::wstring& name) {
        std::list<BroadcastItemInfo> all;
        EXPECT_TRUE(SearchBroadcast(server_.Base(), 0, 0, 0, 0, all));
        const std::string gbk = CommonTools::WStringToString(name);
        return static_cast<int>(std::count_if(
            all.begin(), all.end(), [&](const BroadcastItemInfo& b) { return b.Name == gbk; }));
    }
};

TEST_F(EditorSave, NoticeAddBody) {
    // The editor's mode: 0 is a notice, 1 a task, 2 a class bell.
    Open(0);
    FillPage1({L"紧急通知演练",
               {2024, 5, 6},
               {2024, 5, 6},
               {{L"10", L"00", L"10", L"05"}},
               nullptr,
               false});
    Walk({"5___fire.mp3"}, {L"5_0", L"9_1"});
    Complete();
    EXPECT_EQ(editor_->Result(), 1);
    // "5_0" went to Devices and "9_1" to Extends; the .mp3 made Type 12, and a notice's level is
    // 10. The raw string closes on a new line because the body itself ends with a line break, so
    // moving that closing part changes what is expected.
    EXPECT_EQ(LastBody("/api/broadcast/add"),
              R"({"data":{"Devices":[5],"EndDay":"2024-05-06","Extends":[9],"Files":["5"],)"
              R"("JobTimes":[{"BootTime":"10:00:00","StopTime":"10:05:00"}],"Name":")" +
                  Escaped(L"紧急通知演练") +
                  R"(","PLevel":10,"Pattern":8,"PeriodicDay":0,"PlayMode":0,"ReSelectDay":"",)"
                  R"("Rich":{"Content":"","Title":""},"SMSRPath":"","SelectDay":"",)"
                  R"("StartDay":"2024-05-06","SwitchingTime":0,"TimeType":2,"Type":12,"Url":"",)"
                  R"("UserID":"admin","Volume":50},"token":"editor-token"}
)");
    EXPECT_EQ(TasksNamed(L"紧急通知演练"), 1);
}

TEST_F(EditorSave, TaskAddBody) {
    Open(1);
    FillPage1({L"早读",
               {2024, 5, 6},
               {2024, 6, 30},
               {{L"07", L"30", L"07", L"50"}, {L"12", L"00", L"12", L"10"}},
               "1010100",
               false});
    // Index 2 of the level combo is what the body shows as PLevel 110.
    ASSERT_TRUE(driver_->SelectItem(L"comboLevel", 2));
    driver_->Find(L"editSwitchTime")->SetText(L"3");
    // An .mp3 and an .mp4 together make the Type 99. The volume is set in the hook, as its slider
    // is on the content page.
    Walk({"12___a.mp3", "13___b.mp4"}, {L"5_0", L"7_0"},
         [this] { ASSERT_TRUE(driver_->SetSliderValue(L"sliderVolume", 70)); });
    EXPECT_EQ(driver_->Find(L"labVolume")->GetText(), L"70");
    Complete();
    EXPECT_EQ(editor_->Result(), 1);
    // No terminal key ends in "_1", and the body then has no Extends at all, not an empty list.
    // Each slot becomes one entry of JobTimes, in the order added.
    EXPECT_EQ(LastBody("/api/broadcast/add"),
              R"({"data":{"Devices":[5,7],"EndDay":"2024-06-30","Files":["12","13"],)"
              R"("JobTimes":[{"BootTime":"07:30:00","StopTime":"07:50:00"},)"
              R"({"BootTime":"12:00:00","StopTime":"12:10:00"}],"Name":")" +
                  Escaped(L"早读") +
                  R"(","PLevel":110,"Pattern":2,"PeriodicDay":1,"PlayMode":2,"ReSelectDay":"",)"
                  R"("Rich":{"Content":"","Title":""},"SMSRPath":"","SelectDay":"1010100",)"
                  R"("StartDay":"2024-05-06","SwitchingTime":3,"TimeType":2,"Type":99,"Url":"",)"
                  R"("UserID":"admin","Volume":70},"token":"editor-token"}
)");
}

// The files go out in the order the user chose them, not in the order of their keys.
TEST_F(EditorSave, FilesGoInTheOrderChosen) {
    // Ids and names are arranged so that no sorting gives the expected order by chance. Chosen is
    // 32, 30, 31; by id it would be 30, 31, 32, and by name 31, 32, 30.
    const fixtures::DevFault library = fixtures::Reply(
        R"({"data":[)"
        R"({"ID":"30","Name":"z.txt","State":"","WebPath":"f/z.txt","FolderID":1},)"
        R"({"ID":"31","Name":"a.txt","State":"","WebPath":"f/a.txt","FolderID":1},)"
        R"({"ID":"32","Name":"m.txt","State":"","WebPath":"f/m.txt","FolderID":1}],)"
        R"("error":0})",
        "application/json");
    ASSERT_TRUE(server_.SetFault("/api/resource/typefiles", library));
    Open(1);
    FillPage1({L"按序", {2024, 5, 6}, {2024, 6, 30}, {{L"07", L"30", L"07", L"50"}}, "1111100",
               false});
    // Walk is given no files because the hook chooses them itself, one click of btnSelFile for
    // each, which makes the order of the clicks the order of choice.
    Walk({}, {L"5_0"}, [this] {
        auto* grid = dynamic_cast<kit::CContainerUI*>(driver_->Find(L"tlFileList"));
        ASSERT_NE(grid, nullptr);
        // The indexes below reach up to 2, so the count is settled before GetItemAt is used.
        ASSERT_EQ(grid->GetCount(), 3);
        for (int index : {2, 0, 1}) {  // m, z, a
            dynamic_cast<kit::CCheckBoxUI*>(grid->GetItemAt(index))->SetCheck(true, false);
            ASSERT_TRUE(driver_->Click(L"btnSelFile"));
        }
    });
    Complete();
    EXPECT_EQ(editor_->Result(), 1);
    EXPECT_NE(LastBody("/api/broadcast/add").find(R"("Files":["32","30","31"])"), std::string::npos)
        << LastBody("/api/broadcast/add");
}

TEST_F(EditorSave, ClassBellAddBody) {
    // A single class hour keeps the expected body short. It gives two job times, one at the start
    // of the lesson (08:00 to 08:01) and one at its end (08:45 to 08:46). The list is global, so
    // it is set before the editor opens.
    g_listScheduleHours = {DefaultClassHours().front()};
    Open(2);
    // No slots are entered and the weekday boxes are left alone, so the times come from the class
    // hour and SelectDay from what the editor opened with.
    FillPage1({L"上下课铃声", {2024, 9, 1}, {2025, 7, 1}, {}, nullptr, false});
    Walk({"8___bell.wav"}, {L"9_1"});
    Complete();
    EXPECT_EQ(editor_->Result(), 1);
    // With just an extension terminal chosen, Devices is left out of the body, as Extends is when
    // there is none.
    EXPECT_EQ(LastBody("/api/broadcast/add"),
              R"({"data":{"EndDay":"2025-07-01","Extends":[9],"Files":["8"],)"
              R"("JobTimes":[{"BootTime":"08:00:00","StopTime":"08:01:00"},)"
              R"({"BootTime":"08:45:00","StopTime":"08:46:00"}],"Name":")" +
                  Escaped(L"上下课铃声") +
                  R"(","PLevel":50,"Pattern":2,"PeriodicDay":1,"PlayMode":2,"ReSelectDay":"",)"
                  R"("Rich":{"Content":"","Title":""},"SMSRPath":"","SelectDay":"1111101",)"
                  R"("StartDay":"2024-09-01","SwitchingTime":0,"TimeType":2,"Type":12,"Url":"",)"
                  R"("UserID":"admin","Volume":50},"token":"editor-token"}
)");
}

TEST_F(EditorSave, EditsKeepWhatTheEditorDoesNotShow) {
    // The update of task 1: what changes with the case is its level, play mode and time type.
    auto body = [](int level, int playMode, int timeType) {
        return R"({"data":{"Devices":[5],"EndDay":"2024-06-30","Files":["30"],"ID":1,)"
               R"("JobTimes":[{"BootTime":"08:00:00","StopTime":"08:40:00"},)"
               R"({"BootTime":"09:00:00","StopTime":"09:40:00"}],"Musics":["21"],"Name":"edited",)"
               R"("PLevel":)" +
               std::to_string(level) + R"(,"Pattern":2,"PeriodicDay":1,"PlayMode":)" +
               std::to_string(playMode) +
               R"(,"ReSelectDay":"0000011","Rich":{"Content":"","Title":""},"SMSRPath":"live/a",)"
               R"("SelectDay":"1100000","StartDay":"2024-03-01","SwitchingTime":5,"TimeType":)" +
               std::to_string(timeType) +
               R"(,"Type":13,"Url":"","UserID":"admin","Volume":40},"token":"editor-token"}
)";
    };
    // Level, playMode and timeType are what the record holds before the edit; expected is built
    // from what must be sent. In the second row play mode 0 goes out as 2, and time type 1 as 2.
    struct Case {
        const char* what;
        int mode, level, playMode, timeType;
        std::string expected;
    } cases[] = {
        // A task's level and play mode come from the combos, which show the record's (a mode
        // none of their items names shows the middle one, 顺序播放). Its time type becomes 2
        // whatever it was: the server reads the chosen dates and weekdays only under 2.
        {"task", 1, 110, 4, 3, body(110, 4, 2)},
        {"every-day task", 1, 50, 0, 1, body(50, 2, 2)},
        // A notice shows no play mode and keeps its own; it is sent with level 10; a record
        // without a time type gets 2.
        {"notice", 0, 10, 0, 0, body(10, 0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BroadcastInfo r;
        r.ID = 1;
        r.Name = "edited";
        r.Type = 13;
        r.PLevel = c.level;
        r.PlayMode = c.playMode;
        r.TimeType = c.timeType;
        // These two have no field that this test fills in, yet an update carries the whole record.
        // Both must come back exactly as they were, or saving an unrelated change would wipe them
        // on the server.
        r.SMSRPath = "live/a";
        r.ReSelectDay = "0000011";
        r.StartDay = "2024-03-01";
        r.EndDay = "2024-06-30";
        r.Pattern = 2;
        r.SelectDay = "1100000";
        r.JobTimes = {{"08:00:00", "08:40:00"}, {"09:00:00", "09:40:00"}};
        r.Volume = 40;
        r.SwitchingTime = 5;
        MusicInfo m;
        m.ID = "21";
        m.Name = "bgm.mp3";
        r.Musics = {m};
        // The last argument opens the editor on a stored record instead of a new one. FillPage1 is
        // not called, as the record supplies the first page.
        Open(c.mode, r, false, true);
        Walk({"30___v.mp4"}, {L"5_0"});
        Complete();
        EXPECT_EQ(editor_->Result(), 1);
        EXPECT_EQ(LastBody("/api/broadcast/update"), c.expected);
        BroadcastInfo stored;
        ASSERT_TRUE(GetBroadDetailByBroadId(server_.Base(), 1, stored));
        EXPECT_EQ(stored.Name, "edited");
        // The editor is destroyed and its queued work run before the next case opens another.
        editor_.reset();
        driver_->Pump();
    }
    // Checked after the loop, so it holds for the three cases together: an edit goes out as an
    // update and does not add a task.
    EXPECT_TRUE(RequestsTo("/api/broadcast/add").empty());
}

// Seed task 6 runs every day and holds no dates. Its edit asks for the days (as a field that
// holds no day does on a new task) and sends nothing until both are days; then the days
// chosen go out, with the record's slots in their own order.
TEST_F(EditorSave, AnEditOfARecordWithoutDatesAsksForThem) {
    BroadcastInfo seed;
    ASSERT_TRUE(GetBroadDetailByBroadId(server_.Base(), 6, seed));
    // The cases below mean something only while the seed has no dates, so a changed seed stops the
    // test here instead of giving puzzling failures later.
    ASSERT_EQ(seed.StartDay, "");
    ASSERT_EQ(seed.EndDay, "");
    ASSERT_EQ(seed.JobTimes.size(), 2u);
    // Each row puts its own start and end into a copy of the seed. One valid day is not enough,
    // and 2026-02-30 counts as no day although it has the right form.
    const struct {
        const char* what;
        const char* start;
        const char* end;
        bool newTask;  // a new task whose fields were emptied
    } asked[] = {{"the seed's", "", "", false},
                 {"start only", "2026-12-01", "", false},
                 {"end only", "", "2026-12-31", false},
                 {"no such month", "2026-13-01", "2026-12-31", false},
                 {"no such day", "2026-12-01", "2026-02-30", false},
                 {"zero", "0000-00-00", "2026-12-31", false},
                 {"not a day", "soon", "2026-12-31", false},
                 {"new task", "", "", true}};
    for (const auto& c : asked) {
        SCOPED_TRACE(c.what);
        boxes_.Clear();
        BroadcastInfo r = seed;
        r.StartDay = c.start;
        r.EndDay = c.end;
        if (c.newTask) {
            Open(1);
            driver_->Find(L"editBroadName")->SetText(L"无日期");
            AddSlot(L"07", L"30", L"07", L"50");
            // Three zeros empty the field, which brings a new task to the same state as a record
            // without dates.
            SetDay(L"dtStartDay", 0, 0, 0);
            SetDay(L"dtEndDay", 0, 0, 0);
        } else {
            Open(1, r, false, true);
        }
        // A record without a start must show an empty field. Showing today's date instead would
        // let the user save a day nobody chose.
        if (!*c.start && !c.newTask) {
            EXPECT_EQ(driver_->Find(L"dtStartDay")->GetText(), L"");
        }
        // With a weekday checked, the missing date is the one thing left to ask about, and exactly
        // one box is expected below.
        dynamic_cast<kit::CCheckBoxUI*>(driver_->Find(L"ckWeek1"))->SetCheck(true);
        ASSERT_TRUE(driver_->Click(L"btnSecondStep"));
        EXPECT_EQ(editor_->Step(), 0);
        EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"请选择广播日期！"});
        editor_.reset();
        driver_->Pump();
    }
    EXPECT_TRUE(RequestsTo("/api/broadcast/update").empty());
    EXPECT_TRUE(RequestsTo("/api/broadcast/add").empty());

    boxes_.Clear();
    Open(1, seed, false, true);
    dynamic_cast<kit::CCheckBoxUI*>(driver_->Find(L"ckWeek1"))->SetCheck(true);
    SetDay(L"dtStartDay", 2026, 12, 1);
    SetDay(L"dtEndDay", 2026, 12, 31);
    // Nothing is chosen here: the seed's own files and terminals must carry over, or the save
    // would stop to ask for a terminal.
    Walk({}, {});
    Complete();
    EXPECT_EQ(editor_->Result(), 1) << (boxes_.All().empty() ? L"" : boxes_.All().back());
    const std::string body = LastBody("/api/broadcast/update");
    // Just the parts this test is about are looked for; the rest of the body depends on the seed.
    // The slots are matched as one piece, which also checks their order.
    for (const char* part :
         {R"("StartDay":"2026-12-01")", R"("EndDay":"2026-12-31")", R"("SelectDay":"1000000")",
          R"("JobTimes":[{"BootTime":"08:00:00","StopTime":"08:05:00"},)"
          R"({"BootTime":"12:00:00","StopTime":"12:10:00"}])"})
        EXPECT_NE(body.find(part), std::string::npos) << part << " in " << body;
    BroadcastInfo stored;
    ASSERT_TRUE(GetBroadDetailByBroadId(server_.Base(), 6, stored));
    // Compares the first ten characters, the date itself, so a time stored after it does not
    // matter.
    EXPECT_EQ(stored.StartDay.substr(0, 10), "2026-12-01");
    ASSERT_EQ(stored.JobTimes.size(), 2u);
    EXPECT_EQ(stored.JobTimes.front().BootTime, "08:00:00");
}

// A notice's days cannot be changed: one whose record holds none keeps today's, as a new
// notice has them, and saves under them instead of asking for what cannot be given.
TEST_F(EditorSave, ANoticeWithoutDatesKeepsTodays) {
    // The day in local time. tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    auto today = [] {
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1,
                      t.tm_mday);
        return std::string(text);
    };
    // Taken before the editor opens. If midnight passes during the test, the editor may hold this
    // day while a later call gives the next, so either is accepted below.
    const std::string before = today();
    // StartDay and EndDay are left empty on purpose; they are what the editor has to fill in.
    BroadcastInfo r;
    r.ID = 2;
    r.Name = "notice";
    r.Type = 12;
    r.Pattern = 8;
    r.JobTimes = {{"10:00:00", "10:05:00"}};
    Open(0, r, false, true);
    Walk({"5___fire.mp3"}, {L"5_0"});
    Complete();
    EXPECT_EQ(editor_->Result(), 1) << (boxes_.All().empty() ? L"" : boxes_.All().back());
    const std::string body = LastBody("/api/broadcast/update");
    for (const char* key : {"StartDay", "EndDay"}) {
        auto sent = [&](const std::string& day) {
            return body.find("\"" + std::string(key) + "\":\"" + day + "\"") != std::string::npos;
        };
        EXPECT_TRUE(sent(before) || sent(today())) << key << " in " << body;  // midnight between
    }
}

// The play mode shown in the combo is the one saved, on add and on edit: 随机播放 1,
// 顺序播放 2, 循环播放 4, whatever the record held before.
TEST_F(EditorSave, ThePlayModeChosenIsSaved) {
    const struct {
        const char* what;
        int mode;    // the editor's: 1 task, 2 class bell
        int stored;  // -1: a new broadcast; else the record's play mode
        // -1 leaves the combo untouched. In the row with stored mode 0, which no item names, the
        // middle item is showing, and so 2 is sent.
        int index;   // the combo's item chosen
        int sent;
    } cases[] = {
        {"new task, random", 1, -1, 0, 1},     {"new task, in order", 1, -1, 1, 2},
        {"new task, loop", 1, -1, 2, 4},       {"new bell, loop", 2, -1, 2, 4},
        {"edit 4 to random", 1, 4, 0, 1},      {"edit 1 to loop", 1, 1, 2, 4},
        {"edit 0 left as shown", 1, 0, -1, 2}, {"edit 2 to in order", 1, 2, 1, 2},
    };
    // Needed by the class bell row, which enters no slots of its own; the task rows do not depend
    // on it.
    g_listScheduleHours = {DefaultClassHours().front()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The test is for -1 and not for 0, because 0 is a play mode a record can really hold.
        const bool edit = c.stored >= 0;
        BroadcastInfo r;
        if (edit) {
            r.ID = 1;
            r.Name = "mode";
            r.Type = 12;
            r.PLevel = 50;
            r.PlayMode = c.stored;
            r.TimeType = 2;
            r.StartDay = "2024-03-01";
            r.EndDay = "2024-06-30";
            r.Pattern = 2;
            r.SelectDay = "1100000";
            r.JobTimes = {{"08:00:00", "08:40:00"}};
            r.Volume = 40;
        }
        // For a new broadcast r is still empty and the last argument is false, so one call serves
        // both kinds of row.
        Open(c.mode, r, false, edit);
        if (!edit)
            FillPage1({L"播放方式",
                       {2024, 9, 1},
                       {2025, 7, 1},
                       c.mode == 1 ? std::vector<std::array<const wchar_t*, 4>>{{L"07", L"30",
                                                                                 L"07", L"50"}}
                                   : std::vector<std::array<const wchar_t*, 4>>{},
                       "1111100",
                       false});
        if (c.index >= 0) {
            ASSERT_TRUE(driver_->SelectItem(L"comboPlayMode", c.index));
        }
        Walk({"8___bell.wav"}, {L"5_0"});
        Complete();
        EXPECT_EQ(editor_->Result(), 1);
        const std::string body = LastBody(edit ? "/api/broadcast/update" : "/api/broadcast/add");
        // The comma belongs to the search: without it, looking for mode 1 would also accept a
        // value such as 10.
        EXPECT_NE(body.find("\"PlayMode\":" + std::to_string(c.sent) + ","), std::string::npos)
            << body;
        editor_.reset();
        driver_->Pump();
    }
}

// The music an edited task came with is shown with its clear button; cleared, the update
// sends no music.
TEST_F(EditorSave, AnEditedTasksMusicCanBeCleared) {
    BroadcastInfo r;
    r.ID = 1;
    r.Name = "edited";
    r.Type = 13;
    r.PLevel = 50;
    r.StartDay = "2024-03-01";
    r.EndDay = "2024-06-30";
    r.Pattern = 2;
    r.SelectDay = "1100000";
    r.JobTimes = {{"08:00:00", "08:40:00"}};
    MusicInfo m;
    m.ID = "21";
    m.Name = "bgm.mp3";
    r.Musics = {m};
    Open(1, r, false, true);
    // The checks run in the hook because the music field and its clear button are on the content
    // page. The button must be visible at once for music that came with the record, and gone after
    // the click.
    Walk({"30___v.mp4"}, {L"5_0"}, [&] {
        EXPECT_EQ(driver_->Find(L"editMusic")->GetText(), L"bgm.mp3");
        ASSERT_TRUE(driver_->IsVisible(L"btnClearMusic")) << "the stored music cannot be removed";
        ASSERT_TRUE(driver_->Click(L"btnClearMusic"));
        EXPECT_TRUE(driver_->Find(L"editMusic")->GetText().empty());
        EXPECT_FALSE(driver_->IsVisible(L"btnClearMusic"));
    });
    Complete();
    EXPECT_EQ(editor_->Result(), 1);
    const std::string body = LastBody("/api/broadcast/update");
    // Comes before the check for "21": an empty or unrelated body would lack the id too, and the
    // test would pass without proving anything.
    ASSERT_NE(body.find(R"("Name":"edited")"), std::string::npos) << body;
    EXPECT_EQ(body.find(R"("21")"), std::string::npos) << "the cleared music is sent: " << body;
}

TEST_F(EditorSave, ARefusedSaveIsToldAndTheFormStays) {
    // A no: nothing is added.
    ASSERT_TRUE(server_.SetFault(
        "/api/broadcast/add",
        fixtures::ReplyBefore(200, R"({"data":0,"error":0})", "application/json")));
    // The refusal is a well-formed answer, status 200 with data 0, where a made broadcast would
    // have an id above 0.
    Open(1);
    FillPage1(
        {L"拒绝", {2024, 5, 6}, {2024, 5, 6}, {{L"07", L"30", L"07", L"50"}}, "1000000", false});
    Walk({"12___a.mp3"}, {L"5_0"});
    Complete();
    EXPECT_EQ(editor_->Result(), 0) << "still open";
    EXPECT_EQ(boxes_.All().back(), L"添加广播任务失败！");
    // The text typed before the refusal is still in its field, so the user can correct the form
    // and try again.
    EXPECT_EQ(driver_->Find(L"editBroadName")->GetText(), L"拒绝");
    EXPECT_EQ(TasksNamed(L"拒绝"), 0);
    editor_.reset();
    driver_->Pump();

    // A task the server no longer has: neither the save nor the read-back finds it.
    BroadcastInfo gone;
    gone.ID = 987654;
    gone.Name = "gone";
    gone.Pattern = 2;
    gone.SelectDay = "1000000";
    gone.StartDay = gone.EndDay = "2024-05-06";
    gone.JobTimes = {{"08:00:00", "08:40:00"}};
    Open(1, gone, false, true);
    Walk({"12___a.mp3"}, {L"5_0"});
    Complete();
    EXPECT_EQ(editor_->Result(), 0);
    // The update failed and the read-back could not settle what the server holds, so the box says
    // the outcome is unknown. The refused add above gets the plain failure text, since its
    // read-back showed the task was not there.
    EXPECT_EQ(boxes_.All().back(), UnknownChangeText(false));
    boxes_.Clear();
}

TEST_F(EditorSave, NoTerminalRefusesTheSave) {
    Open(1);
    FillPage1(
        {L"无终端", {2024, 5, 6}, {2024, 5, 6}, {{L"07", L"30", L"07", L"50"}}, "1000000", false});
    Walk({"12___a.mp3"}, {});
    // Boxes from the earlier steps are dropped, so that the comparison below sees just what the
    // save itself showed.
    boxes_.Clear();
    Complete();
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{L"请选择终端！"});
    EXPECT_EQ(editor_->Result(), 0);
    // The terminal check must come before the request; nothing may reach the server.
    EXPECT_TRUE(RequestsTo("/api/broadcast/add").empty());
}

TEST_F(EditorSave, TimedOutSaveThenCompleteMakesNoDuplicate) {
    ASSERT_TRUE(server_.SetFault("/api/broadcast/add", fixtures::Slow(1500, 1)));
    Open(1);
    FillPage1({L"迟到的任务",
               {2024, 5, 6},
               {2024, 5, 6},
               {{L"07", L"30", L"07", L"50"}},
               "1000000",
               false});
    Walk({"12___a.mp3"}, {L"5_0", L"9_1"});
    // The loading window's five seconds pass while the server still holds the request.
    onLoading_ = [this](HWND) { platform::PostToLoop([this] { driver_->Advance(5000); }); };
    Complete();
    // Without this the second save would be timed out in the same way.
    onLoading_ = nullptr;
    EXPECT_EQ(editor_->Result(), 0) << "a timed-out save leaves the editor open";
    EXPECT_TRUE(editor_->IsSaveUnanswered());
    // While the first answer is outstanding the button is off, so a second click cannot send
    // another add.
    EXPECT_FALSE(driver_->Find(L"btnComplete")->IsEnabled());
    // The late answer is what ends this state. It enables the button again, and by then the server
    // holds the task exactly once.
    ASSERT_TRUE(PumpUntil([&] { return !editor_->IsSaveUnanswered(); }));
    EXPECT_TRUE(driver_->Find(L"btnComplete")->IsEnabled());
    EXPECT_EQ(TasksNamed(L"迟到的任务"), 1);

    // The second save must send the form as it is now, not a copy from the first attempt: the
    // server has to end up with volume 65.
    driver_->Find(L"labVolume")->SetText(L"65");  // changed meanwhile
    Complete();
    EXPECT_EQ(editor_->Result(), 1);
    // One add from the first attempt and one update from the second. Two adds would leave the user
    // with the same task twice.
    EXPECT_EQ(RequestsTo("/api/broadcast/add").size(), 1u);
    ASSERT_EQ(RequestsTo("/api/broadcast/update").size(), 1u);
    EXPECT_EQ(TasksNamed(L"迟到的任务"), 1);
    std::list<BroadcastItemInfo> all;
    ASSERT_TRUE(SearchBroadcast(server_.Base(), 0, 0, 0, 0, all));
    for (const BroadcastItemInfo& b : all)
        if (b.Name == CommonTools::WStringToString(L"迟到的任务")) {
            EXPECT_EQ(b.Volume, 65);
        }
    // Extends are collected afresh, never appended to.
    EXPECT_EQ(editor_->CollectSaveInfo().Extends, std::list<int>{9});
}

// The save under each fault: a task the server made although the answer was lost counts as
// saved; a no leaves the form open; a second "完成" never adds the task twice.
TEST_F(EditorSave, ASaveUnderEachFaultIsNeverAddedTwice) {
    struct Row {
        const char* what;
        fixtures::DevFault fault;
        // True when the server carried out the add and just its answer was lost or spoiled. This
        // decides what the read-back finds, and so which half of the checks below applies.
        bool made;  // the route ran
    };
    using fixtures::Fault;
    using fixtures::MakeFault;
    const Row rows[] = {
        {"close", MakeFault(Fault::Close), false},
        {"500", MakeFault(Fault::Status500Text), true},
        {"500 with the route's body", MakeFault(Fault::Status500), true},
        {"unreadable", MakeFault(Fault::Unreadable), true},
        {"refused-before", MakeFault(Fault::RefusedBefore), false},
        {"lost-after", MakeFault(Fault::LostAfter), true},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row has its own name, as the server keeps the tasks of earlier rows and TasksNamed
        // would count those too.
        const std::wstring name = L"故障" + std::to_wstring(++n);
        ASSERT_TRUE(server_.SetFault("/api/broadcast/add", row.fault));
        Open(1);
        FillPage1({name.c_str(), {2024, 5, 6}, {2024, 5, 6}, {{L"07", L"30", L"07", L"50"}},
                   "1000000", false});
        Walk({"12___a.mp3"}, {L"5_0"});
        boxes_.Clear();
        Complete();
        // Checks the fault itself first: the table's made must agree with what the server really
        // holds before the editor's reaction is judged.
        EXPECT_EQ(TasksNamed(name), row.made ? 1 : 0);
        ASSERT_FALSE(boxes_.All().empty());
        if (row.made) {
            // The read-back found the task, so the editor tells the user about the lost answer and
            // closes as after a normal save.
            EXPECT_EQ(boxes_.All().back(), UnknownChangeText(true));
            EXPECT_EQ(editor_->Result(), 1) << "saved, as the server holds it";
        } else {
            EXPECT_EQ(boxes_.All().back(), L"添加广播任务失败！");
            EXPECT_EQ(editor_->Result(), 0) << "the form stays";
            EXPECT_EQ(driver_->Find(L"editBroadName")->GetText(), name);
            // The fault has to go before the retry, which then adds the task for the first time.
            server_.ClearFaults();
            Complete();  // the second try
            EXPECT_EQ(editor_->Result(), 1);
        }
        // Holds for both kinds of row: made despite the lost answer, or made by the second try.
        EXPECT_EQ(TasksNamed(name), 1);
        boxes_.Clear();
        server_.ClearFaults();
        editor_.reset();
        driver_->Pump();
    }
}

// A save that failed and whose read-back did not come in time: one box, the editor's, with
// the wait that ran out as its cause.
TEST_F(EditorSave, AReadBackThatTimedOutIsToldOnceWithItsCause) {
    ASSERT_TRUE(
        server_.SetFault("/api/broadcast/add", fixtures::MakeFault(fixtures::Fault::Close)));
    // The read-back asks this path for its list. Hanging it leaves the editor with neither an
    // answer to the save nor a way to look the task up.
    ASSERT_TRUE(
        server_.SetFault("/api/broadcast/page", fixtures::MakeFault(fixtures::Fault::Hang)));
    Open(1);
    FillPage1(
        {L"迟读", {2024, 5, 6}, {2024, 5, 6}, {{L"07", L"30", L"07", L"50"}}, "1000000", false});
    Walk({"12___a.mp3"}, {L"5_0"});
    boxes_.Clear();
    g_bFirstLoad = false;  // the loading window would speak now
    // The save's own wait ends with its answer; the read-back's runs out.
    int waits = 0;
    // The callback comes once for each wait. The first is the save's, which ends by itself when
    // the connection closes; the clock is moved on the second alone, so the timeout belongs to the
    // read-back.
    onLoading_ = [this, &waits](HWND) {
        if (++waits == 2) platform::PostToLoop([this] { driver_->Advance(20000); });
    };
    Complete();
    onLoading_ = nullptr;
    // The flag is global and is put back, or the tests that follow would run with the loading
    // window's own boxes.
    g_bFirstLoad = true;
    EXPECT_EQ(waits, 2);
    // Compares the whole list, so a second box from the loading window would fail the test. The
    // cause stands on a second line of the same box.
    EXPECT_EQ(boxes_.All(),
              std::vector<std::wstring>{UnknownChangeText(false) + L"\n服务器未应答（超时）"});
    EXPECT_EQ(editor_->Result(), 0) << "the form stays";
    server_.ClearFaults();
}

// An add whose answer was lost and whose read-back failed too: the next "完成" looks first
// and finds the task the server made.
TEST_F(EditorSave, AfterAnUnreadableResultTheNextSaveLooksFirst) {
    // The route ran: the task is made.
    ASSERT_TRUE(
        server_.SetFault("/api/broadcast/add", fixtures::MakeFault(fixtures::Fault::LostAfter)));
    ASSERT_TRUE(
        server_.SetFault("/api/broadcast/page", fixtures::ReplyBefore(500, "server error", {}, 1)));
    Open(1);
    FillPage1(
        {L"未知", {2024, 5, 6}, {2024, 5, 6}, {{L"07", L"30", L"07", L"50"}}, "1000000", false});
    Walk({"12___a.mp3"}, {L"5_0"});
    boxes_.Clear();
    Complete();
    EXPECT_EQ(boxes_.All(), std::vector<std::wstring>{UnknownChangeText(false)});
    EXPECT_EQ(editor_->Result(), 0);
    server_.ClearFaults();
    // The first attempt did send an add. With the log emptied, the check below speaks of the
    // second attempt alone.
    server_.ClearLog();
    boxes_.Clear();
    Complete();
    EXPECT_TRUE(RequestsTo("/api/broadcast/add").empty()) << "found, not added again";
    EXPECT_EQ(TasksNamed(L"未知"), 1);
    // The task found on the server counts as the result, and the editor closes with 1 as for an
    // ordinary save.
    EXPECT_EQ(editor_->Result(), 1);
}

// A task whose name, title, file and music GBK cannot hold, read from the server as the
// monitor reads it: shown whole on its card, in the editor and in the detail view; saved
// unchanged, the server keeps its bytes.
TEST_F(EditorSave, TextsBeyondGbkAreShownWholeAndGoBackUnchanged) {
    const std::string name = "晨读🎵音乐", title = "标题ñ😀";
    // Library files renamed as another client would; the server keeps their extensions.
    auto renamed = [&](int folder, const char* from, const char* to) {
        std::vector<ResourceFolderInfo> folders;
        std::vector<ResourceFileInfo> files;
        EXPECT_TRUE(GetResourceFilesAndFolders(server_.Base(), folders, files, folder));
        std::string id;
        // The file is found by its UTF-8 name. With no match the id stays empty, which the ASSERTs
        // after the two calls turn into a clear stop.
        for (const ResourceFileInfo& f : files)
            if (f.NameUtf8 == from) id = f.ID;
        std::string reply;
        // The new name is sent without an extension; 升旗仪式.mp4 renamed to "🎬升旗" is expected further
        // down as "🎬升旗.mp4".
        EXPECT_TRUE(HttpPostReply(ServerUrl(server_.Base(), "api/resource/renamefile"),
                                  R"({"data":{"ID":)" + id + R"(,"Name":")" + to +
                                      R"("},"token":")" + g_strToken + "\"}",
                                  reply));
        return id;
    };
    const std::string video = renamed(2, "升旗仪式.mp4", "🎬升旗");
    const std::string music = renamed(1, "上课铃.mp3", "🎵emoji");
    ASSERT_FALSE(video.empty());
    ASSERT_FALSE(music.empty());
    // The task is made through the service and not through the editor, so the editor meets these
    // texts for the first time when it reads them back, as with a task from another client.
    BroadcastSaveInfo save;
    save.NameUtf8 = name;
    save.TitleUtf8 = title;
    save.Type = 13;
    save.UserID = "admin";
    save.PLevel = 50;
    save.TimeType = 2;
    save.StartDay = "2024-03-01";
    save.EndDay = "2024-06-30";
    save.Pattern = 2;
    save.PeriodicDay = 1;
    save.SelectDay = "1100000";
    save.JobTimes = {{"08:00:00", "08:40:00"}};
    save.Devices = {101};
    save.Files = {video};
    MusicInfo bgm;
    bgm.ID = music;
    save.Musics = {bgm};
    const int id = AddBroadcast(server_.Base(), save);
    ASSERT_GT(id, 0);
    BroadcastInfo detail;
    ASSERT_TRUE(GetBroadDetailByBroadId(server_.Base(), id, detail));
    std::list<BroadcastItemInfo> rows;
    ASSERT_TRUE(SearchBroadcast(server_.Base(), 0, 0, 0, 0, rows));
    // Drops the add that set the task up, since the test ends by expecting no add and a single
    // update.
    server_.ClearLog();

    // Gathers the texts below a control in the order ForEach visits them, leaving out the
    // control's own text and empty ones. A null root gives an empty list, so a missing control
    // fails the comparison instead of crashing.
    auto texts = [](kit::CControlUI* root) {
        std::vector<std::wstring> out;
        if (root)
            root->ForEach([&](kit::CControlUI* c) {
                if (c != root && !c->GetText().empty()) out.push_back(c->GetText());
            });
        return out;
    };
    for (const BroadcastItemInfo& row : rows)
        if (row.ID == id) {
            CBroadcastPanelUI2 card(row, 1);
            EXPECT_EQ(card.FindSubControl(L"labBroadcastName")->GetText(), L"晨读🎵音乐");
            EXPECT_EQ(texts(card.FindSubControl(L"vlFile")),
                      std::vector<std::wstring>{L"🎬升旗.mp4"});
        }

    // What each view shows, by control.
    struct Shown {
        const wchar_t* control;
        const wchar_t* text;
    };
    // The third argument is true here and opens the record for viewing; the edit further down
    // passes false.
    Open(1, detail, true, true);
    editor_->FillDetailLists();
    editor_->ShowDetailView();
    for (const Shown& s : {Shown{L"labBroadName", L"晨读🎵音乐"}, Shown{L"labBGM", L"🎵emoji.mp3"}})
        if (kit::CControlUI* c = driver_->Find(s.control)) {
            EXPECT_EQ(c->GetText(), s.text) << s.control;
        }
    // The same file appears in two lists: this one puts its number and "、" before the name, while
    // tlSelFile shows the name alone.
    EXPECT_EQ(texts(driver_->Find(L"tlBroadDetailSelFile")),
              std::vector<std::wstring>{L"1、🎬升旗.mp4"});
    EXPECT_EQ(texts(driver_->Find(L"tlSelFile")), std::vector<std::wstring>{L"🎬升旗.mp4"});
    editor_.reset();
    driver_->Pump();

    Open(1, detail, false, true);
    for (const Shown& s : {Shown{L"editBroadName", L"晨读🎵音乐"}, Shown{L"editMusic", L"🎵emoji.mp3"},
                           Shown{L"editHeadTitle", L"标题ñ😀"}})
        if (kit::CControlUI* c = driver_->Find(s.control)) {
            EXPECT_EQ(c->GetText(), s.text) << s.control;
        }
    // The key is built with Name and not NameUtf8, yet the list must show the emoji. It must also
    // hold the file once, although the record already had it.
    Walk({video + "___" + detail.Files.front().Name}, {L"101_0"});
    EXPECT_EQ(texts(driver_->Find(L"tlSelFile")), std::vector<std::wstring>{L"🎬升旗.mp4"});
    Complete();
    EXPECT_EQ(editor_->Result(), 1) << (boxes_.All().empty() ? L"" : boxes_.All().back());
    BroadcastInfo stored;
    ASSERT_TRUE(GetBroadDetailByBroadId(server_.Base(), id, stored));
    // Compared as UTF-8 with the string the task was created from, so a character lost on the way
    // through the editor would show here.
    EXPECT_EQ(stored.NameUtf8, name);
    ASSERT_EQ(stored.Files.size(), 1u);
    EXPECT_EQ(stored.Files.front().NameUtf8, "🎬升旗.mp4");
    ASSERT_EQ(stored.Musics.size(), 1u);
    EXPECT_EQ(stored.Musics.front().ID, music);
    EXPECT_TRUE(RequestsTo("/api/broadcast/add").empty());
    EXPECT_EQ(RequestsTo("/api/broadcast/update").size(), 1u);
}
