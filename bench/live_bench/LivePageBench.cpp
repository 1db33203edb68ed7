// The live page running as the user sees it (a real window on the GUI backend, the preview
// shown, one media source and the tone microphone in the mixer), next to ffmpeg doing the same
// encode in the same run. Rows:
//  - PageIdle/shown:1 and shown:0: no live; CPU seconds per second of this process (cpu_per_s)
//    and of the X server (xserver_per_s) with the page shown and with another tab shown, and
//    how often the microphone's meter changed (meter_changes); clip:0 with the page's own
//    sources (the background and the microphone), clip:1 with the clip added.
//  - PageBroadcast/preview:1 and preview:0: recording and streaming with the page shown and
//    hidden; the counters of TimedBroadcast (cpu_per_s, x_ffmpeg, lagged, skipped, ...).
// Goals: at most 15 frames lagged of the 300 of a live (the preview shown or not); idle with its
// own sources, at most 0.3 CPU s/s with the page shown and 0.1 with another tab shown, the
// microphone's meter moving in every idle row. The program exits 1 when one is missed
// (LIVE_BENCH_* in the environment sets a bound, see the names printed).
// Runs inside media-env.sh; --path=<spec> changes the engine's render path (ApplyPathSpec):
//   tests/live/media-env.sh taskset -c 6,7 build/bin/live_page_bench
//   tests/live/media-env.sh build/bin/live_page_bench
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "BroadcastRun.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/qt/Backend.h"
#include "live/CLivingWnd.h"
#include "live/engine/PelimorOBS.h"
#include "live/engine/VolControl.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/strings/Utf8Wide.h"

namespace {

constexpr int kSeconds = 10;
constexpr int kPageWidth = 1280, kPageHeight = 966;
constexpr double kMaxLagged = 15, kMaxIdleShown = 0.3, kMaxIdleHidden = 0.1;
// Only ends a run that hangs.
constexpr int kOuterLimitMs = 30000;

std::unique_ptr<CLivingWnd> g_page;

// Runs the UI loop for ms as the program's own loop runs it (waiting on Qt, not spinning),
// or until done() holds, looked at every 100 ms.
bool RunLoop(int ms, const std::function<bool()>& done = nullptr) {
    for (int left = ms; left > 0; left -= 100) {
        const HWND page = g_page->GetHWND();
        const int step = std::min(left, 100);
        std::thread([page, step] {
            std::this_thread::sleep_for(std::chrono::milliseconds(step));
            platform::UiLoop::Instance().Post(
                [page] { platform::UiLoop::Instance().EndModal(page, 0); });
        }).detach();
        platform::UiLoop::Instance().RunModal(page);
        if (done && done()) return true;
    }
    return done ? done() : true;
}

bool OpenPage() {
    g_page = std::make_unique<CLivingWnd>(RECT{0, 0, kPageWidth, kPageHeight});
    g_page->Create(0, L"Pelimor-直播", kit::WS_POPUP, 0, 0, 0, kPageWidth, kPageHeight);
    g_page->ShowWindow(true, false);
    if (!RunLoop(30000, [] { return g_page->Engine() != nullptr; })) return false;
    PelimorOBS* obs = g_page->Engine();
    if (!obs->scene) return false;
    const char* mic = std::getenv("MEDIA_MIC");
    if (mic && obs->getSourceDeviceId("default audio") != mic) {
        g_page->Sources().UpdateLivingSource(0, L"default audio", L"default audio", L"",
                                             platform::Utf8ToWide(mic));
        if (!RunLoop(kOuterLimitMs,
                     [obs, mic] { return obs->getSourceDeviceId("default audio") == mic; }))
            return false;
    }
    std::cout << DescribeRenderPath(obs->renderPath) << std::endl;
    return g_page->Mixer().VolControls().size() == 1;
}

// The clip over the background, once; the page starts with its own sources only.
bool EnsureClip() {
    static bool added = false;
    if (!added) {
        g_page->Sources().AddLivingToList(2, L"clip", L"", platform::Utf8ToWide(TestClip()), L"");
        // The clip placed, its meter in the mixer.
        RunLoop(kOuterLimitMs, [] { return g_page->Mixer().VolControls().size() == 2; });
        added = true;
    }
    return g_page->Mixer().VolControls().size() == 2;
}

void BM_PageIdle(benchmark::State& state) {
    const bool shown = state.range(0) != 0;
    const std::string row =
        std::string("idle ") + (shown ? "shown" : "hidden") + (state.range(1) ? " with clip" : "");
    if (state.range(1) && !EnsureClip()) {
        state.SkipWithError("the clip did not come");
        Judge().Missing(row, "the clip did not come");
        return;
    }
    g_page->OnPageShown(shown);
    RunLoop(1000);
    const int xserver =
        std::atoi(std::getenv("MEDIA_XVFB_PID") ? std::getenv("MEDIA_XVFB_PID") : "");
    for (auto _ : state) {
        const auto threadsBefore = ThreadCpuSeconds();
        const double cpuBefore = OwnCpuSeconds();
        const double xBefore = ProcessCpuSeconds(xserver);
        const auto start = std::chrono::steady_clock::now();
        // The mixer's meter of the tone microphone, looked at as often as the page does.
        int changes = 0, last = -1;
        RunLoop(kSeconds * 1000, [&] {
            for (VolControl* control : g_page->Mixer().VolControls())
                if (control && control->getSourceName() == "default audio") {
                    const int level = control->level.load();
                    if (last >= 0 && level != last) ++changes;
                    last = level;
                }
            return false;
        });
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double xAfter = ProcessCpuSeconds(xserver);
        state.SetIterationTime(wall);
        const double cpu = (OwnCpuSeconds() - cpuBefore) / wall;
        state.counters["cpu_per_s"] = cpu;
        if (xBefore >= 0 && xAfter >= 0)
            state.counters["xserver_per_s"] = (xAfter - xBefore) / wall;
        state.counters["meter_changes"] = changes;
        // The meter stands still: the page measured is not the one a user has.
        Judge().AtLeast(row + " meter changes", changes, 1);
        // A clip keeps its decoder running on any tab: the bounds are for the page's own
        // sources.
        if (!state.range(1))
            Judge().AtMost(row + " cpu per s", cpu, shown ? kMaxIdleShown : kMaxIdleHidden);
        PrintThreadCpu(std::string("PageIdle/shown:") + (shown ? "1" : "0") +
                           "/clip:" + (state.range(1) ? "1" : "0") + " cpu by thread",
                       threadsBefore, ThreadCpuSeconds(), wall);
    }
    g_page->OnPageShown(true);
}

void BM_PageBroadcast(benchmark::State& state) {
    const bool preview = state.range(0) != 0;
    const std::string row = std::string("page live preview ") + (preview ? "shown" : "hidden");
    if (!EnsureClip()) {
        state.SkipWithError("the clip did not come");
        Judge().Missing(row, "the clip did not come");
        return;
    }
    g_page->OnPageShown(preview);
    RunLoop(1000);
    for (auto _ : state) {
        BroadcastFigures got;
        if (!TimedBroadcast(
                state, std::string("PageBroadcast/preview:") + (preview ? "1" : "0"),
                g_page->Engine(), kSeconds, [](int ms) { RunLoop(ms); }, &got)) {
            state.SkipWithError("the engine has no outputs");
            Judge().Missing(row, "the engine has no outputs");
            return;
        }
        if (got.frames == 0) Judge().Missing(row + " frames", "no frame was due");
        Judge().AtMost(row + " lagged", got.lagged, kMaxLagged);
    }
    g_page->OnPageShown(true);
}

void BM_FfmpegBroadcast(benchmark::State& state) {
    FfmpegBroadcast(state, kSeconds, g_page->Engine()->renderPath.encoderThreads);
}

BENCHMARK(BM_PageIdle)
    ->ArgNames({"shown", "clip"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_PageBroadcast)
    ->ArgName("preview")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_FfmpegBroadcast)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (!TakePathOption(&argc, argv)) return 2;
    UseBenchHome(PELIMOR_SOURCE_DIR);
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    kit::CPaintManagerUI::SetResourcePath(platform::Utf8ToWide(PELIMOR_SOURCE_DIR "/skin/"));
    if (!kit::qt::Backend::Start(argc, argv)) {
        std::cerr << "live_page_bench: no display" << std::endl;
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    std::cout << "cores: " << AllowedCores() << " (the bounds are set for two)" << std::endl;
    if (!OpenPage()) {
        std::cerr << "live_page_bench: the page did not start its engine and sources" << std::endl;
        Judge().Missing("live page", "the page did not start its engine and sources");
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    if (g_page && g_page->GetHWND()) platform::DestroyWindow(g_page->GetHWND());
    platform::UiLoop::Instance().PumpPending();
    g_page.reset();
    if (PelimorOBS::s_pInstance) PelimorOBS::s_pInstance->shutdown();
    benchmark::Shutdown();
    return Judge().Report();
}
