// Relays on the live page, headless with the real engine in the world of media-env.sh and
// against the emulator: the user's running relay resumed at start-up and stopped, a relay
// started and stopped from the relay tab, a stop the server refuses having ended it, and a
// relay that goes on when the program closes. A relay is pulled by the broadcast server: the
// engine pushes and records nothing. The cases share the engine and the page, and run in table
// order.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CommonTools/IniSettings.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "live/CLivingWnd.h"
#include "live/LiveModes.h"
#include "live/engine/PelimorOBS.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LiveService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/RunInBackground.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/live/PageWorld.h"

namespace fs = std::filesystem;

namespace {

using namespace livetest;

constexpr int kPageWidth = 1280, kPageHeight = 966;
// Outside streams the server pulls; nothing listens there, and nothing here connects.
const char kResumedUrl[] = "rtmp://10.20.0.5/school/hall";
const char kTypedUrl[] = "rtmp://10.20.0.6/city/news";

bool EngineIdle() { return !E()->isRecording && !E()->isStreaming; }

size_t Recordings() {
    size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Wd().records, ec)) n += e.is_regular_file();
    return n;
}

LiveInfo RunningRelay() {
    LiveInfo relay;
    EXPECT_TRUE(GetOtherLiving(g_strServerAddr, relay));
    return relay;
}

// The controls a live locks, all in one state.
void ExpectLocked(bool locked, const char* when) {
    for (const char* name : {"optLocal", "optElse", "btnSettingLiving"})
        EXPECT_EQ(Find(W(name))->IsEnabled(), !locked) << when << ": " << name;
    EXPECT_EQ(ButtonText(), locked ? L"停止直播" : L"开始直播") << when;
}

// The body of the one request to `path` since the log was cleared.
std::string OnlyBody(const std::string& path) {
    const auto seen = Seen(path);
    EXPECT_EQ(seen.size(), 1u) << path;
    return seen.empty() ? "" : seen[0].body;
}

std::string Quoted(const std::string& key, const std::string& value) {
    return "\"" + key + "\":\"" + value + "\"";
}

// ---- the cases ----

void AResumedRelayIsShownAndStoppedByItsAddress() {
    World& w = Wd();
    // This user's relay runs on the server, and no local live does.
    ASSERT_TRUE(EndLive(g_strServerAddr, {102, 106}, 0, "demo", ""));
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"StreamName", L"hall-relay"));
    int code = 0;
    ASSERT_TRUE(StartLive(g_strServerAddr, kResumedUrl, "", {101, 103}, 1, &code));
    // The stream name of this computer has changed since the relay began.
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"StreamName", L"admin-77"));
    S().ClearLog();

    w.host =
        D().Open(L"<Window size=\"1280,966\"><VerticalLayout /></Window>", kPageWidth, kPageHeight);
    w.page = std::make_unique<CLivingWnd>(RECT{0, 0, kPageWidth, kPageHeight});
    AnswerBox(L"btnOk");
    P().Create(w.host->GetHWND(), L"Pelimor-直播", kit::kPageStyle, kit::kEdgeExStyle,
               RECT{0, 0, kPageWidth, kPageHeight});
    D().Advance(200);
    ASSERT_NE(E(), nullptr) << "the engine did not start";
    EXPECT_EQ(LastBox(), L"检测到您有正在进行的直播，是否继续直播？");

    // Shown as running, on the relay tab with its address and targets; nothing announced.
    ExpectLocked(true, "resumed");
    EXPECT_EQ(P().Session().Run().kind, 1);
    auto* tab = dynamic_cast<kit::CTabLayoutUI*>(Find(L"tabSource"));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_EQ(Find(L"editURL")->GetText(), W(kResumedUrl));
    EXPECT_EQ(P().Session().TargetIds(), (std::vector<int>{101, 103}));
    EXPECT_EQ(Find(L"lb_livingObjectNum")->GetText(), L"2");
    EXPECT_EQ(CommonTools::ReadBasicSetting(L"StreamName"), L"hall-relay") << "the relay's name";
    EXPECT_TRUE(Seen("startotherlive").empty());
    EXPECT_TRUE(Seen("/api/broadcast/StartLive").empty());
    EXPECT_TRUE(EngineIdle()) << "a relay pushes nothing";

    // A stop refused by a server that, asked, holds the relay no more (the emulator's route
    // ran under the fault's answer) frees the page and says so.
    S().SetFault("/api/broadcast/endotherlive",
                 fixtures::Reply(R"({"data":{"Success":false,"Content":0}})", {}, 1));
    AnswerBox(L"btnOk");
    S().ClearLog();
    ClickStart();
    EXPECT_EQ(LastBox(), L"服务器上已没有这场转播，转播已停止。");
    EXPECT_EQ(Seen("/api/broadcast/otherlive").size(), 1u) << "asked whether it still runs";
    ExpectLocked(false, "refused stop of a relay gone");
    EXPECT_FALSE(P().Session().EndUnconfirmed());
    // The relay is put back as it was, and offered again.
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"StreamName", L"hall-relay"));
    ASSERT_TRUE(StartLive(g_strServerAddr, kResumedUrl, "", {101, 103}, 1, &code));
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"StreamName", L"admin-77"));
    AnswerBox(L"btnOk");
    NextSecond();
    P().Modes().ResumeCheck();
    EXPECT_EQ(LastBox(), L"检测到您有正在进行的直播，是否继续直播？");
    ExpectLocked(true, "resumed again");
    EXPECT_EQ(Find(L"editURL")->GetText(), W(kResumedUrl));

    // The stop names the relay by its address, whatever the stream-name setting says.
    S().ClearLog();
    const size_t boxes = w.boxes.size();
    ClickStart();
    EXPECT_EQ(w.boxes.size(), boxes) << "a relay's stop shows nothing";
    const std::string body = OnlyBody("/api/broadcast/endotherlive");
    EXPECT_NE(body.find(Quoted("SMSRPath", kResumedUrl)), std::string::npos) << body;
    EXPECT_NE(body.find("\"Devices\":[101,103]"), std::string::npos) << body;
    EXPECT_NE(body.find(Quoted("UserId", "admin")), std::string::npos) << body;
    EXPECT_TRUE(Seen("/api/broadcast/EndLive").empty());
    EXPECT_TRUE(RunningRelay().Devices.empty());
    ExpectLocked(false, "stopped");
    EXPECT_TRUE(EngineIdle());
}

void ARelayTypedOnTheTabStartsAndStops() {
    ASSERT_TRUE(dynamic_cast<kit::COptionUI*>(Find(L"optElse")));
    // Still on the relay tab from the resumed relay; the sources were never removed, so
    // choosing the relay kind asks first.
    AnswerBox(L"btnOk");
    ASSERT_TRUE(D().Click(L"optLocal"));
    D().Pump();
    ASSERT_TRUE(D().Click(L"optElse"));
    D().Pump();
    EXPECT_TRUE(E()->sources.empty());
    Find(L"editURL")->SetText(L"");
    ASSERT_TRUE(D().Type(L"editURL", W(kTypedUrl)));
    ASSERT_EQ(Find(L"editURL")->GetText(), W(kTypedUrl));
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"StreamName", L"admin-77"));
    P().Session().SetTargetIds({104});
    const size_t recordings = Recordings();
    S().ClearLog();

    ClickStart();
    ExpectLocked(true, "started");
    const std::string body = OnlyBody("/api/broadcast/startotherlive");
    // The relay under this computer's stream name, pulling the typed address.
    EXPECT_NE(body.find("\"data\":{\"Devices\":[104]," + Quoted("Id", "admin-77") + "," +
                        Quoted("SMSRPath", kTypedUrl) + "," + Quoted("UserId", "admin") + "}"),
              std::string::npos)
        << body;
    EXPECT_TRUE(Seen("/api/broadcast/StartLive").empty());
    EXPECT_EQ(RunningRelay().SMSRelativePath, kTypedUrl);
    // The start is over: its requests have returned and what they handed back has run; an
    // output started by it would be running now.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (RunningBackgroundWork() != 0 && std::chrono::steady_clock::now() < limit) Sleep(10);
    EXPECT_EQ(RunningBackgroundWork(), 0) << "a request of the start never returned";
    D().Pump();
    EXPECT_TRUE(EngineIdle()) << "a relay pushes nothing";
    EXPECT_EQ(Recordings(), recordings) << "and records nothing";

    S().ClearLog();
    const size_t boxes = Wd().boxes.size();
    ClickStart();
    EXPECT_EQ(Wd().boxes.size(), boxes);
    const std::string end = OnlyBody("/api/broadcast/endotherlive");
    EXPECT_NE(end.find(Quoted("SMSRPath", kTypedUrl)), std::string::npos) << end;
    EXPECT_NE(end.find("\"Devices\":[104]"), std::string::npos) << end;
    EXPECT_TRUE(RunningRelay().Devices.empty());
    ExpectLocked(false, "stopped");
}

// A relay is pulled by the broadcast server, not by this computer: it goes on when the
// program closes, and is stopped from the page by its address.
void ARelayOutlivesTheProgram() {
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"StreamName", L"admin-78"));
    P().Session().SetTargetIds({101, 104});
    ClickStart();
    ExpectLocked(true, "started");
    ASSERT_EQ(RunningRelay().Devices, (std::vector<int>{101, 104}));
    S().ClearLog();
    P().StopLiveBroadcast();
    EXPECT_TRUE(S().Requests().empty()) << "nothing is ended at exit";
    EXPECT_EQ(RunningRelay().Devices, (std::vector<int>{101, 104}));
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"StreamName", L""));
    ClickStart();
    const std::string end = OnlyBody("/api/broadcast/endotherlive");
    EXPECT_NE(end.find(Quoted("SMSRPath", kTypedUrl)), std::string::npos) << end;
    EXPECT_TRUE(RunningRelay().Devices.empty());
    EXPECT_FALSE(P().IsLiveRunning());
}

const struct Case {
    const char* name;
    void (*run)();
} kCases[] = {
    {"AResumedRelayIsShownAndStoppedByItsAddress", AResumedRelayIsShownAndStoppedByItsAddress},
    {"ARelayTypedOnTheTabStartsAndStops", ARelayTypedOnTheTabStartsAndStops},
    {"ARelayOutlivesTheProgram", ARelayOutlivesTheProgram},
};

class LiveRelay : public ::testing::TestWithParam<Case> {
public:
    static void SetUpTestSuite() {
        StartWorld(fs::path(Env("PELIMOR_HOME")) / "records");
        std::error_code ec;
        fs::create_directories(Wd().records, ec);
    }
};

TEST_P(LiveRelay, Case) {
    if (GetParam().run != AResumedRelayIsShownAndStoppedByItsAddress) {
        ASSERT_TRUE(Wd().page && P().Engine()) << "the page did not start";
    }
    GetParam().run();
    EXPECT_EQ(D().PendingAnswers(), 0u) << "a modal loop that was to be answered never began";
}

INSTANTIATE_TEST_SUITE_P(Table, LiveRelay, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.name;
                         });

}  // namespace
