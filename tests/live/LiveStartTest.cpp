// Starting and stopping a live broadcast on the live page, headless with the real engine in
// the world of media-env.sh and against the emulator: the resume offer at start-up, a live
// for two terminals (the server told, nginx receiving, the recording's length), the
// refusals, a closed RTMP port, a dropped stream (the recording complete), a start whose
// answer is lost, relays and the quiet end at exit. The cases share the engine and the page,
// and run in table order.
#include <obs.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <json/json.h>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CommonTools/CodePage.h"
#include "CommonTools/IniSettings.h"
#include "CommonTools/UrlText.h"
#include "kit/core/controls/COptionUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "live/CLivingWnd.h"
#include "live/engine/PelimorOBS.h"
#include "live/engine/ReconnectPlan.h"
#include "platform/loop/UiLoop.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LiveService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/RunInBackground.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"
#include "tests/fixtures/SentBody.h"
#include "tests/live/MediaProbe.h"
#include "tests/live/PageWorld.h"

namespace fs = std::filesystem;

namespace {

using namespace livetest;

constexpr int kPageWidth = 1280, kPageHeight = 966;

// Real time for libobs and the emulator, manual time for the page's timers.
bool Within(int ms, const std::function<bool()>& done) {
    for (int t = 0; t < ms; t += 100) {
        if (done()) return true;
        Sleep(100);
        D().Advance(100);
    }
    return done();
}

double Duration(const fs::path& file) {
    const std::string out = RunCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 " +
                                       ShellQuote(file.string()) + " 2>/dev/null");
    return out.empty() ? -1 : std::atof(out.c_str());
}

// The outer limit of a wait: only a hung run meets it.
constexpr int kPatienceMs = 60000;

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// A live's recording is complete: its header says what its packets hold, and they span the
// live as the test saw it run (`inner`: from the live state to the stop, or the drop, the test
// made) and no more than from the start's click to its end (`outer`).
void ExpectRecordingOf(const fs::path& file, double inner, double outer,
                       const std::string& what = "") {
    const double held = HeldSeconds(file.string());
    std::printf("[ figures  ] %s holds %.2f s, header %.2f s; the live ran %.2f .. %.2f s\n",
                file.filename().c_str(), held, Duration(file), inner, outer);
    EXPECT_NEAR(Duration(file), held, 1.0) << what << " " << file;
    EXPECT_GE(held, inner - 1.0) << what << " " << file << ": the recording lost part of the live";
    EXPECT_LE(held, outer + 0.5) << what << " " << file;
}

std::vector<fs::path> Files(const fs::path& dir, const std::string& prefix = "") {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".flv" && e.path().filename().string().rfind(prefix, 0) == 0)
            files.push_back(e.path());
    return files;
}

std::vector<fs::path> Added(const std::vector<fs::path>& before, std::vector<fs::path> now) {
    std::vector<fs::path> out;
    for (const fs::path& p : now)
        if (std::find(before.begin(), before.end(), p) == before.end()) out.push_back(p);
    return out;
}

void ClearRecords() {
    std::error_code ec;
    for (const fs::path& f : Files(Wd().records)) fs::remove(f, ec);
    for (const fs::path& f : Files(Env("MEDIA_RTMP_RECORDS"))) fs::remove(f, ec);
}

bool Idle() { return !E()->isRecording && !E()->isStreaming; }

// The state line's own news of the stream, not the frames a busy machine lost meanwhile.
bool StreamNotice(const std::wstring& text) {
    return text.rfind(L"丢帧 ", 0) != 0 && text.rfind(L"画面丢失过多 ", 0) != 0;
}
bool StreamNoticeShown() {
    kit::CControlUI* label = Find(L"labStreamState");
    return label->IsVisible() && StreamNotice(label->GetText());
}

void Setting(const wchar_t* key, const std::wstring& value) {
    ASSERT_TRUE(CommonTools::WriteBasicSetting(key, value));
}

// A live for targets, up to the live state; the caller stops it.
void StartLocal(std::vector<int> targets, const std::wstring& stream) {
    Setting(L"StreamName", stream);
    P().Session().SetTargetIds(std::move(targets));
    S().ClearLog();
    ClickStart();
}

// The stream may take a moment to connect: the page shows live only once it has.
bool BecomesLive() {
    return Within(kPatienceMs, [] { return ButtonText() == L"停止直播"; });
}

void StopLocal() {
    AnswerBox(L"btnOk");
    ClickStart();
    EXPECT_EQ(LastBox(), L"直播录像保存成功");
    EXPECT_EQ(ButtonText(), L"开始直播");
    EXPECT_TRUE(Idle());
}

// ---- the cases ----

void StartUpOffersTheUnfinishedLive() {
    World& w = Wd();
    // The emulator's seed holds an unfinished live of "admin": "demo" on 102 and 106.
    w.host =
        D().Open(L"<Window size=\"1280,966\"><VerticalLayout /></Window>", kPageWidth, kPageHeight);
    w.page = std::make_unique<CLivingWnd>(RECT{0, 0, kPageWidth, kPageHeight});
    AnswerBox(L"btnOk");
    P().Create(w.host->GetHWND(), L"Pelimor-直播", kit::kPageStyle, kit::kEdgeExStyle,
               RECT{0, 0, kPageWidth, kPageHeight});
    D().Advance(200);
    ASSERT_NE(E(), nullptr);
    EXPECT_EQ(LastBox(), L"检测到您有正在进行的直播，是否继续直播？");
    // OK continues it: its stream name and targets, announced and pushed again.
    EXPECT_EQ(CommonTools::ReadBasicSetting(L"StreamName"), L"demo");
    EXPECT_EQ(P().Session().TargetIds(), (std::vector<int>{102, 106}));
    EXPECT_TRUE(Find(L"hl_livingObject")->IsVisible());
    EXPECT_EQ(Find(L"lb_livingObjectNum")->GetText(), L"2");
    const auto starts = Seen("/api/broadcast/StartLive");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].body.find("\"ID\":\"demo\""), std::string::npos) << starts[0].body;
    ASSERT_TRUE(BecomesLive());
    EXPECT_TRUE(E()->isRecording && E()->isStreaming);
    EXPECT_FALSE(Find(L"optLocal")->IsEnabled());
    EXPECT_FALSE(Find(L"btnSettingLiving")->IsEnabled());
    EXPECT_TRUE(P().Modes().OtherLiveEnabled());
    EXPECT_TRUE(Find(L"btnOtherLive")->IsVisible());
    EXPECT_TRUE(
        Within(kPatienceMs, [] { return !Files(Env("MEDIA_RTMP_RECORDS"), "demo").empty(); }));
    StopLocal();
    EXPECT_EQ(Seen("/api/broadcast/EndLive").size(), 1u);
}

void ALiveForTwoTerminals() {
    World& w = Wd();
    ClearRecords();
    const std::vector<fs::path> beforeTheirs = Files(Env("MEDIA_RTMP_RECORDS"));
    const auto asked = Clock::now();
    StartLocal({106, 102}, L"pelimor-test");
    EXPECT_FALSE(Find(L"btnSettingLiving")->IsEnabled()) << "connecting or live";
    ASSERT_TRUE(BecomesLive());
    const auto started = std::chrono::steady_clock::now();
    const auto starts = Seen("/api/broadcast/StartLive");
    ASSERT_EQ(starts.size(), 1u);
    const std::string& body = starts[0].body;
    EXPECT_NE(body.find("\"Devices\":[106,102]"), std::string::npos) << body;
    EXPECT_NE(body.find("\"ID\":\"pelimor-test\""), std::string::npos) << body;
    EXPECT_NE(body.find("\"SMSRPath\":\"/pelimor-test\""), std::string::npos) << body;
    // The emulator holds it as running.
    LiveInfo running;
    ASSERT_TRUE(GetLiving(g_strServerAddr, running));
    EXPECT_EQ(running.Devices, (std::vector<int>{106, 102}));

    Within(6000, [] { return false; });  // the live's length
    // The recording ends at the stop, after the click guard's wait and the end request.
    const double ran = Since(started);
    StopLocal();
    const auto ends = Seen("/api/broadcast/EndLive");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NE(ends[0].body.find("\"ID\":\"pelimor-test\""), std::string::npos) << ends[0].body;
    ASSERT_TRUE(GetLiving(g_strServerAddr, running = LiveInfo()));
    EXPECT_TRUE(running.Devices.empty());

    // Both files are closed and complete once the outputs have finished.
    std::vector<fs::path> ours, theirs;
    EXPECT_TRUE(Within(kPatienceMs, [&] {
        // Named by the time of the start: the newest is this live's.
        ours = Files(w.records);
        std::sort(ours.begin(), ours.end());
        if (ours.size() > 1) ours.erase(ours.begin(), ours.end() - 1);
        theirs = Added(beforeTheirs, Files(Env("MEDIA_RTMP_RECORDS"), "pelimor-test"));
        return ours.size() == 1 && theirs.size() == 1 && Duration(ours[0]) > 0 &&
               Duration(theirs[0]) > 0;
    }));
    ASSERT_EQ(ours.size(), 1u) << (ours.empty() ? "" : ours[0].string()) << " " << ours.size();
    ASSERT_EQ(theirs.size(), 1u);
    ExpectRecordingOf(ours[0], ran, Since(asked));
    EXPECT_GT(HeldSeconds(theirs[0].string()), ran * 0.5) << theirs[0];
    const StreamFacts facts = ProbeStreams(ours[0].string());
    EXPECT_EQ(facts.videoCodec, "h264");
    EXPECT_EQ(facts.audioCodec, "aac");
}

std::string RecordNames() {
    std::string names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Env("MEDIA_RTMP_RECORDS"), ec))
        names += " [" + e.path().filename().string() + "]";
    return names;
}

// nginx took a stream of this name: its log names it, and it records it into a file whose
// name it percent-encodes.
bool NginxPublished(const std::string& name) {
    std::ifstream log(fs::path(Env("MEDIA_RTMP_RECORDS")).parent_path() / "nginx/logs/error.log");
    std::stringstream text;
    text << log.rdbuf();
    return text.str().find("name='" + name + "'") != std::string::npos &&
           !Files(Env("MEDIA_RTMP_RECORDS"), CommonTools::PercentEncode(name)).empty();
}

// A Chinese stream name: the server is told the name nginx receives the stream under, at the
// start, at the stop, and again when a live the program lost (a crash) is continued.
void AChineseStreamNameIsOneNameEverywhere() {
    const std::string name = "课堂直播";
    const std::wstring wide = platform::Utf8ToWide(name);
    ClearRecords();
    StartLocal({101, 103}, wide);
    ASSERT_TRUE(BecomesLive());
    auto starts = Seen("/api/broadcast/StartLive");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(fixtures::SentDataText(starts[0].body, "ID"), name) << starts[0].body;
    EXPECT_EQ(fixtures::SentDataText(starts[0].body, "SMSRPath"), "/" + name);
    EXPECT_TRUE(Within(kPatienceMs, [&] { return NginxPublished(name); }))
        << "nginx publishes the stream under the same name; it holds:" << RecordNames();
    LiveInfo running;
    ASSERT_TRUE(GetLiving(g_strServerAddr, running));
    EXPECT_EQ(running.SMSRelativePath, CommonTools::Utf8ToGbk("/" + name));
    StopLocal();
    const auto ends = Seen("/api/broadcast/EndLive");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(fixtures::SentDataText(ends[0].body, "ID"), name) << ends[0].body;

    // What a crash leaves: the server runs the live, nobody pushes it.
    int code = 0;
    ASSERT_TRUE(StartLive(g_strServerAddr, CommonTools::Utf8ToGbk(name), "", {102, 106}, 0, &code));
    ClearRecords();
    S().ClearLog();
    AnswerBox(L"btnOk");
    NextSecond();
    P().Modes().ResumeCheck();
    EXPECT_EQ(LastBox(), L"检测到您有正在进行的直播，是否继续直播？");
    EXPECT_EQ(CommonTools::ReadBasicSetting(L"StreamName"), wide);
    EXPECT_EQ(P().Session().TargetIds(), (std::vector<int>{102, 106}));
    ASSERT_TRUE(BecomesLive());
    starts = Seen("/api/broadcast/StartLive");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(fixtures::SentDataText(starts[0].body, "ID"), name) << starts[0].body;
    EXPECT_TRUE(Within(kPatienceMs, [&] { return NginxPublished(name); })) << RecordNames();
    StopLocal();
    EXPECT_EQ(CommonTools::ReadBasicSetting(L"StreamName"), wide);

    Setting(L"StreamName", L"pelimor-test");
}

void ChecksAndRefusalsShowTheirMessage() {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const wchar_t* message;
    } cases[] = {
        {"no stream name", [] { Setting(L"StreamName", L""); }, L"请去基本设置页面设置流名称！"},
        {"a stream name GBK cannot hold", [] { Setting(L"StreamName", L"课堂🎵直播"); },
         L"流名称中的“🎵”无法保存，请修改后重试。"},
        {"no targets", [] { P().Session().SetTargetIds({}); }, L"请选择要直播的对象！"},
        {"no streaming server",
         [] { S().SetFault("/api/manage/smsaddr", fixtures::StatusReply(500, "oops")); },
         L"获取不到流媒体服务器地址！"},
        {"-3",
         [] {
             S().SetFault("/api/broadcast/StartLive",
                          fixtures::Reply(R"({"data":{"Success":false,"Content":-3}})"));
         },
         L"直播流格式不满足格式要求"},
        {"-4",
         [] {
             S().SetFault("/api/broadcast/StartLive",
                          fixtures::Reply(R"({"data":{"Success":false,"Content":-4}})"));
         },
         L"直播流不存在请确保直播流正常"},
        {"-5",
         [] {
             S().SetFault("/api/broadcast/StartLive",
                          fixtures::Reply(R"({"data":{"Success":false,"Content":-5}})"));
         },
         L"用户有转播任务存在请停止原有转播后重试"},
        {"a code of no known meaning",
         [] {
             S().SetFault("/api/broadcast/StartLive",
                          fixtures::Reply(R"({"data":{"Success":false,"Content":-9}})"));
         },
         L"服务器拒绝开始直播（代码 -9）"},
        {"a refusal without a code",
         [] {
             S().SetFault("/api/broadcast/StartLive",
                          fixtures::Reply(R"({"data":{"Success":false}})"));
         },
         L"服务器拒绝开始直播（代码 0）"},
    };
    S().ClearLog();
    for (const Case& c : cases) {
        Setting(L"StreamName", L"pelimor-test");
        P().Session().SetTargetIds({101, 103});
        S().ClearFaults();
        c.arrange();
        AnswerBox(L"btnOk");
        ClickStart();
        EXPECT_EQ(LastBox(), c.message) << c.what;
        EXPECT_EQ(ButtonText(), L"开始直播") << c.what;
        EXPECT_TRUE(Idle()) << c.what;
    }
    S().ClearFaults();
    EXPECT_TRUE(Seen("/api/broadcast/EndLive").empty()) << "a refused start ends nothing";
}

void AClosedRtmpPortIsReported() {
    ASSERT_EQ(std::system((Env("MEDIA_NGINX_CTL") + " stop").c_str()), 0);
    AnswerBox(L"btnOk");
    StartLocal({101, 103}, L"pelimor-test");
    EXPECT_EQ(LastBox(), L"无法连接流媒体服务器，直播未开始！");
    EXPECT_EQ(ButtonText(), L"开始直播");
    EXPECT_TRUE(Find(L"optLocal")->IsEnabled());
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Seen("/api/broadcast/EndLive").size(), 1u) << "the server is told it ended";
    LiveInfo running;
    ASSERT_TRUE(GetLiving(g_strServerAddr, running));
    EXPECT_TRUE(running.Devices.empty());
    ASSERT_EQ(std::system((Env("MEDIA_NGINX_CTL") + " start").c_str()), 0);
}

void ADroppedStreamIsShownAndEnded() {
    ClearRecords();
    // One attempt, late enough to be seen after nginx's stop has returned.
    E()->reconnectRetries = 1;
    E()->reconnectRetrySec = 3;
    const auto asked = Clock::now();
    StartLocal({101, 103}, L"pelimor-test");
    ASSERT_TRUE(BecomesLive());
    const auto started = std::chrono::steady_clock::now();
    // A program started while the live runs (an upload, a browser) and still running when
    // the recording ends must not hold the recording open.
    const fs::path childPid = Wd().records.parent_path() / "child.pid";
    ASSERT_EQ(std::system(("sleep 60 & echo $! > " + ShellQuote(childPid.string())).c_str()), 0);
    Within(2000, [] { return false; });  // the live before its server goes
    const double ran = Since(started);
    ASSERT_EQ(std::system((Env("MEDIA_NGINX_CTL") + " stop").c_str()), 0);
    // The page ends the live, and with it the recording, when it shows the message.
    std::wstring notice;
    double told = -1;
    D().AnswerNextModal([&told, asked](HWND box) {
        told = Since(asked);
        kit::CControlUI* c = D().Find(box, L"content");
        Wd().boxes.push_back(c ? c->GetText() : L"<no text>");
        D().Click(L"btnOk");
    });
    EXPECT_TRUE(Within(kPatienceMs, [&notice] {
        if (StreamNoticeShown()) notice = Find(L"labStreamState")->GetText();
        return D().PendingAnswers() == 0;
    }));
    EXPECT_EQ(notice.rfind(L"推流中断，正在重连（第 1/1 次），", 0), 0u)
        << "shown while it retried: " << platform::WideToUtf8(notice);
    EXPECT_EQ(LastBox(), L"直播推流已中断，直播已结束！");
    EXPECT_FALSE(Find(L"labStreamState")->IsVisible());
    // The recording outlives the stream and is closed complete.
    std::vector<fs::path> ours;
    EXPECT_TRUE(Within(kPatienceMs, [&] {
        ours = Files(Wd().records);
        return !obs_output_active(E()->fileOutput) && ours.size() == 1 && Duration(ours[0]) > 0;
    }));
    ASSERT_EQ(ours.size(), 1u);
    // The recording runs through the drop and ends as the live is given up, before the
    // message shows.
    ExpectRecordingOf(ours[0], ran, told);
    EXPECT_EQ(ButtonText(), L"开始直播");
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Seen("/api/broadcast/EndLive").size(), 1u);
    std::system(("kill $(cat " + ShellQuote(childPid.string()) + ")").c_str());
    ASSERT_EQ(std::system((Env("MEDIA_NGINX_CTL") + " start").c_str()), 0);
    E()->reconnectRetries = 20;
    E()->reconnectRetrySec = 10;
}

void AStartWhoseAnswerIsLostIsEnded() {
    // The emulator takes the start, then never answers; the client gives up after 2 s.
    Setting(L"HttpTimeoutSeconds", L"2");
    S().SetFault("/api/broadcast/StartLive", fixtures::MakeFault(fixtures::Fault::Hang));
    AnswerBox(L"btnOk");
    StartLocal({101, 103}, L"pelimor-test");
    Setting(L"HttpTimeoutSeconds", L"");
    EXPECT_EQ(LastBox(), L"连接超时");
    EXPECT_EQ(ButtonText(), L"开始直播");
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Seen("/api/broadcast/live").size(), 1u) << "asked whether it runs";
    EXPECT_EQ(Seen("/api/broadcast/EndLive").size(), 1u) << "and ended it";
    LiveInfo running;
    ASSERT_TRUE(GetLiving(g_strServerAddr, running));
    EXPECT_TRUE(running.Devices.empty());
}

// A start whose answer came but cannot be taken says what came, not "连接超时"; the server may
// have taken it all the same, so it is asked and ended.
void AStartWithoutAUsableAnswerSaysWhy() {
    struct Case {
        const char* what;
        fixtures::DevFault fault;
        const wchar_t* message;
    } cases[] = {
        {"a server error", fixtures::StatusReply(500, "oops"),
         L"服务器出错（HTTP 500），直播未开始！"},
        {"an unreadable answer", fixtures::Reply("<html>oops</html>"),
         L"服务器的应答无法识别，直播未开始！"},
    };
    for (Case& c : cases) {
        Setting(L"StreamName", L"pelimor-test");
        P().Session().SetTargetIds({101, 103});
        S().ClearFaults();
        c.fault.times = 1;
        S().SetFault("/api/broadcast/StartLive", c.fault);
        AnswerBox(L"btnOk");
        ClickStart();
        EXPECT_EQ(LastBox(), c.message) << c.what;
        EXPECT_EQ(ButtonText(), L"开始直播") << c.what;
        EXPECT_TRUE(Idle()) << c.what;
        LiveInfo running;
        ASSERT_TRUE(GetLiving(g_strServerAddr, running));
        EXPECT_TRUE(running.Devices.empty()) << c.what << ": what the server took is ended";
    }
    S().ClearFaults();
}

// The newest recording of this page, once libobs has closed it with a length.
fs::path ClosedRecording() {
    fs::path newest;
    Within(kPatienceMs, [&] {
        std::vector<fs::path> ours = Files(Wd().records);
        std::sort(ours.begin(), ours.end());
        newest = ours.empty() ? fs::path() : ours.back();
        return !obs_output_active(E()->fileOutput) && !newest.empty() && Duration(newest) > 0;
    });
    return newest;
}

LiveInfo Running() {
    LiveInfo running;
    EXPECT_TRUE(GetLiving(g_strServerAddr, running));
    return running;
}

// A stop the server refuses or cannot take still stops what this computer captures and
// keeps the recording whole; the message says what the server did.
void AStopAlwaysStopsHere() {
    struct Case {
        const char* what;
        std::function<void()> arrange;  // after the live began
        const wchar_t* message;
        bool heldAfter;  // the server still holds the live after the stop
    } cases[] = {
        {"the server restarted without the live",
         [] {
             ASSERT_TRUE(S().Reset());
             // The seed's unfinished live of the same user goes too: the server holds none.
             EndLiveAnswer(g_strServerAddr, {102, 106}, 0, "demo");
             ASSERT_TRUE(Running().Devices.empty());
         },
         L"服务器上已没有这场直播，本机推流与录像已停止。", false},
        {"the server ended it already",
         [] { ASSERT_EQ(EndLiveAnswer(g_strServerAddr, {101, 103}, 0, "pelimor-test"), 1); },
         L"服务器上已没有这场直播，本机推流与录像已停止。", false},
        {"the server refuses while it holds the live",
         [] {
             S().SetFault("/api/broadcast/EndLive",
                          fixtures::ReplyBefore(200, R"({"data":{"Success":false}})", {}, 1));
         },
         L"服务器拒绝结束这场直播，本机推流与录像已停止，将在后台继续通知服务器。", true},
    };
    for (const Case& c : cases) {
        ClearRecords();
        const auto asked = Clock::now();
        StartLocal({101, 103}, L"pelimor-test");
        ASSERT_TRUE(BecomesLive()) << c.what;
        const auto started = std::chrono::steady_clock::now();
        Within(3000, [] { return false; });  // the live's length
        c.arrange();
        AnswerBox(L"btnOk");
        const double ran = Since(started);
        ClickStart();
        EXPECT_EQ(LastBox(), c.message) << c.what;
        EXPECT_EQ(ButtonText(), L"开始直播") << c.what;
        EXPECT_TRUE(Find(L"optLocal")->IsEnabled()) << c.what;
        EXPECT_TRUE(Idle()) << c.what;
        const fs::path file = ClosedRecording();
        ASSERT_FALSE(file.empty()) << c.what;
        ExpectRecordingOf(file, ran, Since(asked), c.what);
        EXPECT_EQ(ProbeStreams(file.string()).videoCodec, "h264") << c.what;
        EXPECT_EQ(Running().Devices.empty(), !c.heldAfter) << c.what;
        S().ClearFaults();
    }
    // The refused live is still the server's: the next start ends it first, then starts.
    ASSERT_TRUE(P().Session().EndUnconfirmed());
    S().ClearLog();
    StartLocal({101, 103}, L"pelimor-test");
    ASSERT_TRUE(BecomesLive());
    const auto requests = S().Requests();
    std::vector<std::string> order;
    for (const auto& r : requests)
        for (const char* path : {"/api/broadcast/live", "/api/broadcast/EndLive", "/api/broadcast/StartLive"})
            if (r.target.find(path) != std::string::npos) order.push_back(path);
    EXPECT_EQ(order, (std::vector<std::string>{"/api/broadcast/live", "/api/broadcast/EndLive",
                                               "/api/broadcast/StartLive"}));
    EXPECT_FALSE(P().Session().EndUnconfirmed());
    StopLocal();
}

// A stop without an answer stops here, says the server could not be told, and tells it again
// in the background; when every retry fails, the next start asks the server first.
void AStopWithoutAnAnswerIsToldAgain() {
    Setting(L"HttpTimeoutSeconds", L"2");
    P().Session().SetEndRetries(3, 400);
    // The first end never arrives; the first retry does.
    StartLocal({101, 103}, L"pelimor-test");
    ASSERT_TRUE(BecomesLive());
    S().SetFault("/api/broadcast/EndLive", fixtures::MakeFault(fixtures::Fault::Close));
    AnswerBox(L"btnOk");
    ClickStart();
    EXPECT_EQ(LastBox().rfind(L"无法通知服务器结束直播：", 0), 0u) << platform::WideToUtf8(LastBox());
    EXPECT_NE(LastBox().find(L"本机推流与录像已停止，将在后台继续通知服务器。"), std::wstring::npos);
    EXPECT_EQ(ButtonText(), L"开始直播");
    EXPECT_TRUE(Idle());
    EXPECT_FALSE(ClosedRecording().empty());
    EXPECT_TRUE(Within(kPatienceMs, [] { return !P().Session().EndUnconfirmed(); }));
    EXPECT_TRUE(Running().Devices.empty()) << "a retry ended it";
    EXPECT_EQ(Seen("/api/broadcast/EndLive").size(), 2u) << "the lost one and the retry";

    // Every retry lost: three, then no more.
    StartLocal({101, 103}, L"pelimor-test");
    ASSERT_TRUE(BecomesLive());
    S().SetFault("/api/broadcast/EndLive", fixtures::CloseBefore());
    S().ClearLog();
    AnswerBox(L"btnOk");
    ClickStart();
    EXPECT_TRUE(Within(kPatienceMs, [] { return Seen("/api/broadcast/EndLive").size() == 4; }));
    // The last retry's answer is in, and past the time of one more retry (400 ms apart) no
    // request is on its way.
    EXPECT_TRUE(Within(kPatienceMs, [] { return RunningBackgroundWork() == 0; }));
    D().Advance(1000);
    EXPECT_TRUE(Within(kPatienceMs, [] { return RunningBackgroundWork() == 0; }));
    EXPECT_EQ(Seen("/api/broadcast/EndLive").size(), 4u) << "the stop and three retries";
    EXPECT_TRUE(P().Session().EndUnconfirmed());
    S().ClearFaults();
    Setting(L"HttpTimeoutSeconds", L"");
    // The next start finds the old live on the server, ends it, and starts.
    S().ClearLog();
    StartLocal({101, 103}, L"pelimor-test");
    ASSERT_TRUE(BecomesLive());
    EXPECT_EQ(Seen("/api/broadcast/live").size(), 1u);
    EXPECT_EQ(Seen("/api/broadcast/EndLive").size(), 1u);
    EXPECT_FALSE(P().Session().EndUnconfirmed());
    StopLocal();
    P().Session().SetEndRetries(5, 10000);
}

// The streaming server goes away during a live and comes back: the page says so at once and
// again when the stream is back; the recording runs through.
void AStreamThatComesBackIsShown() {
    ClearRecords();
    E()->reconnectRetries = 20;
    E()->reconnectRetrySec = 1;
    const auto asked = Clock::now();
    StartLocal({101, 103}, L"pelimor-test");
    ASSERT_TRUE(BecomesLive());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(StreamNoticeShown());
    Within(2000, [] { return false; });  // the live before its server goes
    ASSERT_EQ(std::system((Env("MEDIA_NGINX_CTL") + " stop").c_str()), 0);
    EXPECT_TRUE(Within(kPatienceMs, StreamNoticeShown));
    const std::wstring notice = Find(L"labStreamState")->GetText();
    EXPECT_EQ(notice.rfind(L"推流中断，正在重连（第 ", 0), 0u) << platform::WideToUtf8(notice);
    EXPECT_NE(notice.find(L"/20 次），"), std::wstring::npos) << platform::WideToUtf8(notice);
    EXPECT_EQ(ButtonText(), L"停止直播");
    EXPECT_TRUE(E()->isRecording);
    ASSERT_EQ(std::system((Env("MEDIA_NGINX_CTL") + " start").c_str()), 0);
    EXPECT_TRUE(Within(kPatienceMs, [] {
        return Find(L"labStreamState")->GetText() == L"推流已恢复";
    })) << platform::WideToUtf8(Find(L"labStreamState")->GetText());
    EXPECT_EQ(ButtonText(), L"停止直播");
    Within(2000, [] { return false; });  // the live goes on
    const double ran = Since(started);
    StopLocal();
    EXPECT_FALSE(Find(L"labStreamState")->IsVisible());
    const fs::path file = ClosedRecording();
    ASSERT_FALSE(file.empty());
    ExpectRecordingOf(file, ran, Since(asked));
    E()->reconnectRetrySec = 10;
}

// A stream that does not come back ends within the bound the reconnect text counts down:
// by libobs's own retries, planned to fit in it, or by the page when the retries are slower.
void AStreamThatNeverComesBackEndsInItsBound() {
    struct Row {
        const char* what;
        int bound;
        int retrySec;     // set over the plan; 0 keeps it
        int lastAttempt;  // the attempt the last notice names: libobs's last, or the first
        bool byPage;      // given up by the page's countdown
    } rows[] = {
        {"libobs's retries planned for the bound", 12, 0, 4, false},
        {"retries slower than the bound", 6, 30, 1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ClearRecords();
        P().Session().SetStreamLossBound(r.bound);
        if (r.retrySec) E()->reconnectRetrySec = r.retrySec;
        const int retries = E()->reconnectRetries;
        const auto asked = Clock::now();
        StartLocal({101, 103}, L"pelimor-test");
        ASSERT_TRUE(BecomesLive());
        const auto started = Clock::now();
        Within(2000, [] { return false; });  // the live before its server goes
        const double ran = Since(started);
        ASSERT_EQ(std::system((Env("MEDIA_NGINX_CTL") + " stop").c_str()), 0);
        double told = -1;
        long long toldAt = 0;
        D().AnswerNextModal([&](HWND box) {
            told = Since(asked);
            toldAt = platform::UiLoop::Instance().Now();
            kit::CControlUI* c = D().Find(box, L"content");
            Wd().boxes.push_back(c ? c->GetText() : L"<no text>");
            D().Click(L"btnOk");
        });
        // Every text shown, and the page's clock when the first came.
        std::vector<std::wstring> notices;
        long long firstAt = 0;
        EXPECT_TRUE(Within(kPatienceMs, [&] {
            kit::CControlUI* label = Find(L"labStreamState");
            if (StreamNoticeShown() && (notices.empty() || notices.back() != label->GetText())) {
                if (notices.empty()) firstAt = platform::UiLoop::Instance().Now();
                notices.push_back(label->GetText());
            }
            return D().PendingAnswers() == 0;
        }));
        ASSERT_GE(notices.size(), 2u) << "no countdown was shown";
        // The count starts at the drop with the whole bound (events drained together may
        // name a later attempt first).
        const std::wstring of = L"/" + std::to_wstring(retries) + L" 次），";
        const std::wstring left = std::to_wstring(r.bound) + L" 秒内未恢复将结束直播…";
        EXPECT_EQ(notices.front().rfind(L"推流中断，正在重连（第 ", 0), 0u)
            << platform::WideToUtf8(notices.front());
        EXPECT_NE(notices.front().find(of + left), std::wstring::npos)
            << platform::WideToUtf8(notices.front());
        EXPECT_EQ(notices.back().rfind(L"推流中断，正在重连（第 " + std::to_wstring(r.lastAttempt) +
                                           L"/" + std::to_wstring(retries) + L" 次），",
                                       0),
                  0u)
            << platform::WideToUtf8(notices.back());
        EXPECT_NE(notices.back(), notices.front()) << "the seconds left were not counted down";
        EXPECT_EQ(LastBox(), L"直播推流已中断，直播已结束！");
        // On the page's clock, from the first notice to the end.
        const double pageSeconds = (toldAt - firstAt) / 1000.0;
        std::printf("[ figures  ] %s: given up %.1f s (page's clock) after the drop showed\n",
                    r.what, pageSeconds);
        EXPECT_LE(pageSeconds, r.bound + 1.0);
        if (r.byPage) {
            EXPECT_GE(pageSeconds, r.bound - 1.0) << "given up before its countdown ended";
        }
        EXPECT_FALSE(Find(L"labStreamState")->IsVisible());
        EXPECT_EQ(ButtonText(), L"开始直播");
        EXPECT_EQ(Seen("/api/broadcast/EndLive").size(), 1u) << "the server is told it ended";
        std::vector<fs::path> ours;
        EXPECT_TRUE(Within(kPatienceMs, [&] {
            ours = Files(Wd().records);
            return !obs_output_active(E()->fileOutput) && ours.size() == 1 && Duration(ours[0]) > 0;
        }));
        ASSERT_EQ(ours.size(), 1u);
        ExpectRecordingOf(ours[0], ran, told, r.what);
        EXPECT_TRUE(Idle());
        ASSERT_EQ(std::system((Env("MEDIA_NGINX_CTL") + " start").c_str()), 0);
    }
    P().Session().SetStreamLossBound(kStreamLossSeconds);
}

void StopAtExitEndsTheLive() {
    // Nothing runs: nothing is asked.
    S().ClearLog();
    P().StopLiveBroadcast();
    EXPECT_TRUE(S().Requests().empty());

    StartLocal({101, 103}, L"pelimor-test");
    ASSERT_TRUE(BecomesLive());
    // The settings changed under the running live: it still ends as it was started.
    Setting(L"StreamName", L"");
    S().ClearLog();
    P().StopLiveBroadcast();
    EXPECT_TRUE(Idle());
    const auto ends = Seen("/api/broadcast/EndLive");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NE(ends[0].body.find("\"ID\":\"pelimor-test\""), std::string::npos) << ends[0].body;
    EXPECT_EQ(ButtonText(), L"开始直播");
    P().StopLiveBroadcast();
    EXPECT_EQ(Seen("/api/broadcast/EndLive").size(), 1u) << "a second call does nothing";
}

// Relay mode removes the user's sources: it asks first, and Cancel keeps them.
void RelayModeAsksBeforeRemovingSources() {
    ASSERT_TRUE(Idle());
    const size_t sources = E()->sources.size();
    ASSERT_GT(sources, 0u) << "the default sources";
    auto* local = dynamic_cast<kit::COptionUI*>(Find(L"optLocal"));
    ASSERT_NE(local, nullptr);
    AnswerBox(L"btnCancel");
    ASSERT_TRUE(D().Click(L"optElse"));
    D().Pump();
    EXPECT_EQ(LastBox(), L"切换到转播将移除全部直播来源，是否继续？");
    EXPECT_EQ(E()->sources.size(), sources);
    EXPECT_TRUE(local->IsSelected());
    EXPECT_TRUE(D().IsVisible(L"btnAddLiving"));
    AnswerBox(L"btnOk");
    ASSERT_TRUE(D().Click(L"optElse"));
    D().Pump();
    EXPECT_TRUE(E()->sources.empty());
    EXPECT_FALSE(D().IsVisible(L"btnAddLiving"));
    // Back to local capture: nothing to remove, no question.
    ASSERT_TRUE(D().Click(L"optLocal"));
    D().Pump();
    const size_t asked = Wd().boxes.size();
    ASSERT_TRUE(D().Click(L"optElse"));
    D().Pump();
    EXPECT_EQ(Wd().boxes.size(), asked);
    ASSERT_TRUE(D().Click(L"optLocal"));
    D().Pump();
}

const struct Case {
    const char* name;
    void (*run)();
} kCases[] = {
    {"StartUpOffersTheUnfinishedLive", StartUpOffersTheUnfinishedLive},
    {"ALiveForTwoTerminals", ALiveForTwoTerminals},
    {"AChineseStreamNameIsOneNameEverywhere", AChineseStreamNameIsOneNameEverywhere},
    {"ChecksAndRefusalsShowTheirMessage", ChecksAndRefusalsShowTheirMessage},
    {"AClosedRtmpPortIsReported", AClosedRtmpPortIsReported},
    {"StopAtExitEndsTheLive", StopAtExitEndsTheLive},
    {"AStopAlwaysStopsHere", AStopAlwaysStopsHere},
    {"AStopWithoutAnAnswerIsToldAgain", AStopWithoutAnAnswerIsToldAgain},
    {"AStreamThatComesBackIsShown", AStreamThatComesBackIsShown},
    {"AStartWhoseAnswerIsLostIsEnded", AStartWhoseAnswerIsLostIsEnded},
    {"AStartWithoutAUsableAnswerSaysWhy", AStartWithoutAUsableAnswerSaysWhy},
    {"ADroppedStreamIsShownAndEnded", ADroppedStreamIsShownAndEnded},
    {"AStreamThatNeverComesBackEndsInItsBound", AStreamThatNeverComesBackEndsInItsBound},
    {"RelayModeAsksBeforeRemovingSources", RelayModeAsksBeforeRemovingSources},
};

class LiveStart : public ::testing::TestWithParam<Case> {
public:
    static void SetUpTestSuite() {
        ASSERT_EQ(Env("MEDIA_RTMP_URL"), "rtmp://127.0.0.1:1935/live") << "the seed's address";
        const fs::path home = Env("PELIMOR_HOME");
        std::error_code ec;
        fs::remove(home / "skin", ec);
        fs::create_directory_symlink(fs::path(Env("PELIMOR_SOURCE_DIR")) / "skin", home / "skin",
                                     ec);
        StartWorld(home.string() + "/录像");
    }
};

TEST_P(LiveStart, Case) {
    if (GetParam().run != StartUpOffersTheUnfinishedLive) {
        ASSERT_TRUE(Wd().page && P().Engine()) << "the page did not start";
    }
    GetParam().run();
    EXPECT_EQ(D().PendingAnswers(), 0u) << "a modal loop that was to be answered never began";
}

INSTANTIATE_TEST_SUITE_P(Table, LiveStart, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.name;
                         });

}  // namespace
