// The stop of a live broadcast for every answer of the server, for a live captured here and a
// relay alike, headless with the real engine in the world of media-env.sh and against the
// emulator: the server ends it, refuses it having lost it, refuses it while it holds it, sends
// an answer that cannot be read, or none. Each row says what the page shows, what it told,
// whether the server holds the live after the stop, and which ends and questions followed in
// the background until it was settled. The cases share the engine and the page, and run in
// table order (the local ones first: the relay tab removes the sources).
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "CommonTools/IniSettings.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "live/CLivingWnd.h"
#include "live/engine/PelimorOBS.h"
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
// The outer limit of a wait: only a hung run meets it.
constexpr int kPatienceMs = 60000;
// An outside stream the server pulls; nothing listens there, and nothing here connects.
const char kRelayUrl[] = "rtmp://10.0.0.9/live/outside";
const std::vector<int> kTargets = {101, 103};
constexpr int kRetries = 3, kRetryMs = 400;

// Real time for libobs and the emulator, manual time for the page's timers.
bool Within(int ms, const std::function<bool()>& done) {
    for (int t = 0; t < ms; t += 100) {
        if (done()) return true;
        Sleep(100);
        D().Advance(100);
    }
    return done();
}

const char* EndPath(int kind) {
    return kind == 1 ? "/api/broadcast/endotherlive" : "/api/broadcast/EndLive";
}
const char* AskPath(int kind) {
    return kind == 1 ? "/api/broadcast/otherlive" : "/api/broadcast/live";
}

size_t Count(const std::vector<fixtures::SeenRequest>& log, const std::string& path) {
    size_t n = 0;
    for (const fixtures::SeenRequest& r : log) n += r.target.find(path) != std::string::npos;
    return n;
}

bool HeldByServer(int kind) {
    LiveInfo info;
    EXPECT_TRUE(kind == 1 ? GetOtherLiving(g_strServerAddr, info)
                          : GetLiving(g_strServerAddr, info));
    return !info.Devices.empty();
}

bool EngineIdle() { return !E()->isRecording && !E()->isStreaming; }

// The page is free for the next live: nothing runs, and every mode can be chosen.
void ExpectIdle(const std::string& what) {
    EXPECT_EQ(ButtonText(), L"开始直播") << what;
    for (const char* name : {"optLocal", "optElse", "btnSettingLiving"})
        EXPECT_TRUE(Find(W(name))->IsEnabled()) << what << ": " << name;
    EXPECT_EQ(P().Session().Run().phase, LiveRun::Phase::Idle) << what;
    EXPECT_TRUE(EngineIdle()) << what;
}

// A live of `kind` up to the live state.
void StartKind(int kind) {
    P().Session().SetTargetIds(kTargets);
    if (kind == 1) {
        Find(L"editURL")->SetText(W(kRelayUrl));
        ClickStart();
        return;
    }
    ASSERT_TRUE(CommonTools::WriteBasicSetting(L"StreamName", L"pelimor-stop"));
    ClickStart();
    EXPECT_TRUE(Within(kPatienceMs, [] { return ButtonText() == L"停止直播"; }));
}

const char* StreamOf(int kind) { return kind == 1 ? kRelayUrl : "pelimor-stop"; }

// ---- the cases ----

void ThePageOpens() {
    World& w = Wd();
    // Nothing of this user runs on the server: the page offers nothing to continue.
    ASSERT_TRUE(EndLive(g_strServerAddr, {102, 106}, 0, "demo", ""));
    w.host =
        D().Open(L"<Window size=\"1280,966\"><VerticalLayout /></Window>", kPageWidth, kPageHeight);
    w.page = std::make_unique<CLivingWnd>(RECT{0, 0, kPageWidth, kPageHeight});
    P().Create(w.host->GetHWND(), L"Pelimor-直播", kit::kPageStyle, kit::kEdgeExStyle,
               RECT{0, 0, kPageWidth, kPageHeight});
    D().Advance(200);
    ASSERT_NE(E(), nullptr) << "the engine did not start";
    EXPECT_TRUE(w.boxes.empty());
    P().Session().SetEndRetries(kRetries, kRetryMs);
    ExpectIdle("opened");
}

struct Row {
    const char* what;
    // What the server does with the stop, set after the live began.
    std::function<void(int kind)> arrange;
    // The box told, for a local live and for a relay (empty: none).
    std::wstring message[2];
    struct Trail {
        // The stop's own questions of whether the server holds the live.
        size_t asks;
        bool heldAtStop;
        // The ends and questions sent in the background until the end was settled.
        size_t retryEnds, retryAsks;
    } trail;
};

const std::wstring kNoAnswer[2] = {L"。本机推流与录像已停止，将在后台继续通知服务器。",
                                   L"。转播已停止，将在后台继续通知服务器。"};
const std::wstring kCannotTell[2] = {L"无法通知服务器结束直播：", L"无法通知服务器结束转播："};

std::wstring NoAnswer(int kind, const std::wstring& why) {
    return kCannotTell[kind] + why + kNoAnswer[kind];
}

const Row kRows[] = {
    {"ended", [](int) {}, {L"直播录像保存成功", L""}, {0, false, 0, 0}},
    {"refused, no longer held",
     [](int kind) { ASSERT_EQ(EndLiveAnswer(g_strServerAddr, kTargets, kind, StreamOf(kind)), 1); },
     {L"服务器上已没有这场直播，本机推流与录像已停止。", L"服务器上已没有这场转播，转播已停止。"},
     {1, false, 0, 0}},
    // The first retry is refused too, and the server still holds it: the next one ends it.
    {"refused, still held",
     [](int kind) {
         S().SetFault(EndPath(kind),
                      fixtures::ReplyBefore(200, R"({"data":{"Success":false}})", {}, 2));
     },
     {L"服务器拒绝结束这场直播，本机推流与录像已停止，将在后台继续通知服务器。",
      L"服务器拒绝结束这场转播，将在后台继续通知服务器。"},
     {1, true, 2, 1}},
    {"unreadable, not taken",
     [](int kind) {
         S().SetFault(EndPath(kind), fixtures::ReplyBefore(200, "<html>oops</html>", {}, 1));
     },
     {NoAnswer(0, L"服务器的应答无法识别"), NoAnswer(1, L"服务器的应答无法识别")},
     {0, true, 1, 0}},
    // The server ended it and its answer was spoilt: the retry is refused, and the server,
    // asked, holds it no more.
    {"unreadable, taken",
     [](int kind) {
         S().SetFault(EndPath(kind), fixtures::StatusReply(200, "<html>oops</html>", {}, 1));
     },
     {NoAnswer(0, L"服务器的应答无法识别"), NoAnswer(1, L"服务器的应答无法识别")},
     {0, false, 1, 1}},
    {"no answer",
     [](int kind) { S().SetFault(EndPath(kind), fixtures::MakeFault(fixtures::Fault::Close)); },
     {NoAnswer(0, L"与服务器连接异常"), NoAnswer(1, L"与服务器连接异常")},
     {0, true, 1, 0}},
};

void StopTable(int kind) {
    for (const Row& row : kRows) {
        const std::string what = std::string(kind == 1 ? "relay, " : "local, ") + row.what;
        S().ClearFaults();
        StartKind(kind);
        ASSERT_EQ(ButtonText(), L"停止直播") << what;
        ASSERT_TRUE(HeldByServer(kind)) << what;
        row.arrange(kind);
        const size_t boxes = Wd().boxes.size();
        if (!row.message[kind].empty()) AnswerBox(L"btnOk");
        S().ClearLog();
        ClickStart();
        // The stop and what it asked; the page's timers have not run since.
        const auto atStop = S().Requests();
        ExpectIdle(what);
        if (row.message[kind].empty()) {
            EXPECT_EQ(Wd().boxes.size(), boxes) << what << ": nothing to tell";
        } else {
            EXPECT_EQ(Wd().boxes.size(), boxes + 1) << what;
            EXPECT_EQ(LastBox(), row.message[kind])
                << what << ": " << platform::WideToUtf8(LastBox());
        }
        EXPECT_EQ(Count(atStop, EndPath(kind)), 1u) << what;
        EXPECT_EQ(Count(atStop, EndPath(1 - kind)), 0u) << what;
        EXPECT_EQ(Count(atStop, AskPath(kind)), row.trail.asks) << what;
        EXPECT_EQ(HeldByServer(kind), row.trail.heldAtStop) << what;
        EXPECT_EQ(P().Session().EndUnconfirmed(), row.trail.retryEnds > 0) << what;

        // The background until the end is settled; for a settled stop, past several retry
        // intervals with no request on its way.
        S().ClearLog();
        EXPECT_TRUE(Within(kPatienceMs, [] {
            return !P().Session().EndUnconfirmed() && RunningBackgroundWork() == 0;
        })) << what;
        D().Advance(kRetryMs * (kRetries + 1));
        EXPECT_TRUE(Within(kPatienceMs, [] { return RunningBackgroundWork() == 0; })) << what;
        const auto after = S().Requests();
        EXPECT_EQ(Count(after, EndPath(kind)), row.trail.retryEnds) << what;
        EXPECT_EQ(Count(after, AskPath(kind)), row.trail.retryAsks) << what;
        EXPECT_FALSE(HeldByServer(kind)) << what << ": the terminals wait on nothing";
        ExpectIdle(what + ", settled");
    }
    S().ClearFaults();
}

// An end the server refuses at every try while it holds the live: the retries give up, and
// the next start ends it first, then starts.
void ARefusedEndIsSettledBeforeTheNextStart(int kind) {
    S().ClearFaults();
    StartKind(kind);
    ASSERT_EQ(ButtonText(), L"停止直播");
    S().SetFault(EndPath(kind), fixtures::ReplyBefore(200, R"({"data":{"Success":false}})"));
    AnswerBox(L"btnOk");
    ClickStart();
    ExpectIdle("refused");
    S().ClearLog();
    EXPECT_TRUE(Within(kPatienceMs, [kind] {
        return Seen(EndPath(kind)).size() == size_t(kRetries) && RunningBackgroundWork() == 0;
    }));
    D().Advance(kRetryMs * (kRetries + 1));
    EXPECT_TRUE(Within(kPatienceMs, [] { return RunningBackgroundWork() == 0; }));
    EXPECT_EQ(Seen(EndPath(kind)).size(), size_t(kRetries)) << "every retry, then no more";
    EXPECT_EQ(Seen(AskPath(kind)).size(), size_t(kRetries)) << "each refusal asked of";
    EXPECT_TRUE(P().Session().EndUnconfirmed());
    EXPECT_TRUE(HeldByServer(kind));
    S().ClearFaults();

    S().ClearLog();
    StartKind(kind);
    EXPECT_EQ(ButtonText(), L"停止直播");
    std::vector<std::string> order;
    const std::string start =
        kind == 1 ? "/api/broadcast/startotherlive" : "/api/broadcast/StartLive";
    for (const auto& r : S().Requests())
        for (const std::string& path :
             {std::string(AskPath(kind)), std::string(EndPath(kind)), start})
            if (r.target.find(path) != std::string::npos) order.push_back(path);
    EXPECT_EQ(order, (std::vector<std::string>{AskPath(kind), EndPath(kind), start}));
    EXPECT_FALSE(P().Session().EndUnconfirmed());
    if (kind == 0) AnswerBox(L"btnOk");  // the recording saved
    ClickStart();
    ExpectIdle("stopped");
    EXPECT_FALSE(HeldByServer(kind));
}

void TheLocalStopTable() { StopTable(0); }
void ALocalRefusedEndIsSettled() { ARefusedEndIsSettledBeforeTheNextStart(0); }

void TheRelayTabIsChosen() {
    AnswerBox(L"btnOk");  // the sources go
    ASSERT_TRUE(D().Click(L"optElse"));
    D().Pump();
    EXPECT_TRUE(E()->sources.empty());
    ASSERT_TRUE(D().IsVisible(L"editURL"));
}

void TheRelayStopTable() { StopTable(1); }
void ARelayRefusedEndIsSettled() { ARefusedEndIsSettledBeforeTheNextStart(1); }

const struct Case {
    const char* name;
    void (*run)();
} kCases[] = {
    {"ThePageOpens", ThePageOpens},
    {"TheLocalStopTable", TheLocalStopTable},
    {"ALocalRefusedEndIsSettled", ALocalRefusedEndIsSettled},
    {"TheRelayTabIsChosen", TheRelayTabIsChosen},
    {"TheRelayStopTable", TheRelayStopTable},
    {"ARelayRefusedEndIsSettled", ARelayRefusedEndIsSettled},
};

class LiveStop : public ::testing::TestWithParam<Case> {
public:
    static void SetUpTestSuite() {
        StartWorld(fs::path(Env("PELIMOR_HOME")) / "records");
        std::error_code ec;
        fs::create_directories(Wd().records, ec);
    }
};

TEST_P(LiveStop, Case) {
    if (GetParam().run != ThePageOpens) {
        ASSERT_TRUE(Wd().page && P().Engine()) << "the page did not start";
    }
    GetParam().run();
    EXPECT_EQ(D().PendingAnswers(), 0u) << "a modal loop that was to be answered never began";
}

INSTANTIATE_TEST_SUITE_P(Table, LiveStop, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.name;
                         });

}  // namespace
