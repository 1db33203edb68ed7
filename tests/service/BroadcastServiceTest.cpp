// Task, state, alarm and device-job requests against the emulator, their bodies, and the
// parsers' edge cases.

#include <gtest/gtest.h>
#include <sstream>

#include "service/BroadcastService.h"
#include "service/LoginGlobals.h"
#include "service/ReplyReader.h"
#include "tests/fixtures/BoolText.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/service/BroadcastRequestTable.h"
#include "tests/service/ServiceTestSupport.h"

namespace {

using broadcasttest::Envelope;
using broadcasttest::Gbk;
using broadcasttest::RequestCase;

using fixtures::BoolText;

// Shows list sizes rather than contents, plus the first file if there is one. A blank record reads
// "0  type=0 ...", with two blanks around the empty name, which is the failure text of the
// "detail" case.
std::string Describe(const BroadcastInfo& t) {
    std::ostringstream out;
    out << t.ID << " " << t.Name << " type=" << t.Type << " state=" << t.State
        << " devices=" << t.Devices.size() << " extends=" << t.Extends.size()
        << " files=" << t.Files.size() << " musics=" << t.Musics.size()
        << " jobs=" << t.JobTimes.size() << " title=" << t.Title;
    if (!t.Files.empty()) out << " file=" << t.Files.front().ID << ":" << t.Files.front().Name;
    return out.str();
}

// Shows the first item only when there is one, since front() on an empty list is undefined. A
// failed search therefore ends at "n=0".
std::string Describe(bool ok, const std::list<BroadcastItemInfo>& items) {
    std::ostringstream out;
    out << BoolText(ok) << " n=" << items.size();
    if (!items.empty())
        out << " first=" << items.front().ID << " " << items.front().Name
            << " devices=" << items.front().DeviceNum << " files=" << items.front().Files.size();
    return out.str();
}

// login is constructed before the server and destroyed after it, so the token, user and school
// globals are set for the whole life of the server and restored last.
class BroadcastServiceTest : public ::testing::Test {
protected:
    broadcasttest::BroadcastLogin login;
    fixtures::DevServer server;
};

// The counterpart of kSampleData: a change to a value here needs the same change there. Fields not
// set here, such as PlayMode or Url, are expected in the body as 0 or an empty text.
BroadcastSaveInfo SampleTask() {
    BroadcastSaveInfo t;
    t.Name = Gbk("早操音乐");
    t.Type = 12;
    t.UserID = "admin";
    t.PLevel = 2;
    t.StartDay = "2026-01-01";
    t.EndDay = "2026-12-31";
    t.JobTimes = {{"07:50:00", "08:00:00"}};
    t.Pattern = 2;
    t.PeriodicDay = 31;
    t.SelectDay = "1,2,3,4,5";
    t.Devices = {101, 105};
    t.Files = {"1000"};
    t.Volume = 70;
    return t;
}

// Must match the sent bytes exactly. Members sort by byte value, so "PLevel" precedes "Pattern"
// because 'L' is below 'a'. The unset Musics and Extends lists are left out altogether. The update
// case inserts "ID":2 before "JobTimes", which is its sorted place.
const char kSampleData[] =
    "{\"Devices\":[101,105],\"EndDay\":\"2026-12-31\",\"Files\":[\"1000\"],"
    "\"JobTimes\":[{\"BootTime\":\"07:50:00\",\"StopTime\":\"08:00:00\"}],"
    "\"Name\":\"\\u65e9\\u64cd\\u97f3\\u4e50\",\"PLevel\":2,\"Pattern\":2,\"PeriodicDay\":31,"
    "\"PlayMode\":0,\"ReSelectDay\":\"\",\"Rich\":{\"Content\":\"\",\"Title\":\"\"},"
    "\"SMSRPath\":\"\",\"SelectDay\":\"1,2,3,4,5\",\"StartDay\":\"2026-01-01\","
    "\"SwitchingTime\":0,\"TimeType\":0,\"Type\":12,\"Url\":\"\",\"UserID\":\"admin\","
    "\"Volume\":70}";

TEST_F(BroadcastServiceTest, EveryRequestOfTheFamily) {
    // Only "add" has a separate value for no answer, 0 against -1 for an unreadable reply. The
    // other cases leave noReply empty and so expect the same failure text for both.
    const std::vector<RequestCase> cases = {
        {"detail",
         [](const std::string& base) {
             BroadcastInfo t;
             // The return value is dropped on purpose of the description: a failed call shows as a
             // record still holding its defaults.
             GetBroadDetailByBroadId(base, 1, t);
             return Describe(t);
         },
         "POST", "api/broadcast/detail", Envelope("{\"ID\":1}"),
         "1 " + Gbk("任务1-文本") +
             " type=11 state=1 devices=2 extends=1 files=1 musics=1 jobs=1 "
             "title= file=1006:" +
             Gbk("通知.txt"),
         "0  type=0 state=0 devices=0 extends=0 files=0 musics=0 jobs=0 title="},
        {"add",
         [](const std::string& base) { return std::to_string(AddBroadcast(base, SampleTask())); },
         "POST", "api/broadcast/add", Envelope(kSampleData), "1009", "-1", "0"},
        {"update",
         [](const std::string& base) { return BoolText(EditBroadcast(base, 2, SampleTask())); },
         "POST", "api/broadcast/update",
         Envelope(std::string(kSampleData)
                      .insert(std::string(kSampleData).find("\"JobTimes\""), "\"ID\":2,")),
         "true", "false"},
        {"search",
         [](const std::string& base) {
             // Starts with one blank item, so "false n=0" proves that a failed search empties the
             // list.
             std::list<BroadcastItemInfo> items(1);
             const bool ok = SearchBroadcast(base, 0, 0, 0, 0, items);
             return Describe(ok, items);
         },
         "POST", "api/broadcast/page",
         Envelope("{\"Level\":0,\"State\":0,\"TimeType\":0,\"Type\":0}"),
         "true n=18 first=1 " + Gbk("任务1-文本") + " devices=3 files=1", "false n=0"},
        {"state change",
         [](const std::string& base) { return BoolText(ChangeBroadcastState(base, 5, 2, "7")); },
         "POST", "api/broadcast/statechange", Envelope("{\"ID\":5,\"State\":2,\"UserID\":\"7\"}"),
         "true", "false"},
        {"state changes",
         [](const std::string& base) {
             // No user is passed here. The "admin" expected in the body is the logged-in user that
             // BroadcastLogin sets.
             return BoolText(ChangeBroadcastStates(base, {4, 9}, 2));
         },
         "POST", "api/broadcast/statechanges",
         Envelope("{\"IDs\":[4,9],\"State\":2,\"UserID\":\"admin\"}"), "true", "false"},
        {"delete",
         [](const std::string& base) { return BoolText(DeleteBroadcast(base, 3, "admin")); },
         "POST", "api/broadcast/delete", Envelope("{\"ID\":3,\"UserID\":\"admin\"}"), "true",
         "false"},
        {"screen switch",
         [](const std::string& base) {
             // The ids travel as one text joined with '|', "103|107|112", not as an array like the
             // "IDs" of the state changes.
             return BoolText(SetOnOffScreen(base, {103, 107, 112}, 0));
         },
         "POST", "api/manage/OnOffScreen",
         Envelope("{\"Config\":0,\"ID\":\"103|107|112\",\"UserID\":\"admin\"}"), "true", "false"},
        {"alarm", [](const std::string& base) { return BoolText(OnekeyAlarm(base)); }, "GET",
         "api/broadcast/alarm", "", "true", "false"},
        {"alarm stop without alarm",
         [](const std::string& base) { return BoolText(OnekeyAlarmStop(base)); }, "GET",
         "api/broadcast/alarmstop", "", "false", "false"},
        {"display switch", [](const std::string& base) { return BoolText(IsDisplaySwitch(base)); },
         "GET", "api/manage/IsDisplaySwitch", "", "true", "false"},
        {"device jobs",
         [](const std::string& base) {
             std::vector<DeviceJobInfo> jobs;
             LiveJobInfo live;
             live.ID = "kept";
             // The day is sent just as given, without padding the month: "2026-5-07" appears
             // unchanged in the body. This request also goes out without the data and token
             // envelope.
             const bool ok = GetDeviceJob(base, 101, "2026-5-07", jobs, live);
             // "kept" is expected on success and failure alike: a reply without a live job must
             // not overwrite the caller's record.
             return BoolText(ok) + " " + std::to_string(jobs.size()) + " " + live.ID +
                    (jobs.empty() ? "" : " " + jobs[0].Name + " " + jobs[0].BootTime);
         },
         "POST", "api/broadcast/devicejob", "{\"ID\":101,\"Today\":\"2026-5-07\"}\n",
         "true 3 kept " + Gbk("任务1-文本") + " 08:00:00", "false 0 kept"},
        {"extend jobs",
         [](const std::string& base) {
             std::vector<DeviceJobInfo> jobs;
             LiveJobInfo live;
             const bool ok = GetExtendJob(base, 110, "2026-05-07", jobs, live);
             return BoolText(ok) + " " + std::to_string(jobs.size());
         },
         "POST", "api/broadcast/extendjob", "{\"ID\":110,\"Today\":\"2026-05-07\"}\n", "true 5",
         "false 0"},
        {"running devices",
         [](const std::string& base) {
             std::vector<RunningDeviceInfo> devices;
             const bool ok = GetRunningDevices(base, 3, devices);
             return BoolText(ok) + " " + std::to_string(devices.size()) +
                    (devices.empty() ? ""
                                     : " " + devices[0].DeviceName + " " + devices[0].BuildingName);
         },
         "POST", "api/broadcast/runing", Envelope("{\"ID\":3}"),
         "true 4 " + Gbk("网络-07号终端 行政楼"), "false 0"},
    };
    // The server is reset before each case of the first pass, so the alarm raised by "alarm" is
    // gone when "alarm stop without alarm" runs. That is why false is its normal result.
    broadcasttest::RunRequestTable(server, cases);
}

}  // namespace

namespace {

TEST(BroadcastBodies, TaskThatRunsNowCarriesNoDays) {
    broadcasttest::BroadcastLogin login;
    BroadcastSaveInfo t = SampleTask();
    // With TimeType 1 the builder must blank the days and the pattern, although SampleTask has
    // filled them in.
    t.TimeType = 1;
    t.JobTimes.push_back({"09:00:00", "09:10:00"});
    const std::string body = BuildAddBroadcastBody(t);
    // The opening quote in "SelectDay" keeps it from matching inside "ReSelectDay". The empty
    // "BootTime" is a member outside JobTimes, where both entries carry real times; the sample
    // body with TimeType 0 has no such member.
    for (const char* member :
         {"\"StartDay\":\"\"", "\"EndDay\":\"\"", "\"SelectDay\":\"\"", "\"ReSelectDay\":\"\"",
          "\"BootTime\":\"\",", "\"Pattern\":0", "\"PeriodicDay\":0"})
        EXPECT_NE(body.find(member), std::string::npos) << member;
    // The job times are the part that is kept, both pairs and in the order they were added.
    EXPECT_NE(body.find("\"JobTimes\":[{\"BootTime\":\"07:50:00\",\"StopTime\":\"08:00:00\"},"
                        "{\"BootTime\":\"09:00:00\",\"StopTime\":\"09:10:00\"}]"),
              std::string::npos);
}

TEST(BroadcastBodies, EmptyListsAndRichTextStayOutOfData) {
    broadcasttest::BroadcastLogin login;
    BroadcastSaveInfo t;
    t.Title = Gbk("广播");
    t.Content = "c";
    const std::string body = BuildAddBroadcastBody(t);
    // An empty list must leave no trace of its name in the body; sending "[]" would fail here.
    for (const char* member :
         {"\"Devices\"", "\"Files\"", "\"Musics\"", "\"Extends\"", "\"JobTimes\"", "\"IDs\""})
        EXPECT_EQ(body.find(member), std::string::npos) << member;
    EXPECT_NE(body.find("\"Rich\":{\"Content\":\"c\",\"Title\":\"\\u5e7f\\u64ad\"}"),
              std::string::npos);
    // The title belongs inside "Rich" only. A second copy elsewhere in the data would raise the
    // count to 2.
    EXPECT_EQ(servicetest::Count(body, "\"Title\""), 1u);
    EXPECT_EQ(BuildChangeBroadcastStatesBody({}, 1),
              Envelope("{\"State\":1,\"UserID\":\"admin\"}"));
    // In contrast to "IDs" above, which vanishes when empty, "ID" stays as an empty text because
    // it is a joined string and not a list.
    EXPECT_EQ(BuildOnOffScreenBody({}, 1),
              Envelope("{\"Config\":1,\"ID\":\"\",\"UserID\":\"admin\"}"));
}

TEST(BroadcastParsers, SizesKeepTheirFractions) {
    std::list<BroadcastItemInfo> items;
    ASSERT_TRUE(ParseSearchBroadcast(
        R"({"data":[{"ID":4,"Files":[{"ID":"9","Size":2.5,"FolderID":3},{"Size":3}]}]})", items));
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items.front().Files.size(), 2u);
    // The sizes mix a fraction and a whole number: 2.5 must not be cut to 2, and the integer 3
    // must be accepted as 3.0. The second file also shows that a record without ID or FolderID is
    // still read.
    EXPECT_FLOAT_EQ(items.front().Files.front().Size, 2.5f);
    EXPECT_FLOAT_EQ(items.front().Files.back().Size, 3.0f);

    BroadcastInfo t;
    ASSERT_TRUE(ParseBroadDetailByBroadId(
        R"({"data":{"ID":8,"Files":[{"Size":3.75}],"Musics":[{"Size":1.25,"FolderID":7}]}})", t));
    EXPECT_FLOAT_EQ(t.Files.front().Size, 3.75f);
    // The reply gives the folder as the number 7, while the field is a text, so the parser has to
    // convert it.
    EXPECT_EQ(t.Musics.front().FolderID, "7");
    EXPECT_TRUE(t.Title.empty());
    EXPECT_TRUE(t.Content.empty());
}

TEST(BroadcastParsers, NothingNeededMeansFailure) {
    // Declared outside the loop, so "kept" has to survive all four replies one after another.
    BroadcastInfo t;
    t.Name = "kept";
    for (const char* reply : {"{}", "null", "{\"data\":null}", "{\"error\":1}"}) {
        SCOPED_TRACE(reply);
        EXPECT_FALSE(ParseBroadDetailByBroadId(reply, t));
        EXPECT_EQ(t.Name, "kept");
        std::list<BroadcastItemInfo> items;
        EXPECT_FALSE(ParseSearchBroadcast(reply, items));
        EXPECT_EQ(ParseAddBroadcast(reply), -1);
        std::vector<DeviceJobInfo> jobs;
        LiveJobInfo live;
        EXPECT_FALSE(ParseGetDeviceJob(reply, jobs, live));
    }
    // A half-read detail leaves the record as it was.
    EXPECT_FALSE(ParseBroadDetailByBroadId(R"({"data":{"ID":8,"Name":"x","Type":"eleven"}})", t));
    EXPECT_EQ(t.Name, "kept");
    // ID and Name are valid and come before the bad Type in the reply, yet neither may reach the
    // record. The parser must finish reading before it stores anything.
    EXPECT_EQ(t.ID, 0);
}

TEST(BroadcastParsers, AlarmAndJobReplies) {
    EXPECT_TRUE(ParseOnekeyAlarmStop(R"({"data":true})"));
    EXPECT_FALSE(ParseOnekeyAlarmStop(R"({"data":0})"));

    std::vector<DeviceJobInfo> jobs;
    LiveJobInfo live;
    live.ID = "kept";
    // A day without jobs is a successful answer, not a failure, and a null LiveJob leaves the
    // caller's record alone.
    EXPECT_TRUE(ParseGetDeviceJob(R"({"data":{"TodayJob":[],"LiveJob":null}})", jobs, live));
    EXPECT_TRUE(jobs.empty());
    EXPECT_EQ(live.ID, "kept");
    EXPECT_TRUE(ParseGetDeviceJob(
        R"({"data":{"TodayJob":[{"OrderNO":2,"ID":5,"Name":"n","State":3}],"LiveJob":{"ID":"L","Type":1,"Level":2,"SMSRPath":"/s"}}})",
        jobs, live));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].OrderNO, 2);
    EXPECT_EQ(live.ID, "L");
    EXPECT_EQ(live.SMSRPath, "/s");
}

// Only an "error" other than 0 refuses a raise: a reply without "error" confirms it whatever
// its "data" says, as the server answers {"data":0} for an alarm that sounds.
TEST_F(BroadcastServiceTest, AlarmRaiseIsRefusedOnlyByAnError) {
    // A missing, null or zero "error" counts as raised, but only in a JSON object: an array, a
    // bare null or plain text is refused. An "error" that isn't a number refuses too.
    const struct {
        const char* body;
        bool raised;
    } cases[] = {{R"({"data":0})", true},
                 {R"({"data":0,"error":0})", true},
                 {R"({"data":false})", true},
                 {"{}", true},
                 {R"({"data":0,"error":null})", true},
                 {R"({"data":0,"error":1})", false},
                 {R"({"error":-1})", false},
                 {R"({"error":"x"})", false},
                 {"not json", false},
                 {"[]", false},
                 {"null", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Each round puts a new reply on the same path in place of the last one.
        ASSERT_TRUE(
            server.SetFault("/api/broadcast/alarm", fixtures::Reply(c.body, "application/json")));
        EXPECT_EQ(OnekeyAlarm(server.Base()), c.raised);
        // The parser is called directly as well, so the rule is checked both with and without the
        // request around it.
        EXPECT_EQ(ParseOnekeyAlarm(c.body), c.raised);
    }
}

TEST_F(BroadcastServiceTest, EditLogsItsBodyWithoutTheToken) {
    ASSERT_TRUE(EditBroadcast(server.Base(), 2, SampleTask()));
    const std::string log = servicetest::ErrorLogText();
    // The log holds GBK, so the expected label is converted before the search; the JSON after it
    // is plain ASCII and needs no conversion.
    EXPECT_NE(log.find(Gbk("编辑广播发送数据：") + "{\"data\":"), std::string::npos);
    EXPECT_NE(log.find("\"token\":\"***\""), std::string::npos);
    EXPECT_NE(log.find(Gbk("编辑广播返回数据：") + "{\"data\":{\"Content\":0,\"Success\":true}}"),
              std::string::npos);
    // Searches the whole log, so the token may not turn up in any other entry either.
    EXPECT_EQ(log.find(broadcasttest::kToken), std::string::npos);
}

// The logged reply is the server's text: only the token's value is masked, every other byte
// (GBK text, member order, blanks) stays as it came.
TEST_F(BroadcastServiceTest, EditLogsTheRepliesOwnText) {
    // Each oddity would be lost if the reply were parsed and written out again: the blanks,
    // Success ahead of Content, and the blank between "token" and its colon. The four backslashes
    // in the literal are two in the reply, and two must be logged.
    const fixtures::DevFault reply = fixtures::Reply(
        u8"{ \"data\": {\"Success\":true,\"Content\":0}, \"msg\":\"中文\\\\n\", \"token\" : "
        u8"\"tk-echo\" }",
        "application/json");
    ASSERT_TRUE(server.SetFault("/api/broadcast/update", reply));
    ASSERT_TRUE(EditBroadcast(server.Base(), 2, SampleTask()));
    const std::string expected =
        Gbk("编辑广播返回数据：") + Gbk(u8"{ \"data\": {\"Success\":true,\"Content\":0}, "
                                        u8"\"msg\":\"中文\\\\n\", \"token\" : \"***\" }");
    const std::string log = servicetest::ErrorLogText();
    // Prints only the last 600 bytes of the log on failure, and the whole log if it is shorter.
    EXPECT_NE(log.find(expected), std::string::npos)
        << log.substr(log.size() > 600 ? log.size() - 600 : 0);
    EXPECT_EQ(log.find("tk-echo"), std::string::npos);
}

TEST_F(BroadcastServiceTest, TaskRoundTripThroughTheServer) {
    const std::string base = server.Base();
    const int id = AddBroadcast(base, SampleTask());
    ASSERT_GT(id, 0);
    // Tells whether the new task is listed under a state. State 0 matches any state, as the task
    // is found under it while in state 1. The lambda uses EXPECT because a fatal ASSERT returns
    // without a value and would not compile in a function returning bool.
    auto find = [&](int state) {
        std::list<BroadcastItemInfo> items;
        EXPECT_TRUE(SearchBroadcast(base, 0, 0, state, 0, items));
        for (const BroadcastItemInfo& item : items)
            if (item.ID == id) return true;
        return false;
    };
    EXPECT_TRUE(find(0));
    EXPECT_TRUE(find(1));
    EXPECT_FALSE(find(2));
    ASSERT_TRUE(ChangeBroadcastState(base, id, 2, "admin"));
    // Both sides are checked: the task must leave the old state's list as well as enter the new
    // one.
    EXPECT_FALSE(find(1));
    EXPECT_TRUE(find(2));

    BroadcastInfo detail;
    ASSERT_TRUE(GetBroadDetailByBroadId(base, id, detail));
    EXPECT_EQ(detail.Name, Gbk("早操音乐"));
    EXPECT_EQ(detail.State, 2);
    // The size is asserted first, since back() and front() below need a non-empty list.
    ASSERT_EQ(detail.Devices.size(), 2u);
    EXPECT_EQ(detail.Devices.back().ID, 105);
    ASSERT_EQ(detail.Files.size(), 1u);
    // The task was saved with the file id "1000" only; the name comes from the server's own record
    // of that file.
    EXPECT_EQ(detail.Files.front().Name, Gbk("上课铃.mp3"));

    ASSERT_TRUE(DeleteBroadcast(base, id, "admin"));
    EXPECT_FALSE(find(0));
    // The id no longer exists, so a second delete must report failure and not pass as already
    // done.
    EXPECT_FALSE(DeleteBroadcast(base, id, "admin"));
}

}  // namespace
