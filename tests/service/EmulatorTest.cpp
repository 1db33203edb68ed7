// The emulator takes what the program's HTTP client really sends, and its control route.

#include <chrono>
#include <gtest/gtest.h>

#include "CommonTools/CodePage.h"
#include "CommonTools/HttpHelper.h"
#include "service/AreaService.h"
#include "service/BroadcastService.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"

namespace {

using fixtures::DevFault;
using fixtures::DevServer;

int Get(const std::string& url, std::string& reply, const std::string& extra = {}) {
    std::string target = url;
    return CommonTools::HttpHelper::Instance()->Get(target, reply, extra);
}

TEST(Emulator, TakesRawUtf8AndTheExtraHeaderLines) {
    DevServer server;
    ASSERT_TRUE(server.Started());
    std::string reply;
    // A GBK URL goes out as raw UTF-8 bytes in an absolute-form target.
    ASSERT_EQ(Get(server.Base() + "/UserMgr/Login/Api/Login.ashx?token=" +
                      CommonTools::Utf8ToGbk("令牌") + "&method=TokenCheck&params=K47",
                  reply, "Content-Type: text/plain\r\nAuthorization: X-Token=abc"),
              0);
    EXPECT_EQ(reply, "{\"data\":{\"result\":false},\"error\":\"0\"}");
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(
        seen[0].target,
        server.Base() + "/UserMgr/Login/Api/Login.ashx?token=令牌&method=TokenCheck&params=K47");
    EXPECT_EQ(seen[0].Header("Authorization"), "X-Token=abc");
    EXPECT_EQ(seen[0].Header("Host"), "127.0.0.1");
}

// The server numbers a terminal's jobs of the day from 0 (the queue shows OrderNO + 1), for
// its own jobs and for those of its extension alike.
TEST(Emulator, JobsOfTheDayCountFromZero) {
    DevServer server;
    ASSERT_TRUE(server.Started());
    const struct {
        const char* label;
        bool (*ask)(const std::string&, int, const std::string&, std::vector<DeviceJobInfo>&,
                    LiveJobInfo&);
        int terminal;
    } cases[] = {{"device", &GetDeviceJob, 101}, {"extension", &GetExtendJob, 110}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<DeviceJobInfo> jobs;
        LiveJobInfo live;
        ASSERT_TRUE(c.ask(server.Base(), c.terminal, "2026-5-07", jobs, live));
        ASSERT_FALSE(jobs.empty());
        for (size_t i = 0; i < jobs.size(); ++i) EXPECT_EQ(jobs[i].OrderNO, static_cast<int>(i));
    }
}

TEST(Emulator, UnknownPathGivesThePlatformsNotFoundPage) {
    DevServer server;
    std::string reply;
    ASSERT_EQ(Get(server.Base() + "no/such/page.aspx", reply), 0);
    EXPECT_NE(reply.find(CommonTools::Utf8ToGbk("404错误")), std::string::npos);
}

TEST(Emulator, FaultsCountDownAndResetClearsThem) {
    DevServer server;
    const std::string url =
        server.Base() + "UserMgr/Login/Api/Login.ashx?token=tk-admin-0001&method=TokenCheck";
    ASSERT_TRUE(server.SetFault("/UserMgr/Login/Api/Login.ashx",
                                fixtures::StatusReply(503, "busy", {}, 1)));
    std::string reply;
    ASSERT_EQ(Get(url, reply), 0);
    EXPECT_EQ(reply, "busy");
    ASSERT_EQ(Get(url, reply), 0);
    EXPECT_EQ(reply, "{\"data\":{\"result\":true},\"error\":\"0\"}");

    ASSERT_TRUE(server.SetFault("*", fixtures::Slow(300)));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Get(url, reply), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(server.Requests().size(), 3u);

    ASSERT_TRUE(server.Reset());
    EXPECT_TRUE(server.Requests().empty());
    ASSERT_EQ(Get(url, reply), 0);
    EXPECT_EQ(reply, "{\"data\":{\"result\":true},\"error\":\"0\"}");
    bool ok = true;
    server.Control("action=nonsense", &ok);
    EXPECT_FALSE(ok);
}

// A fault either refuses before the route runs (nothing changes) or spoils the reply of a
// route that ran (the change is made): tests of lost replies need to tell the two apart.
TEST(Emulator, AFaultRefusesBeforeTheRouteOrSpoilsTheReplyAfterIt) {
    struct Case {
        const char* name;
        DevFault fault;
        std::size_t areasAfter;  // the seed's areas plus the one added, if it was
    };
    DevServer server;
    std::list<AreaInfo> areas;
    ASSERT_TRUE(GetAreas(server.Base(), areas));
    const std::size_t seeded = areas.size();
    const Case cases[] = {
        {"500 before", fixtures::ReplyBefore(500, "Internal Server Error", {}, 1), seeded},
        {"close before", fixtures::MakeFault(fixtures::Fault::Close), seeded},
        {"refused with no status", fixtures::MakeFault(fixtures::Fault::RefusedBefore), seeded},
        {"500 after", fixtures::StatusReply(500, "Internal Server Error", {}, 1), seeded + 1},
        {"close after", fixtures::MakeFault(fixtures::Fault::LostAfter), seeded + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.Reset());
        ASSERT_TRUE(server.SetFault("/api/broadcast/addarea", c.fault));
        EXPECT_LE(AddArea(server.Base(), CommonTools::Utf8ToGbk("新楼"), "", 3, "S-DEMO-01", "admin", 0), 0);
        ASSERT_TRUE(GetAreas(server.Base(), areas));
        EXPECT_EQ(areas.size(), c.areasAfter);
    }
}

}  // namespace
