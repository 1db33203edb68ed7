// Area and terminal requests against the emulator.

#include <gtest/gtest.h>

#include "service/AreaService.h"
#include "service/TerminalService.h"
#include "tests/fixtures/BoolText.h"
#include "tests/service/BroadcastRequestTable.h"
#include "tests/service/ServiceTestSupport.h"

namespace {

using broadcasttest::Envelope;
using broadcasttest::Gbk;
using broadcasttest::RequestCase;

using fixtures::BoolText;

// Prints the flag, the count and the last area, so the seeded reply reads "true 4 4 操场 9": four
// areas, the last with id 4 and nine devices. An empty list stops after the count, as in "false
// 0".
std::string Describe(bool ok, const std::list<AreaInfo>& areas) {
    std::string out = BoolText(ok) + " " + std::to_string(areas.size());
    // back() on an empty list is undefined behaviour, and failed calls do hand over empty lists.
    if (!areas.empty())
        out += " " + std::to_string(areas.back().BuildingID) + " " + areas.back().BuildingName +
               " " + std::to_string(areas.back().DeviceNum);
    return out;
}

// Same idea for terminals, but from the front of the list. An empty DeviceName or BuildingName
// still leaves its separator, which is why some expected texts hold two blanks in a row.
std::string Describe(bool ok, const std::list<TerminalInfo>& terminals) {
    std::string out = BoolText(ok) + " " + std::to_string(terminals.size());
    if (!terminals.empty()) {
        const TerminalInfo& t = terminals.front();
        out += " " + std::to_string(t.ID) + " " + t.DeviceName + " " + t.BuildingName +
               " type=" + std::to_string(t.DeviceType) + " state=" + std::to_string(t.State) +
               " volume=" + std::to_string(t.Volume);
    }
    return out;
}

// Members are destroyed in reverse order: the server goes first, then login puts back the globals,
// including the g_strServerAddr that RunRequestTable overwrites.
class AreaTerminalServiceTest : public ::testing::Test {
protected:
    broadcasttest::BroadcastLogin login;
    fixtures::DevServer server;
};

// A fragment without braces, for the add body only. Bodies are compared byte for byte with members
// in sorted order, so the update body, where BuildingID falls between these two names, has to
// spell them out again.
const char kAreaData[] =
    "\"BuildingAddr\":\"\\u4e1c\\u533a\",\"BuildingName\":\"\\u6559\\u5b66\\u697cE\"";

TEST_F(AreaTerminalServiceTest, EveryRequestOfTheFamily) {
    const std::vector<RequestCase> cases = {
        {"areas",
         [](const std::string& base) {
             // The two blank entries check that old contents go: a failed call must report "false
             // 0", not "false 2".
             std::list<AreaInfo> areas(2);
             const bool ok = GetAreas(base, areas);
             return Describe(ok, areas);
         },
         "POST", "api/broadcast/areas", Envelope("{\"Schoolid\":\"\"}"),
         "true 4 4 " + Gbk("操场") + " 9", "false 0"},
        {"add area",
         [](const std::string& base) {
             // The new id comes back as the result. Failure has two values here: -1 for a reply
             // that can't be read and 0 when no usable answer came, hence the extra last field of
             // this case.
             return std::to_string(
                 AddArea(base, Gbk("教学楼E"), Gbk("东区"), 3, "S-DEMO-01", "admin", 1));
         },
         "POST", "api/broadcast/addarea",
         Envelope(std::string("{") + kAreaData +
                  ",\"Flag\":1,\"FloorNumber\":3,\"Schoolid\":\"S-DEMO-01\",\"UserID\":\"admin\"}"),
         "1009", "-1", "0"},
        {"update area",
         [](const std::string& base) {
             // The id is passed as text but must leave as the JSON number 2.
             return BoolText(
                 UpdateArea(base, "2", Gbk("教学楼E"), Gbk("东区"), 3, "admin", "S-DEMO-01", 0));
         },
         "POST", "api/broadcast/updatearea",
         Envelope("{\"BuildingAddr\":\"\\u4e1c\\u533a\",\"BuildingID\":2,"
                  "\"BuildingName\":\"\\u6559\\u5b66\\u697cE\",\"Flag\":0,\"FloorNumber\":3,"
                  "\"Schoolid\":\"S-DEMO-01\",\"UserID\":\"admin\"}"),
         "true", "false"},
        {"delete area",
         [](const std::string& base) { return BoolText(DeleteArea(base, " 4", "admin")); }, "POST",
         "api/broadcast/deletearea", Envelope("{\"BuildingID\":4,\"UserID\":\"admin\"}"), "true",
         "false"},
        {"not-part areas",
         [](const std::string& base) {
             // Unlike GetAreas, a failed call leaves the list as it was. The one blank record then
             // reads "false 1 0  0": count 1, id 0, an empty name, no devices.
             std::list<AreaInfo> areas(1);
             const bool ok = GetNotPartArea(base, areas);
             return Describe(ok, areas);
         },
         "GET", "api/manage/notpartarea", "", "true 5 4 " + Gbk("操场") + " 0", "false 1 0  0"},
        {"search every area",
         [](const std::string& base) {
             std::list<TerminalInfo> terminals(3);
             // Area -1 with an empty text sets no limit, so all 40 seeded terminals come back.
             const bool ok = SearchTerminal(base, terminals, -1, "");
             return Describe(ok, terminals);
         },
         "POST", "api/broadcast/search", Envelope("{\"BuildingID\":-1,\"Search\":\"\"}"),
         "true 40 101 " + Gbk("音频-01号终端 教学楼A") + " type=0 state=1 volume=0", "false 0"},
        {"search a text",
         [](const std::string& base) {
             std::list<TerminalInfo> terminals;
             const bool ok = SearchTerminal(base, terminals, -1, Gbk("网络-03"));
             return Describe(ok, terminals);
         },
         "POST", "api/broadcast/search",
         Envelope("{\"BuildingID\":-1,\"Search\":\"\\u7f51\\u7edc-03\"}"),
         "true 1 103 " + Gbk("网络-03号终端 行政楼") + " type=2 state=1 volume=0", "false 0"},
        {"terminals of an area",
         [](const std::string& base) {
             std::list<TerminalInfo> terminals;
             // These rows come without a building name, so two blanks stand before "type=" in the
             // expected text.
             const bool ok = GetTerminalInfoByAreaId(base, terminals, 2);
             return Describe(ok, terminals);
         },
         "POST", "api/broadcast/areadevices", Envelope("{\"BuildingID\":2}"),
         "true 10 102 " + Gbk("视频-02号终端") + "  type=1 state=0 volume=41", "false 0"},
        {"edit terminal",
         [](const std::string& base) {
             return BoolText(EditDevice(base, 101, Gbk("大厅终端"), Gbk("二层"), "admin", 1, 0));
         },
         "POST", "api/broadcast/editdevice",
         Envelope("{\"DeviceName\":\"\\u5927\\u5385\\u7ec8\\u7aef\",\"Extend\":0,\"ID\":101,"
                  "\"Position\":\"\\u4e8c\\u5c42\",\"Type\":1,\"UserID\":\"admin\"}"),
         "true", "false"},
        {"delete terminal",
         [](const std::string& base) { return BoolText(DeleteDevice(base, 140, "admin")); }, "POST",
         "api/broadcast/deletedevice", Envelope("{\"ID\":140,\"UserID\":\"admin\"}"), "true",
         "false"},
    };
    // The last pass runs all cases at once on separate threads, so a case's lambda must keep its
    // state local and not write to anything shared.
    broadcasttest::RunRequestTable(server, cases);
}

TEST_F(AreaTerminalServiceTest, MalformedAreaIdSendsNothing) {
    // Covers trailing and leading letters, no digits, a value beyond a 32-bit int, and a trailing
    // blank. A leading blank is accepted: the table deletes " 4" and expects 4 to be sent.
    for (const char* id : {"2x", "", "x2", "99999999999", "2 "}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(server.Reset());
        EXPECT_FALSE(DeleteArea(server.Base(), id, "admin"));
        EXPECT_FALSE(UpdateArea(server.Base(), id, "n", "a", 1, "admin", "s", 0));
        // False alone could also mean that the server refused. The empty request log shows the id
        // was rejected before anything was sent; Reset empties that log for each id.
        EXPECT_TRUE(server.Requests().empty());
    }
    int id = 0;
    // ParseAreaId judges form and range only: a negative number is a valid parse.
    EXPECT_TRUE(ParseAreaId("-12", id));
    EXPECT_EQ(id, -12);
}

// The steps share one server state with no Reset between them, so each relies on the edits before
// it and their order matters.
TEST_F(AreaTerminalServiceTest, EditedTerminalIsFoundBySearch) {
    const std::string base = server.Base();
    ASSERT_TRUE(EditDevice(base, 117, Gbk("新终端"), Gbk("二层"), "admin", 2, 0));
    std::list<TerminalInfo> found;
    ASSERT_TRUE(SearchTerminal(base, found, -1, Gbk("新终端")));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().ID, 117);
    EXPECT_EQ(found.front().Position, Gbk("二层"));
    EXPECT_EQ(found.front().DeviceType, 2);

    // A new area shows in the list; a deleted one leaves its terminals without an area.
    const int area = AddArea(base, Gbk("教学楼E"), "", 2, "S-DEMO-01", "admin", 0);
    // AddArea reports failure as 0 or -1, so only a positive value is an id worth looking up.
    ASSERT_GT(area, 0);
    std::list<AreaInfo> areas;
    ASSERT_TRUE(GetAreas(base, areas));
    EXPECT_EQ(areas.back().BuildingID, area);
    ASSERT_TRUE(DeleteArea(base, "1", "admin"));
    std::list<TerminalInfo> orphans;
    ASSERT_TRUE(SearchTerminal(base, orphans, -1, Gbk("音频-01")));
    ASSERT_EQ(orphans.size(), 1u);
    // Id 0 with an empty name is how a terminal without an area reads; the terminal itself must
    // survive the deletion.
    EXPECT_EQ(orphans.front().BuildingID, 0);
    EXPECT_EQ(orphans.front().BuildingName, "");
}

TEST(AreaParsers, EmptyRepliesAndIntegers) {
    std::list<AreaInfo> areas;
    EXPECT_TRUE(ParseArea(R"({"data":[]})", areas));
    EXPECT_FALSE(ParseArea("{}", areas));
    // "data" has to be an array: a lone object is refused, not read as a list of one.
    EXPECT_FALSE(ParseArea(R"({"data":{"BuildingID":1}})", areas));
    EXPECT_TRUE(areas.empty());
    EXPECT_EQ(ParseData_Int("{}"), -1);
    // "error":0 does not stand in for a result. Without an integer in "data" the value is -1.
    EXPECT_EQ(ParseData_Int(R"({"error":0})"), -1);
    EXPECT_EQ(ParseData_Int(R"({"data":12})"), 12);
    EXPECT_EQ(ParseData_Int(R"({"data":"twelve"})"), -1);
    EXPECT_TRUE(ParseGetNotPartArea(R"({"data":[{"ID":3,"Flag":1}]})", areas));
    // The record has no device count of its own; the value 1 is its "Flag", which this parser
    // stores in DeviceNum.
    EXPECT_EQ(areas.back().DeviceNum, 1);
}

}  // namespace
