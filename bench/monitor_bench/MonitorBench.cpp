// The monitor page, a real window painted by the GUI backend, against the emulator seeded
// with 500 terminals in 8 areas and 300 tasks, with and without a 20 ms delay on every route.
// Each iteration switches from the other view to the measured one as the user does and runs
// the program's loop until the view's cards are all in place and painted, and until the
// terminal cards' jobs of the day (fetched afterwards, card by card) are all in. Figures:
//  - view_ms: from the switch to the loop's first turn after the paint that showed the cards;
//  - gap_ms: the longest stretch without a turn of the loop from the switch until its work is
//    done, seen by a bare 1 ms timer of the same loop. The stretch from the switch to the
//    first tick counts too, so a switch that holds the loop from start to end shows as one
//    gap however long it is.
//  - idle_gap_ms: the same timer's longest gap while the loop has nothing to do, as long as a
//    view took: the machine's share of the gaps (printed, not judged).
// Goals: each view within 1 s, no gap over 50 ms; the program exits 1 when one is missed
// (the bounds can be set from the environment, their names are printed).
//
//   monitor_bench [--benchmark_filter=...]   (QT_QPA_PLATFORM=xcb on a display, offscreen
//                                             without one)

#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <json/json.h>
#include <memory>
#include <sstream>
#include <string>

#include "../Targets.h"
#include "broadcast/cards/CTerminalPanelUI2.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "kit/qt/Backend.h"
#include "kit/qt/KitWidget.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

namespace {

constexpr int kTerminals = 500, kAreas = 8, kTasks = 300;
constexpr double kMaxViewMs = 1000, kMaxGapMs = 50;
// Only ends a run that hangs; a view that comes never waits it out.
constexpr int kOuterLimitMs = 120000;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bench::Targets& Judge() {
    static bench::Targets targets("MONITOR_BENCH");
    return targets;
}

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

// One switch watched: the ticks of a 1 ms timer on the UI loop and the paints of the page's
// window, until the view's cards are in place, painted, the loop turned once after that, and
// the work the switch left behind is done (settled).
class Watch : public QObject {
public:
    Watch(QWidget* window, std::function<bool()> complete, std::function<bool()> settled)
        : window_(window), complete_(std::move(complete)), settled_(std::move(settled)) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        window_->installEventFilter(this);
    }
    ~Watch() override { window_->removeEventFilter(this); }

    // The switch starts now: the first gap runs from here to the first tick.
    void Begin() {
        start_ = last_ = Clock::now();
        longest_ = {};
        painted_ = shownSeen_ = done_ = false;
        timer_.start();
    }
    // Runs the program's loop until the view showed (true) or the outer limit.
    bool Wait(HWND page) {
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout,
                         [page] { platform::UiLoop::Instance().EndModal(page, 1); });
        limit.start(kOuterLimitMs);
        if (!done_) {
            running_ = page;
            platform::UiLoop::Instance().RunModal(page);
            running_ = 0;
        }
        timer_.stop();
        return done_;
    }
    double ViewMs() const { return Ms(shown_ - start_); }
    double GapMs() const { return Ms(longest_); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The paint that follows the last card's placing shows the view.
        if (watched == window_ && event->type() == QEvent::Paint && timer_.isActive() &&
            complete_())
            painted_ = true;
        return false;
    }

private:
    void Tick() {
        const Clock::time_point now = Clock::now();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
        if (done_ || !painted_) return;
        // This turn came after the painting: the user sees the cards.
        if (!shownSeen_) {
            shownSeen_ = true;
            shown_ = now;
        }
        if (!settled_()) return;
        done_ = true;
        timer_.stop();
        if (running_) {
            const HWND page = running_;
            platform::UiLoop::Instance().Post(
                [page] { platform::UiLoop::Instance().EndModal(page, 0); });
        }
    }

    QWidget* window_;
    std::function<bool()> complete_, settled_;
    QTimer timer_;
    Clock::time_point start_{}, last_{}, shown_{};
    Clock::duration longest_{};
    bool painted_ = false, shownSeen_ = false, done_ = false;
    HWND running_ = 0;  // the page whose loop the watch ends
};

// The longest gap of a bare 1 ms timer while the loop runs `ms` with nothing else to do.
double IdleGapMs(HWND page, int ms) {
    QTimer tick, end;
    tick.setTimerType(Qt::PreciseTimer);
    Clock::time_point last = Clock::now();
    Clock::duration longest{};
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
    });
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout,
                     [page] { platform::UiLoop::Instance().EndModal(page, 0); });
    tick.start(1);
    end.start(ms);
    platform::UiLoop::Instance().RunModal(page);
    return Ms(longest);
}

struct Bench {
    std::string seed = WriteLargeSeed();
    fixtures::DevServer server{
        {std::string(MONITOR_BENCH_SOURCE_DIR) + "/devserver/seed/platform.json", seed}};
    std::unique_ptr<CBroadcastMonitorWnd> page;
    QWidget* window = nullptr;
    std::unique_ptr<Watch> watch;  // of the last switch

    Bench() {
        platform::ScreenMetrics metrics = platform::GetScreenMetrics();
        metrics.screen = SIZE{1920, 1080};
        metrics.workArea = RECT{0, 0, 1920, 1040};
        platform::SetScreenMetrics(metrics);
        g_strServerAddr = server.Base();
        g_strRMLoginClusterUserID = "admin";
        g_bFirstLoad = false;
        const RECT rc{0, 0, 1920, 1000};
        page = std::make_unique<CBroadcastMonitorWnd>(rc, 1);
        if (!page->Create(0, L"", kit::WS_POPUP, 0, rc)) return;
        // The page's own first showing of the broadcasts is left out: each case switches.
        platform::KillTimer(page->GetHWND(), TIMER_MONITOR_SHOW_BROADCASTS);
        SetMainFrameWindow(page->GetHWND());
        page->ShowWindow(true);
        window = kit::qt::KitWidget::ForWindow(page->GetHWND());
    }
    bool Ready() const { return server.Started() && window; }
    void Delay(int ms) {
        server.ClearFaults();
        if (ms == 0) return;
        fixtures::DevFault slow;
        slow.mode = "slow";
        slow.delayMs = ms;
        server.SetFault("*", slow);
    }
    kit::CContainerUI* Grid(int view) {
        return dynamic_cast<kit::CContainerUI*>(
            page->GetPaintManager().FindControl(view == 0 ? L"tlBroadcast" : L"tlTerminal"));
    }
    // Switches to the view and waits for it to show; false when it did not in the outer limit.
    bool Show(int view, Watch** watched = nullptr) {
        kit::CContainerUI* grid = Grid(view);
        if (!grid) return false;
        const int expected = view == 0 ? kTasks : kTerminals;
        // The cards of an earlier showing do not count: the view builds new ones.
        const kit::CControlUI* before = grid->GetCount() ? grid->GetItemAt(0) : nullptr;
        watch = std::make_unique<Watch>(
            window,
            [grid, expected, before] {
                return grid->GetCount() == expected && grid->GetItemAt(0) != before;
            },
            [grid] {
                for (int i = 0; i < grid->GetCount(); ++i) {
                    auto* card = dynamic_cast<CTerminalPanelUI2*>(grid->GetItemAt(i));
                    if (card && card->GetJobsState() == CTerminalPanelUI2::JobsState::Pending)
                        return false;
                }
                return true;
            });
        watch->Begin();
        page->SwitchSubPage(view);
        const bool shown = watch->Wait(page->GetHWND());
        if (watched) *watched = watch.get();
        return shown;
    }
};

Bench& Shared() {
    static Bench* bench = new Bench;  // one emulator for every case; left to the exit
    return *bench;
}

void BM_MonitorView(benchmark::State& state) {
    Bench& bench = Shared();
    const int view = static_cast<int>(state.range(0));
    const int delay = static_cast<int>(state.range(1));
    const std::string row = std::string(view == 0 ? "broadcasts" : "terminals") + " delay " +
                            std::to_string(delay) + " ms";
    if (!bench.Ready()) {
        state.SkipWithError("no emulator or no window");
        Judge().Missing(row + " view", "no emulator or no window");
        return;
    }
    bench.Delay(delay);
    // The first showing of a view in the process also loads its images and fonts: its gap
    // is reported apart from the worst of the later ones (and judged with them).
    double firstGapMs = -1, worstGapMs = 0, worstViewMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool other = bench.Show(1 - view);
        state.ResumeTiming();
        Watch* watch = nullptr;
        if (!other || !bench.Show(view, &watch)) {
            state.SkipWithError("a view did not show its cards in time");
            Judge().Missing(row + " view", "the cards did not show");
            bench.Delay(0);
            return;
        }
        state.SetIterationTime(watch->ViewMs() / 1000);
        worstViewMs = std::max(worstViewMs, watch->ViewMs());
        if (firstGapMs < 0)
            firstGapMs = watch->GapMs();
        else
            worstGapMs = std::max(worstGapMs, watch->GapMs());
    }
    state.counters["cards"] = bench.Grid(view)->GetCount();
    state.counters["view_ms"] = worstViewMs;
    state.counters["first_gap_ms"] = firstGapMs;
    state.counters["max_gap_ms"] = worstGapMs;
    state.counters["idle_gap_ms"] =
        IdleGapMs(bench.page->GetHWND(), std::max(100, static_cast<int>(worstViewMs)));
    Judge().AtMost(row + " view ms", worstViewMs, kMaxViewMs);
    Judge().AtMost(row + " gap ms", std::max(firstGapMs, worstGapMs), kMaxGapMs);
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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char home[] = "/tmp/monitor-bench-home-XXXXXX";
    if (mkdtemp(home)) setenv("PELIMOR_HOME", home, 0);
    kit::CPaintManagerUI::SetResourcePath(
        platform::Utf8ToWide(std::string(MONITOR_BENCH_SOURCE_DIR) + "/skin/"));
    if (!kit::qt::Backend::Start(argc, argv)) {
        std::cerr << "monitor_bench: no Qt platform" << std::endl;
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return Judge().Report();
}
