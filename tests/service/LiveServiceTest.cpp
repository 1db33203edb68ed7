// Live-broadcast requests against the emulator.

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

#include "CommonTools/IniSettings.h"
#include "service/LiveService.h"
#include "tests/fixtures/BoolText.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/service/BroadcastRequestTable.h"
#include "tests/service/ServiceTestSupport.h"

namespace {

using broadcasttest::Envelope;
using broadcasttest::RequestCase;

using fixtures::BoolText;

// Empty fields still leave their separating spaces, so "true   " means success with no ID, path or
// user, and no devices. The expected texts depend on these spaces.
std::string Describe(bool ok, const LiveInfo& l) {
    std::string out = BoolText(ok) + " " + l.LiveID + " " + l.SMSRelativePath + " " + l.UserID;
    for (int d : l.Devices) out += " " + std::to_string(d);
    return out;
}

// PELIMOR_HOME must be set, because building a std::string from a null pointer is undefined. The
// result of remove is ignored, as the file may well not exist.
void RemoveBasicSet() {
    std::remove((std::string(std::getenv("PELIMOR_HOME")) + "/BasicSet.ini").c_str());
}

class LiveServiceTest : public ::testing::Test {
protected:
    // A StreamName saved in BasicSet.ini changes the Id sent for a relay: the table expects
    // "admin-666" without one, while the relay test gets "room1". Removing the file before and
    // after keeps tests independent of their order.
    void SetUp() override { RemoveBasicSet(); }
    void TearDown() override { RemoveBasicSet(); }
    broadcasttest::BroadcastLogin login;
    fixtures::DevServer server;
};

TEST_F(LiveServiceTest, EveryRequestOfTheFamily) {
    const std::vector<RequestCase> cases = {
        {"start own",
         [](const std::string& base) {
             int content = -9;
             // For kind 0 the path is made from the stream ID, "stream1" giving "/stream1", and
             // the address passed as the third argument does not appear in the body.
             const bool ok = StartLive(base, "stream1", "rtmp://unused", {103, 105}, 0, &content);
             return BoolText(ok) + " " + std::to_string(content);
         },
         "POST", "api/broadcast/StartLive",
         Envelope("{\"Devices\":[103,105],\"ID\":\"stream1\",\"SMSRPath\":\"/stream1\","
                  "\"UserID\":\"admin\"}"),
         "true 0", "false -9"},
        {"start own without targets",
         [](const std::string& base) {
             int content = -9;
             // With no targets the Devices key is left out and the request is still sent. The
             // server's refusal gives "false -4" and a failed request "false -9", so content tells
             // the two apart where the bool cannot.
             const bool ok = StartLive(base, "stream1", "", {}, 0, &content);
             return BoolText(ok) + " " + std::to_string(content);
         },
         "POST",
         "api/broadcast/StartLive",
         Envelope("{\"ID\":\"stream1\",\"SMSRPath\":\"/stream1\",\"UserID\":\"admin\"}"),
         "false -4",
         "false -9",
         {},
         true},
        {"start relay",
         [](const std::string& base) {
             int content = -9;
             // For kind 1 the second argument is the relay's address and goes into SMSRPath
             // unchanged, while Id comes from elsewhere. This route also spells its keys Id and
             // UserId, where the own-live route uses ID and UserID.
             const bool ok = StartLive(base, "rtmp://relay/x", "", {103}, 1, &content);
             return BoolText(ok) + " " + std::to_string(content);
         },
         "POST", "api/broadcast/startotherlive",
         Envelope("{\"Devices\":[103],\"Id\":\"admin-666\",\"SMSRPath\":\"rtmp://relay/x\","
                  "\"UserId\":\"admin\"}"),
         "true 0", "false -9"},
        {"end own",
         [](const std::string& base) {
             return BoolText(EndLive(base, {102, 106}, 0, "demo", "/demo"));
         },
         "POST", "api/broadcast/EndLive",
         Envelope(
             "{\"Devices\":[102,106],\"ID\":\"demo\",\"SMSRPath\":\"/demo\",\"UserID\":\"admin\"}"),
         "true", "false"},
        {"end relay",
         [](const std::string& base) {
             // Both expected texts are false, so this row pins down the request and not a
             // successful end: the Id is "admin-666" and the empty device list is left out.
             return BoolText(EndLive(base, {}, 1, "rtmp://relay/x", ""));
         },
         "POST", "api/broadcast/endotherlive",
         Envelope("{\"Id\":\"admin-666\",\"SMSRPath\":\"rtmp://relay/x\",\"UserId\":\"admin\"}"),
         "false", "false"},
        {"running own",
         [](const std::string& base) {
             LiveInfo l;
             // LiveID is filled beforehand so that "false kept  " proves a failed request leaves
             // the structure untouched.
             l.LiveID = "kept";
             const bool ok = GetLiving(base, l);
             return Describe(ok, l);
         },
         "POST", "api/broadcast/live", Envelope("{\"UserID\":\"admin\"}"),
         "true demo /demo admin 102 106", "false kept  "},
        {"running relay",
         [](const std::string& base) {
             LiveInfo l;
             l.LiveID = "kept";
             // An answer that names no relay still counts as success, and it clears LiveID: the
             // text is "true   " and not "true kept  ". Callers must look at the contents to know
             // whether a relay is running.
             const bool ok = GetOtherLiving(base, l);
             return Describe(ok, l);
         },
         "POST", "api/broadcast/otherlive", Envelope("{\"UserId\":\"admin\"}"), "true   ",
         "false kept  "},
        {"relays enabled",
         [](const std::string& base) {
             bool enabled = false;
             // The int reports whether the question was answered, 1 or -1, and the flag carries
             // the answer itself.
             const int result = GetOtherLiveEnable(base, enabled);
             return std::to_string(result) + " " + BoolText(enabled);
         },
         "GET", "api/broadcast/otherLiveEnable", "", "1 true", "-1 false"},
    };
    broadcasttest::RunRequestTable(server, cases);
}

TEST_F(LiveServiceTest, RelayTakesTheStreamNameAndTheLogHidesTheToken) {
    // The name must be saved before the first relay call, as it becomes the relay's Id in the
    // start request and in what the server later reports.
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"StreamName", L"room1"));
    EXPECT_EQ(ReadStreamName(), L"room1");
    const std::string body = BuildOtherLiveBody({7}, "rtmp://relay/y");
    EXPECT_EQ(body, Envelope("{\"Devices\":[7],\"Id\":\"room1\",\"SMSRPath\":\"rtmp://relay/y\","
                             "\"UserId\":\"admin\"}"));
    int content = 0;
    ASSERT_TRUE(StartLive(server.Base(), "rtmp://relay/y", "", {107}, 1, &content));
    // The logged body has to show the devices and the Id but no login token, although the body
    // that is sent carries the envelope. Logging the finished envelope would break the second
    // check.
    const std::string log = servicetest::ErrorLogText();
    EXPECT_NE(log.find("postData :{\"data\":{\"Devices\":[107],\"Id\":\"room1\""),
              std::string::npos);
    EXPECT_EQ(log.find(broadcasttest::kToken), std::string::npos);

    LiveInfo relay;
    ASSERT_TRUE(GetOtherLiving(server.Base(), relay));
    EXPECT_EQ(relay.LiveID, "room1");
    ASSERT_EQ(relay.Devices.size(), 1u);
    EXPECT_EQ(relay.Devices[0], 107);
    ASSERT_TRUE(EndLive(server.Base(), {107}, 1, "rtmp://relay/y", ""));
    // Once the relay has ended the request still succeeds, but the device list is empty.
    LiveInfo none;
    ASSERT_TRUE(GetOtherLiving(server.Base(), none));
    EXPECT_TRUE(none.Devices.empty());
    EXPECT_FALSE(StartLive(server.Base(), "s", "", {1}, 2, &content));  // no such kind
}

// An end's answer, both kinds: ended, refused, and a reply that came but cannot be read,
// which is no answer (the server may have ended the live or not).
TEST_F(LiveServiceTest, AnEndTellsARefusalFromAnUnreadableReply) {
    for (int kind : {0, 1}) {
        const char* path = kind == 1 ? "/api/broadcast/endotherlive" : "/api/broadcast/EndLive";
        const std::string stream = kind == 1 ? "rtmp://relay/z" : "room2";
        int content = 0;
        ASSERT_TRUE(StartLive(server.Base(), stream, "", {104}, kind, &content)) << kind;
        // The fault lasts for one reply and spoils it after the route has run. The first end
        // therefore gives -1 though the live is really over, and the second gives 0 because
        // nothing is left to end.
        server.SetFault(path, fixtures::Reply("<html>oops</html>", {}, 1));
        EXPECT_EQ(EndLiveAnswer(server.Base(), {104}, kind, stream), -1) << kind;
        EXPECT_EQ(EndLiveAnswer(server.Base(), {104}, kind, stream), 0) << kind << ": gone";
        // Starting again and ending with 1 shows that the fault is used up and that the 0 before
        // came from the live being gone.
        ASSERT_TRUE(StartLive(server.Base(), stream, "", {104}, kind, &content)) << kind;
        EXPECT_EQ(EndLiveAnswer(server.Base(), {104}, kind, stream), 1) << kind;
    }
}

TEST(LiveParsers, ResultsAndContent) {
    // 7 appears in none of the replies, so finding it afterwards means content was not written.
    int content = 7;
    EXPECT_TRUE(ParseLiveResult(R"({"data":{"Success":true,"Content":0}})", &content));
    EXPECT_EQ(content, 0);
    EXPECT_FALSE(ParseLiveResult(R"({"data":{"Success":false,"Content":-4}})", &content));
    EXPECT_EQ(content, -4);
    // The refusal above has stored -4, so the marker is set again before the unreadable reply is
    // tried.
    content = 7;
    EXPECT_FALSE(ParseLiveResult("<html>", &content));
    EXPECT_EQ(content, 7);

    // An end's answer tells a refusal from a reply that cannot be read: only the first is
    // the server's word.
    const struct {
        const char* reply;
        int answer;
        int content;
    } answers[] = {
        {R"({"data":{"Success":true,"Content":0}})", 1, 0},
        {R"({"data":{"Success":false,"Content":-4}})", 0, -4},
        {R"({"data":{}})", 0, 0},
        {"{}", 0, 0},
        {"<html>", -1, 7},
        {"", -1, 7},
        {R"({"data":[1]})", -1, 7},
        {R"({"data":{"Success":"yes"}})", -1, 7},
    };
    for (const auto& a : answers) {
        // Missing fields count as a refusal: "{}" gives 0 and content becomes 0. Broken JSON, an
        // empty reply or a value of the wrong type, such as "yes" for Success, gives -1 and leaves
        // the 7.
        content = 7;
        EXPECT_EQ(ReadLiveAnswer(a.reply, &content), a.answer) << a.reply;
        EXPECT_EQ(content, a.content) << a.reply;
    }

    LiveInfo l;
    ASSERT_TRUE(ParseGetOtherLiving(R"({"data":{"Id":"r","Devices":[{},{"ID":4}]}})", l));
    // A device without an ID is kept as 0 and not skipped, so the list has as many entries as the
    // reply.
    EXPECT_EQ(l.Devices, (std::vector<int>{0, 4}));

    // The flag starts as true so that the error reply, which gives -2, can be seen to leave it
    // alone.
    bool enabled = true;
    EXPECT_EQ(ParseGetotherLiveEnable(R"({"error":1})", enabled), -2);
    EXPECT_TRUE(enabled);
    // The result is 1 even though Success is false: it says the reply was understood, and only the
    // flag says that relays are off.
    EXPECT_EQ(ParseGetotherLiveEnable(R"({"error":0,"data":{"Success":false}})", enabled), 1);
    EXPECT_FALSE(enabled);
}

}  // namespace
