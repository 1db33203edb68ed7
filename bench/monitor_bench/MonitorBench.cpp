// The monitor page against the emulator seeded with 500 terminals in 8 areas and 300 tasks,
// with and without a 20 ms delay on every route: the time from showing a view to its last
// card laid out, and the longest gap between two turns of the UI loop meanwhile (a 1 ms
// timer that stalls when the loop does). Goals: each view within 1 s, no gap over 50 ms.
//
//   monitor_bench [--benchmark_filter=...]

#include <unistd.h>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <json/json.h>
#include <memory>
#include <sstream>
#include <string>

#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/RealClock.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/LoginGlobals.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

namespace {

constexpr int kTerminals = 500, kAreas = 8, kTasks = 300;
constexpr UINT_PTR kProbeTimer = 4242;
using Clock = std::chrono::steady_clock;

// The demo seed with a large school in place of its areas, terminals and tasks.
std::string WriteLargeSeed() {
    std::ifstream in(std::string(MONITOR_BENCH_SOURCE_DIR) + "/devserver/seed/broadcast.json");
    Json::Value root;
    Json::CharReaderBuilder reader;
    std::string errors;
    if (!Json::parseFromStream(reader, in, &root, &errors)) return {};
    Json::Value& b = root["broadcast"];
    const Json::Value area = b["areas"][0], terminal = b["terminals"][0], task = b["tasks"][0];
    b["areas"] = Json::arrayValue;
    for (int i = 1; i <= kAreas; ++i) {
        Json::Value a = area;
        a["BuildingID"] = i;
        a["BuildingName"] = "教学楼" + std::to_string(i);
        b["areas"].append(a);
    }
    b["terminals"] = Json::arrayValue;
    Json::Value devices(Json::arrayValue);
    for (int i = 0; i < kTerminals; ++i) {
        Json::Value t = terminal;
        t["ID"] = 1000 + i;
        t["DeviceName"] = "终端-" + std::to_string(i);
        t["BuildingID"] = 1 + i % kAreas;
        t["State"] = std::array<int, 5>{1, 2, 4, 8, 16}[i % 5];
        b["terminals"].append(t);
        devices.append(1000 + i);
    }
    b["tasks"] = Json::arrayValue;
    for (int i = 1; i <= kTasks; ++i) {
        Json::Value t = task;
        t["ID"] = i;
        t["Name"] = "任务" + std::to_string(i);
        t["State"] = 1 + i % 3;
        t["PastState"] = i % 7 == 0 ? 1 : 0;
        t["Devices"] = Json::arrayValue;
        t["Devices"].append(1000 + i);
        t["Extends"] = Json::arrayValue;
        b["tasks"].append(t);
    }
    for (Json::Value& admin : b["admins"])
        if (admin["UserId"] == "admin") admin["Devices"] = devices;
    char path[] = "/tmp/monitor-bench-seed-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    std::ofstream(path) << Json::writeString(Json::StreamWriterBuilder(), root);
    return path;
}

struct Bench {
    std::string seed = WriteLargeSeed();
    fixtures::DevServer server{{std::string(MONITOR_BENCH_SOURCE_DIR) + "/devserver/seed/platform.json", seed}};
    std::unique_ptr<kit::test::Driver> driver = std::make_unique<kit::test::Driver>();
    kit::test::SkinWindow* host = nullptr;
    std::unique_ptr<CBroadcastMonitorWnd> page;
    Clock::time_point lastTick{};
    Clock::duration longestGap{};

    Bench() {
        platform::UiLoop::Instance().SetClock(std::make_shared<platform::RealClock>());
        platform::UiLoop::Instance().SetIdleLimit(-1);
        platform::ScreenMetrics metrics = platform::GetScreenMetrics();
        metrics.screen = SIZE{1920, 1080};
        platform::SetScreenMetrics(metrics);
        host = driver->Open(L"<Window size=\"1920,1000\"><VerticalLayout /></Window>");
        host->onMessage = [this](UINT msg, WPARAM w, LPARAM, BOOL&) -> LRESULT {
            if (msg == WM_TIMER && w == kProbeTimer) {
                const Clock::time_point now = Clock::now();
                if (lastTick != Clock::time_point{}) longestGap = std::max(longestGap, now - lastTick);
                lastTick = now;
            }
            return 0;
        };
        g_strServerAddr = server.Base();
        g_strRMLoginClusterUserID = "admin";
        g_bFirstLoad = false;
        SetMainFrameWindow(host->GetHWND());
        page = std::make_unique<CBroadcastMonitorWnd>(RECT{0, 0, 1920, 1000}, 1);
        page->Create(host->GetHWND(), L"", kit::kPageStyle, kit::kEdgeExStyle,
                     RECT{0, 0, 1920, 1000});
        platform::KillTimer(page->GetHWND(), TIMER_MONITOR_SHOW_BROADCASTS);
    }
    ~Bench() {
        page.reset();
        SetMainFrameWindow(0);
    }
    void Delay(int ms) {
        server.ClearFaults();
        if (ms == 0) return;
        fixtures::DevFault slow;
        slow.mode = "slow";
        slow.delayMs = ms;
        server.SetFault("*", slow);
    }
    // Shows the view and lays it out; returns the cards placed.
    int Show(int view) {
        lastTick = {};
        longestGap = {};
        platform::SetTimer(host->GetHWND(), kProbeTimer, 1);
        page->SwitchSubPage(view);
        page->GetPaintManager().UpdateLayout();
        // The stretch after the last tick: the cards are built and laid out without a turn.
        if (lastTick != Clock::time_point{})
            longestGap = std::max(longestGap, Clock::now() - lastTick);
        platform::KillTimer(host->GetHWND(), kProbeTimer);
        auto* grid = dynamic_cast<kit::CContainerUI*>(
            page->GetPaintManager().FindControl(view == 0 ? L"tlBroadcast" : L"tlTerminal"));
        return grid ? grid->GetCount() : -1;
    }
};

Bench& Shared() {
    static Bench* bench = new Bench;  // one emulator for every case; left to the exit
    return *bench;
}

void BM_MonitorView(benchmark::State& state) {
    Bench& bench = Shared();
    const int view = static_cast<int>(state.range(0));
    bench.Delay(static_cast<int>(state.range(1)));
    // The first showing of a view in the process also loads its images and fonts: its
    // gap is reported apart from the worst of the later ones.
    double firstGapMs = -1, worstGapMs = 0;
    int cards = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        cards = bench.Show(view);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        const double gap = std::chrono::duration<double, std::milli>(bench.longestGap).count();
        if (firstGapMs < 0)
            firstGapMs = gap;
        else
            worstGapMs = std::max(worstGapMs, gap);
    }
    const int expected = view == 0 ? kTasks : kTerminals;
    if (cards != expected)
        state.SkipWithError(("cards laid out: " + std::to_string(cards)).c_str());
    state.counters["cards"] = cards;
    state.counters["first_gap_ms"] = firstGapMs;
    state.counters["max_gap_ms"] = worstGapMs;
    bench.Delay(0);
}

}  // namespace

// view (0 broadcasts, 1 terminals), delay on every route in ms
BENCHMARK(BM_MonitorView)
    ->ArgNames({"view", "delay_ms"})
    ->Args({0, 0})
    ->Args({0, 20})
    ->Args({1, 0})
    ->Args({1, 20})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char** argv) {
    setenv("PELIMOR_SOURCE_DIR", MONITOR_BENCH_SOURCE_DIR, 0);
    setenv("PELIMOR_BIN_DIR", MONITOR_BENCH_BIN_DIR, 0);
    char home[] = "/tmp/monitor-bench-home-XXXXXX";
    if (mkdtemp(home)) setenv("PELIMOR_HOME", home, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
