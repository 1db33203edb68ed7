// What every parser shares: the values a reply without "data" gives, and the one error.log
// record (under the parser's own tag) for a reply that is not JSON.

#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "CommonTools/CodePage.h"
#include "service/LoginGlobals.h"
#include "service/PlatformService.h"
#include "tests/fuzz/BroadcastParserTable.h"
#include "tests/service/ServiceTestSupport.h"

namespace {

// Feeds canned replies to many parsers and checks what each hands back and what it writes to
// error.log. Parsers differ in signature, so the result tables wrap each call in a lambda that
// flattens the result and out-values to one string, which is then compared with a literal. The log
// tests go through RecordsDuring, which isolates the records that one action added. A private home
// is set up first in each test, before a parser can write a record. The last test gives lists
// whose second element is unreadable and expects nothing of the first to get out.
const char kReplies[3][20] = {"{}", "{\"error\":0}", "{\"data\":{\"X\":1}}"};

// Result and out-values of one parser for each of kReplies, out-values starting at 7/true.
TEST(RepliesWithoutData, ResultsAndOutValues) {
    servicetest::UsePrivateHome();
    // The parser member only labels a failure; run does the call, so parsers of different
    // signatures fit in one table.
    struct Row {
        const char* parser;
        std::function<std::string(const std::string&)> run;  // "result out..." as text
        // expected[i] answers kReplies[i]: the empty object, a lone error of 0, then a "data" that
        // is an object where these parsers expect something else.
        std::string expected[3];
    } rows[] = {
        {"ParseVerifyDeploy",
         [](const std::string& r) { return std::to_string(ParseVerifyDeploy(r)); },
         // An object where the number stands is a member of the wrong type: the failure value.
         {"0", "0", "-1"}},
        {"ParseDeployResult",
         [](const std::string& r) {
             // 7 is a value none of the replies can produce, so it shows whether the parser wrote
             // at all. The first two replies overwrite it with 0 ("1 0"); the third fails and
             // leaves it alone ("0 7").
             int result = 7;
             const bool ok = ParseDeployResult(r, result);
             return std::to_string(ok) + " " + std::to_string(result);
         },
         {"1 0", "1 0", "0 7"}},
        {"ParseLiveResult",
         [](const std::string& r) {
             // Here the out-value is overwritten even on failure: each of the three replies gives
             // false, and the 7 still becomes 0.
             int content = 7;
             const bool ok = ParseLiveResult(r, &content);
             return std::to_string(ok) + " " + std::to_string(content);
         },
         {"0 0", "0 0", "0 0"}},
        {"ParseGetotherLiveEnable",
         [](const std::string& r) {
             // Starting at true makes the reset visible. All three replies give 1 and switch the
             // flag off, even the one whose "data" is an object.
             bool enabled = true;
             const int result = ParseGetotherLiveEnable(r, enabled);
             return std::to_string(result) + " " + std::to_string(enabled);
         },
         {"1 0", "1 0", "1 0"}},
    };
    // EXPECT rather than ASSERT, so one wrong pair does not hide the others; the message names the
    // parser and the reply.
    for (const Row& row : rows)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(row.run(kReplies[i]), row.expected[i]) << row.parser << " of " << kReplies[i];
}

// The records of error.log written while `action` runs.
std::vector<std::string> RecordsDuring(const std::function<void()>& action) {
    // The log is read whole before and after, and whatever lies beyond the old length was added by
    // the action. This relies on the log only growing in between: if it came out shorter, substr
    // would throw.
    const std::string before = servicetest::ErrorLogText();
    action();
    const std::string after = servicetest::ErrorLogText();
    std::vector<std::string> records;
    // A line of 46 dashes ends each record. Text after the last such line is not counted as a
    // record.
    const std::string rule = std::string(46, '-');
    std::string rest = after.substr(before.size());
    size_t end;
    while ((end = rest.find(rule)) != std::string::npos) {
        std::string record = rest.substr(0, end);
        // The time differs from run to run, so it is cut off and callers can compare the text from
        // its first character. A record with no line break is kept whole.
        const size_t timeEnd = record.find('\n');  // the time line comes first
        records.push_back(timeEnd == std::string::npos ? record : record.substr(timeEnd + 1));
        // Continues right behind the dashes: with a rule found at 120, the next search starts at
        // 166. Without this step the loop would find the same rule forever.
        rest = rest.substr(end + rule.size());
    }
    return records;
}

// Several parsers report under the tag of another one, for example ParseLiveResult under
// [ParseResult] and ParseVerifyDeploy under [ParseArea]. The map pins these shared tags, so
// renaming a tag in one place shows up here.
TEST(ParserLogTags, OneRecordUnderTheParsersTagForAReplyThatIsNotJson) {
    servicetest::UsePrivateHome();
    const std::map<std::string, std::string> tags = {
        {"ParseResult", "[ParseResult]"},
        {"ParseLiveResult", "[ParseResult]"},
        {"ParseGetLiving", "[ParseGetLiving]"},
        {"ParseGetOtherLiving", "[ParseGetLiving]"},
        {"ParseGetotherLiveEnable", "[ParseGetotherLiveEnable]"},
        {"ParseBroadDetailByBroadId", "[ParseBroadDetailByBroadId]"},
        {"ParseAddBroadcast", "[ParseAddBroadcast]"},
        {"ParseSearchBroadcast", "[ParseSearchBroadcast]"},
        {"ParseEditBroadcast", "[ParseEditBroadcast]"},
        {"ParseGetDeviceJob", "[ParseGetDeviceJob]"},
        {"ParseGetRunningDevices", "[ParseGetDeviceJob]"},
        {"ParseOnekeyAlarm", "[ParseOnekeyAlarm]"},
        {"ParseOnekeyAlarmStop", "[ParseOnekeyAlarm]"},
        {"ParseStreamMediaServerAddr", "[ParseStreamMediaServerAddr]"},
        {"ParseAddResourceFolder", "[ParseStreamMediaServerAddr]"},
        {"ParseGetResourcePage", "[ParseStreamMediaServerAddr]"},
        {"ParseGetResourceFilesAndFolders", "[ParseStreamMediaServerAddr]"},
        {"ParseGetAllFilesByFileType", "[ParseGetAllFilesByFileType]"},
        {"ParseGetAllFilesByFolderID", "[ParseGetAllFilesByFolderID]"},
        {"ParseArea", "[ParseArea]"},
        {"ParseGetNotPartArea", "[ParseArea]"},
        {"ParseVerifyDeploy", "[ParseArea]"},
        {"ParseGetAllDeploy", "[ParseArea]"},
        {"ParseDeployResult", "[ParseArea]"},
        {"ParseGetLiveDevices", "[ParseArea]"},
        {"ParseData_Int", "[ParseData_Int]"},
        {"ParseSearchTerminal", "[ParseSearchTerminal]"},
        {"ParseTerminalInfoByAreaId", "[ParseTerminalInfoByAreaId]"},
        {"ParseGetWeatherAddr", "[ParseGetWeatherAddr]"},
        {"ParseGetFullScreen", "[ParseGetFullScreen]"},
        {"ParseGetOnScreen", "[ParseGetOnScreen]"},
        {"ParseServerTime", "[ParseServerTime]"},
        {"ParseGetUsers", "[ParseGetUsers]"},
        {"ParseGetUserAuth", "[ParseGetUsers]"},
    };
    // Equal sizes together with a successful lookup of each parser mean that neither side has an
    // extra name. The size check does not stop the test, so the loop can still name the parser
    // that has no row.
    const auto& parsers = broadcastparsers::All();
    EXPECT_EQ(parsers.size(), tags.size()) << "a parser without a row, or a row without a parser";
    for (const broadcastparsers::ParserEntry& p : parsers) {
        SCOPED_TRACE(p.name);
        const auto tag = tags.find(p.name);
        // Has to stop the test, because tag is dereferenced below.
        ASSERT_NE(tag, tags.end());
        const std::vector<std::string> records = RecordsDuring([&] { p.parse("not json"); });
        // Exactly one record: none would mean a silent failure, two that the same failure is
        // reported twice. It also guards the records[0] below.
        ASSERT_EQ(records.size(), 1u);
        // The log is in GBK while the literal here is UTF-8, so the expected beginning is
        // converted before the bytes are compared.
        const std::string head = CommonTools::Utf8ToGbk(tag->second + u8"出错，错误信息为：");
        // Compares only the beginning, as the rest is the JSON reader's own wording. A record
        // shorter than head gives a nonzero result instead of reading past its end.
        EXPECT_EQ(records[0].compare(0, head.size(), head), 0) << records[0];
        // Two bytes more than head are not enough, so a bare line end after the colon does not
        // pass for an error text.
        EXPECT_GT(records[0].size(), head.size() + 2) << "the reader's error text follows";
    }
}

// The counterpart of the test above: the same broken reply, but the platform parsers must leave
// error.log untouched. Their results are ignored here, and so is what lands in the out-values,
// which is why one text can serve for both addresses of ParseGetSubSystemServerInfo.
TEST(ParserLogTags, PlatformParsersLogNothing) {
    servicetest::UsePrivateHome();
    const std::vector<std::string> records = RecordsDuring([] {
        bool flag = false;
        std::string text;
        IdentityInfoList identities;
        ScheduleHourInfoList hours;
        PlatformUserMap users;
        ParseCheckUserToken("not json", flag);
        ParseGetSchoolLogoUrl("not json", text);
        ParseGetIdentityTypes("not json", identities);
        ParseValidateIdentity("not json", flag);
        ParseGetSubSystemServerInfo("not json", text, text);
        ParseGetScheduleHours("not json", hours);
        ParseGetPlatformUsers("not json", users, 1);
    });
    // front() is evaluated only when the check fails, and then there is at least one record, so an
    // empty vector is never read.
    EXPECT_TRUE(records.empty()) << records.front();
}

// With no connection there is no reply to parse, so a parse failure in the log would point a
// reader at the wrong cause.
TEST(ParserLogTags, ARefusedConnectionLogsNoParseFailure) {
    servicetest::UsePrivateHome();
    // Declared ahead of the assignment to g_strBasicAddr, because that global outlives this test.
    servicetest::GlobalsGuard guard;
    const std::string base = "http://127.0.0.1:" + std::to_string(servicetest::ClosedPort()) + "/";
    // The platform calls at the end of the list take no address, so the global gets the same
    // closed port for them.
    g_strBasicAddr = base;
    const std::vector<std::string> records = RecordsDuring([&] {
        BroadcastInfo detail;
        std::list<BroadcastItemInfo> items;
        LiveInfo live;
        bool enabled = false;
        std::list<ResourceFileInfo> files;
        std::list<AreaInfo> areas;
        std::list<TerminalInfo> terminals;
        std::vector<DeployDeviceInfo> devices;
        std::vector<UserRightInfo> users;
        IdentityInfoList identities;
        // The results are checked so that an empty log cannot come from a call that quietly
        // worked. The failure value depends on the call: false for most, -1 for GetOtherLiveEnable
        // and the platform calls, 0 for VerifyDeploy and an empty text for GetServerTime.
        EXPECT_FALSE(GetBroadDetailByBroadId(base, 1, detail));  // broadcast
        EXPECT_FALSE(SearchBroadcast(base, 0, 0, 0, 0, items));
        EXPECT_FALSE(OnekeyAlarm(base));
        EXPECT_FALSE(GetLiving(base, live));  // live
        EXPECT_EQ(GetOtherLiveEnable(base, enabled), -1);
        EXPECT_FALSE(GetAllFilesByFileType(base, 1, files));   // resources
        EXPECT_FALSE(GetAreas(base, areas));                   // areas
        EXPECT_FALSE(SearchTerminal(base, terminals, 0, ""));  // terminals
        EXPECT_EQ(VerifyDeploy(base), 0);                      // deploy
        EXPECT_FALSE(GetAllDeploy(base, devices));
        EXPECT_EQ(GetServerTime(base), "");  // manage
        EXPECT_FALSE(GetUsers(base, users));
        EXPECT_EQ(CheckUserToken("t"), -1);  // platform
        EXPECT_EQ(GetIdentityTypes(identities), -1);
    });
    EXPECT_TRUE(records.empty()) << records.front();
}

// A reply whose second element cannot be read hands the caller nothing of the first.
TEST(HalfReadReplies, ReachNoCaller) {
    servicetest::UsePrivateHome();
    // Unlike the first table, each row brings its own reply, shaped for its parser: a readable
    // element first, then one with a member of the wrong type.
    struct Row {
        const char* parser;
        std::string reply;
        std::function<std::string(const std::string&)> run;  // result and what the caller got
    } rows[] = {
        {"ParseSearchBroadcast", R"({"data":[{"ID":1},{"ID":"x"}]})",
         [](const std::string& r) {
             std::list<BroadcastItemInfo> l;
             const auto result = ParseSearchBroadcast(r, l);
             return std::to_string(result) + " " + std::to_string(l.size());
         }},
        {"ParseGetDeviceJob", R"({"data":{"LiveJob":{"ID":"L"},"TodayJob":[{"ID":1},{"ID":"x"}]}})",
         [](const std::string& r) {
             std::vector<DeviceJobInfo> j;
             LiveJobInfo l;
             // The reply's LiveJob is readable and comes before the broken TodayJob list. Seeing
             // "kept" afterwards proves that its "L" was not handed over ahead of the failure.
             l.ID = "kept";
             const auto result = ParseGetDeviceJob(r, j, l);
             return std::to_string(result) + " " + std::to_string(j.size()) + " " + l.ID;
         }},
        {"ParseGetRunningDevices", R"({"data":[{"ID":1},{"ID":"x"}]})",
         [](const std::string& r) {
             std::vector<RunningDeviceInfo> d;
             const auto result = ParseGetRunningDevices(r, d);
             return std::to_string(result) + " " + std::to_string(d.size());
         }},
        {"ParseGetResourcePage",
         R"({"data":{"Total":2,"Infos":[{"ID":"1","State":"a"},{"ID":"2","State":1}]}})",
         [](const std::string& r) {
             // Total is readable as 2 and only the State of the second entry is a number, yet the
             // expected text is "0 0 0": the total must not get out without its entries.
             ResourcePageInfo p;
             const auto result = ParseGetResourcePage(r, p);
             return std::to_string(result) + " " + std::to_string(p.Infos.size()) + " " +
                    std::to_string(p.Total);
         }},
        {"ParseGetResourceFilesAndFolders",
         R"({"data":{"Folders":[{"ID":1,"Name":"a"}],"Files":[{"ID":"1"},{"FolderID":"x"}]}})",
         [](const std::string& r) {
             // The folder list is sound and the fault sits in the second file, so this checks that
             // one list is not handed over when the other fails.
             std::vector<ResourceFolderInfo> d;
             std::vector<ResourceFileInfo> f;
             const auto result = ParseGetResourceFilesAndFolders(r, d, f);
             return std::to_string(result) + " " + std::to_string(d.size()) + " " +
                    std::to_string(f.size());
         }},
        {"ParseArea", R"({"data":[{"BuildingID":1},{"BuildingID":"x"}]})",
         [](const std::string& r) {
             std::list<AreaInfo> a;
             const auto result = ParseArea(r, a);
             return std::to_string(result) + " " + std::to_string(a.size());
         }},
        {"ParseSearchTerminal", R"({"data":[{"ID":1},{"ID":"x"}]})",
         [](const std::string& r) {
             std::list<TerminalInfo> t;
             const auto result = ParseSearchTerminal(r, t);
             return std::to_string(result) + " " + std::to_string(t.size());
         }},
        {"ParseGetAllDeploy", R"({"data":[{"ID":1,"Uid":"a","BuildingId":1},{"ID":"x"}]})",
         [](const std::string& r) {
             std::vector<DeployDeviceInfo> d;
             const auto result = ParseGetAllDeploy(r, d);
             return std::to_string(result) + " " + std::to_string(d.size());
         }},
        {"ParseGetLiveDevices",
         R"({"data":[{"buildingId":1},{"buildingId":2,"infos":[{"Id":"x"}]}]})",
         [](const std::string& r) {
             // The bad Id is one level down, in the terminals of the second building. It must fail
             // the whole reply, the first building included.
             std::list<LiveBuildingInfo> b;
             const auto result = ParseGetLiveDevices(r, b);
             return std::to_string(result) + " " + std::to_string(b.size());
         }},
        {"ParseGetUsers", R"({"data":[{"UserId":"a"},{"UserType":"x"}]})",
         [](const std::string& r) {
             std::vector<UserRightInfo> u;
             const auto result = ParseGetUsers(r, u);
             return std::to_string(result) + " " + std::to_string(u.size());
         }},
        {"ParseGetIdentityTypes", R"({"StatusCode":200,"Data":[{"IconUrl":"a"},{"IsPreset":"x"}]})",
         [](const std::string& r) {
             IdentityInfoList l;
             // Starts with an entry, and the expected text is "-1 0": this parser empties the
             // caller's list on failure, whereas ParseGetDeviceJob leaves the caller's LiveJobInfo
             // as it was.
             l.push_back({});
             const auto result = ParseGetIdentityTypes(r, l);
             return std::to_string(result) + " " + std::to_string(l.size());
         }},
    };
    // Result first, then what the caller holds afterwards. A row added above needs an entry here,
    // as at() throws for an unknown name.
    const std::map<std::string, std::string> expected = {
        {"ParseSearchBroadcast", "0 0"},
        {"ParseGetDeviceJob", "0 0 kept"},
        {"ParseGetRunningDevices", "0 0"},
        {"ParseGetResourcePage", "0 0 0"},
        {"ParseGetResourceFilesAndFolders", "0 0 0"},
        {"ParseArea", "0 0"},
        {"ParseSearchTerminal", "0 0"},
        {"ParseGetAllDeploy", "0 0"},
        {"ParseGetLiveDevices", "0 0"},
        {"ParseGetUsers", "0 0"},
        {"ParseGetIdentityTypes", "-1 0"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.run(row.reply), expected.at(row.parser)) << row.parser;
}

}  // namespace
