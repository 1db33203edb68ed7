// Deployment, live-device, management-setting and rights requests against the emulator.

#include <gtest/gtest.h>

#include "service/DeployService.h"
#include "service/ManageService.h"
#include "tests/fixtures/BoolText.h"
#include "tests/service/BroadcastRequestTable.h"

namespace {

using broadcasttest::Envelope;
using broadcasttest::Gbk;
using broadcasttest::RequestCase;

using fixtures::BoolText;

DeployDeviceInfo NewDevice() {
    DeployDeviceInfo d;
    d.Name = "n1";
    d.Ip = "192.168.20.11";
    d.Uid = "UID-A1";
    d.BuildingId = 2;
    d.FloorNumber = 1;
    d.Positon = Gbk("二层");
    return d;
}

// Members are built in the order they are declared and destroyed in reverse, so login exists
// before the server starts and outlives it.
class DeployManageServiceTest : public ::testing::Test {
protected:
    broadcasttest::BroadcastLogin login;
    fixtures::DevServer server;
};

TEST_F(DeployManageServiceTest, EveryDeployRequest) {
    // A row holds a name, a call that turns its outcome into text, then the expected HTTP method,
    // path and body, and the expected text for an answered request followed by that for a failed
    // one. Out parameters are put into the text too, so a row also shows what a failed call leaves
    // in them.
    const std::vector<RequestCase> cases = {
        {"verify", [](const std::string& base) { return std::to_string(VerifyDeploy(base)); },
         "GET", "api/deploy/verify", "", "1", "-1", "0"},
        {"all devices",
         [](const std::string& base) {
             std::vector<DeployDeviceInfo> devices;
             const bool ok = GetAllDeploy(base, devices);
             std::string out = BoolText(ok) + " " + std::to_string(devices.size());
             // The expected text ends in UID-"C3@ with nothing behind the @: the third device has
             // a quote inside its Uid and an empty position, so both the unescaping and the
             // missing text are covered.
             for (const DeployDeviceInfo& d : devices) out += " " + d.Uid + "@" + d.Positon;
             return out;
         },
         "GET", "api/deploy/getall", "",
         "true 3 UID-A1@" + Gbk("一层大厅") + " UID-B2@" + Gbk("二层走廊") + " UID-\"C3@",
         "false 0"},
        {"add",
         [](const std::string& base) {
             // -9 is a value the server does not send in these rows. The failure text "false -9"
             // therefore shows that AddDeploy leaves result alone when the request fails, where a
             // real answer gives 1.
             int result = -9;
             const bool ok = AddDeploy(base, NewDevice(), result);
             return BoolText(ok) + " " + std::to_string(result);
         },
         "POST", "api/deploy/add",
         "{\"BuildingId\":2,\"FloorNumber\":1,\"Ip\":\"192.168.20.11\",\"Name\":\"n1\","
         "\"Position\":\"\\u4e8c\\u5c42\",\"Uid\":\"UID-A1\"}\n",
         "true 1", "false -9"},
        {"delete",
         [](const std::string& base) {
             int result = -9;
             const bool ok = DeleteDeploy(base, {4, 9}, result);
             return BoolText(ok) + " " + std::to_string(result);
         },
         "POST", "api/deploy/delete", "{\"Ids\":[4,9]}\n", "true 0", "false -9"},
        {"delete nothing",
         [](const std::string& base) {
             int result = -9;
             // An empty ID list is still posted, but the body becomes a bare null and not
             // {"Ids":[]}. Code that builds the body differently for an empty list would break
             // this row.
             const bool ok = DeleteDeploy(base, {}, result);
             return BoolText(ok) + " " + std::to_string(result);
         },
         "POST", "api/deploy/delete", "null\n", "true 0", "false -9"},
        {"live devices",
         [](const std::string& base) {
             // The list starts with one blank building, and the failure text "false 0" requires it
             // to be gone, so GetLiveDevices must drop old entries even when the request fails.
             std::list<LiveBuildingInfo> buildings(1);
             const bool ok = GetLiveDevices(base, buildings);
             std::string out = BoolText(ok) + " " + std::to_string(buildings.size());
             // After a failure the list is empty, and stepping past begin() or calling front()
             // would be undefined, so the details are added only when a second building exists. On
             // success the text reads 4 buildings, 0 devices in the first and 10 in the second.
             if (buildings.size() > 1) {
                 auto second = std::next(buildings.begin());
                 out += " " + std::to_string(buildings.front().infos.size()) + " " +
                        second->buildingName + " " + std::to_string(second->infos.size()) + " " +
                        second->infos.front().DeviceName +
                        " type=" + std::to_string(second->infos.front().DeviceType) + "/" +
                        std::to_string(second->infos.front().Type);
             }
             return out;
         },
         "GET", "api/device/v2/liveDevice", "",
         "true 4 0 " + Gbk("教学楼B") + " 10 " + Gbk("视频-02号终端") + " type=1/0", "false 0"},
    };
    broadcasttest::RunRequestTable(server, cases);
}

TEST_F(DeployManageServiceTest, EveryManageRequest) {
    const std::vector<RequestCase> cases = {
        {"streaming server", [](const std::string& base) { return GetStreamMediaServerAddr(base); },
         "GET", "api/manage/smsaddr", "", "rtmp://127.0.0.1:1935/live", ""},
        {"server time",
         [](const std::string& base) { return std::to_string(GetServerTime(base).size()); }, "GET",
         "api/manage/getservertime", "", "19", "0"},
        {"weather", [](const std::string& base) { return GetWeatherAddr(base); }, "GET",
         "api/manage/GetWeatherAddr", "", Gbk("北京市-北京市-海淀区"), ""},
        {"update weather",
         [](const std::string& base) {
             return BoolText(UpdateWeatherAddr(base, Gbk("北京市-北京市-朝阳区")));
         },
         "POST", "api/manage/UpdateWeatherAddr",
         "{\"Addr\":\"\\u5317\\u4eac\\u5e02-\\u5317\\u4eac\\u5e02-\\u671d\\u9633\\u533a\"}\n",
         "true", "false"},
        {"full screen", [](const std::string& base) { return std::to_string(GetFullScreen(base)); },
         "GET", "api/manage/GetFullScreen", "", "1", "0"},
        {"update full screen",
         [](const std::string& base) { return BoolText(UpdateFullScreen(base, 0, "admin")); },
         "GET", "api/manage/UpdateFullScreen?ID=0&UserID=admin", "", "true", "false"},
        {"screen times",
         [](const std::string& base) {
             // Start is filled beforehand to see what a failure does to it: "0 kept " means a
             // result of 0, Start untouched and End still empty, hence the trailing space.
             OnScreenInfo on;
             on.Start = "kept";
             const int config = GetOnScreen(base, on);
             return std::to_string(config) + " " + on.Start + " " + on.End;
         },
         "GET", "api/manage/GetOnScreen", "", "1 07:30 18:00", "0 kept "},
        {"update screen times",
         [](const std::string& base) {
             // The times travel in the query string, so their colons must be percent-encoded:
             // 07:00 becomes 07%3A00.
             return BoolText(UpdateOnScreen(base, 1, "07:00", "19:30", "admin"));
         },
         "GET", "api/manage/UpdateOnScreen?Config=1&Start=07%3A00&End=19%3A30&UserID=admin", "",
         "true", "false"},
        {"administrators",
         [](const std::string& base) {
             // One blank user is put in first. The failure text counts 0 users, so GetUsers
             // empties the vector when it fails.
             std::vector<UserRightInfo> users(1);
             const bool ok = GetUsers(base, users);
             std::string out = BoolText(ok) + " " + std::to_string(users.size());
             if (!users.empty())
                 out += " " + users[0].UserId + " " + users[0].UserName + " " +
                        std::to_string(users[0].Devices.size()) + " " +
                        std::to_string(users[0].Extends.size());
             return out;
         },
         "POST", "api/manage/users2", Envelope("{\"SchoolId\":\"S-DEMO-01\",\"UserId\":\"admin\"}"),
         "true 2 admin " + Gbk("管理员") + " 8 1", "false 0"},
        {"rights of a user",
         [](const std::string& base) {
             // Unlike GetUsers, a failed GetUserAuth keeps what the vector held: "false 1 0 " is
             // the blank entry with ID 0 and no name. That entry also keeps back() valid on the
             // failure path, since back() on an empty vector is undefined.
             std::vector<UserAuthDeviceInfo> devices(1);
             const bool ok = GetUserAuth(base, "zhangmin", devices);
             return BoolText(ok) + " " + std::to_string(devices.size()) + " " +
                    std::to_string(devices.back().ID) + " " + devices.back().DeviceName;
         },
         "POST", "api/manage/userauth2", Envelope("{\"UserId\":\"zhangmin\"}"),
         "true 4 113 " + Gbk("音频-13号终端"), "false 1 0 "},
        {"update rights",
         [](const std::string& base) {
             UserRightInfo u;
             u.UserId = "zhangmin";
             u.UserName = "ignored";
             // The IDs go in as 5, 3 and are expected as [3,5], so the body follows key order and
             // not the order of insertion. The device names and UserName are not sent, and the
             // empty Extends gets no key at all.
             u.Devices = {{5, "A"}, {3, "B"}};
             return BoolText(SaveUserAuth(base, u, 0));
         },
         "POST", "api/manage/updateauth", Envelope("{\"Devices\":[3,5],\"UserId\":\"zhangmin\"}"),
         "true", "false"},
        {"add rights",
         [](const std::string& base) {
             UserRightInfo u;
             u.UserId = "liqiang";
             u.Devices = {{101, ""}};
             u.Extends = {{110, ""}};
             // The last argument picks the route: 1 posts to addauth, while the 0 in the row above
             // posts to updateauth. With Extends filled, its IDs appear in the body beside
             // Devices.
             return BoolText(SaveUserAuth(base, u, 1));
         },
         "POST", "api/manage/addauth",
         Envelope("{\"Devices\":[101],\"Extends\":[110],\"UserId\":\"liqiang\"}"), "true", "false"},
        {"delete rights",
         [](const std::string& base) { return BoolText(DeleteUserAuth(base, "zhangmin")); }, "POST",
         "api/manage/deleteauth", Envelope("{\"UserId\":\"zhangmin\"}"), "true", "false"},
    };
    broadcasttest::RunRequestTable(server, cases);
}

TEST(DeployParsers, UidComesFromTheValueWhateverTheKeyOrder) {
    std::vector<DeployDeviceInfo> devices;
    // The four records vary what a text search for the Uid would trip over: the key in second
    // place, spaces around the colon, an escaped quote in the value, and no Uid at all. The last
    // one must still yield a device, with an empty Uid.
    ASSERT_TRUE(ParseGetAllDeploy(
        R"({"data":[{"ID":1,"Uid":"A1","BuildingId":2},{"BuildingId" : 3, "Uid" : "B2"},)"
        R"({"Uid":"x\"y"},{"Name":"no uid"}]})",
        devices));
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(devices[0].Uid, "A1");
    EXPECT_EQ(devices[1].Uid, "B2");
    EXPECT_EQ(devices[1].BuildingId, 3);
    EXPECT_EQ(devices[2].Uid, "x\"y");
    EXPECT_EQ(devices[3].Uid, "");
    // A reply without "data" is a failure, and the four devices parsed before must remain in the
    // vector.
    EXPECT_FALSE(ParseGetAllDeploy("{}", devices));
    EXPECT_EQ(devices.size(), 4u);

    std::list<LiveBuildingInfo> buildings;
    // A null device list counts as empty, and its building is still added; front() relies on that.
    ASSERT_TRUE(ParseGetLiveDevices(R"({"data":[{"buildingId":1,"infos":null}]})", buildings));
    EXPECT_TRUE(buildings.front().infos.empty());
}

TEST(ManageParsers, FailureValues) {
    // Unreadable text and a missing "data" both give 0, which is also the failure value in the
    // request table, so a caller cannot tell a failure from a setting of 0.
    EXPECT_EQ(ParseGetFullScreen("not json"), 0);
    EXPECT_EQ(ParseGetFullScreen("{}"), 0);
    EXPECT_EQ(ParseServerTime("{}"), "");
    // A number in "data" is accepted and turned into its digits, not rejected for being no string.
    EXPECT_EQ(ParseServerTime(R"({"data":20261215})"), "20261215");
    OnScreenInfo on;
    // Without a Config key the result is 0, yet Start is still stored. A result of 0 therefore
    // does not mean that the structure was left unchanged.
    EXPECT_EQ(ParseGetOnScreen(R"({"data":{"Start":"07:00","End":"18:00"}})", on), 0);
    EXPECT_EQ(on.Start, "07:00");
    on.Start = "kept";
    // Keys absent from the reply leave their fields as they were, so "kept" survives an empty
    // object.
    EXPECT_EQ(ParseGetOnScreen(R"({"data":{}})", on), 0);
    EXPECT_EQ(on.Start, "kept");
    std::vector<UserRightInfo> users;
    ASSERT_TRUE(ParseGetUsers(
        R"({"data":[{"UserId":"u","Devices":[{"ID":4,"DeviceName":"a"},{"ID":4,"DeviceName":"b"}]}]})",
        users));
    // Devices is keyed by ID, so two entries with ID 4 become one, and the later name, "b",
    // replaces "a".
    ASSERT_EQ(users[0].Devices.size(), 1u);
    EXPECT_EQ(users[0].Devices[4], "b");
}

}  // namespace
