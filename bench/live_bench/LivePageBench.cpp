// The live page running as the user sees it (a real window on the GUI backend, the preview
// shown, one media source and the tone microphone in the mixer) while the engine records and
// streams, next to ffmpeg doing the same encode in the same run. Counters: CPU seconds per
// second of this process (cpu_per_s) and of the X server that takes the preview's pictures
// (xserver_per_s), frames libobs lagged and rendered. The same with the page hidden tells
// what the preview costs. Runs inside media-env.sh:
//   tests/live/media-env.sh taskset -c 0,1 build/bin/live_page_bench
//   tests/live/media-env.sh build/bin/live_page_bench
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "BroadcastRun.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/qt/Backend.h"
#include "live/CLivingWnd.h"
#include "live/engine/PelimorOBS.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/strings/Utf8Wide.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSeconds = 10;
constexpr int kPageWidth = 1280, kPageHeight = 966;

std::unique_ptr<CLivingWnd> g_page;

// Runs the UI loop for ms as the program's own loop runs it (waiting on Qt, not spinning),
// or until done() holds, looked at every 100 ms.
bool RunLoop(int ms, bool (*done)() = nullptr) {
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
    if (mic && obs->getSourceDeviceId("default audio") != mic)
        g_page->UpdateLivingSource(0, L"default audio", L"default audio", L"",
                                   platform::Utf8ToWide(mic));
    g_page->AddLivingToList(2, L"clip", L"", platform::Utf8ToWide(TestClip()), L"");
    RunLoop(2000);  // the clip placed, the meters running
    return g_page->VolControls().size() == 2;
}

void BM_PageBroadcast(benchmark::State& state) {
    const bool preview = state.range(0) != 0;
    g_page->OnPageShown(preview);
    RunLoop(1000);
    for (auto _ : state) {
        if (!TimedBroadcast(state, g_page->Engine(), kSeconds, [](int ms) { RunLoop(ms); })) {
            state.SkipWithError("the engine has no outputs");
            return;
        }
    }
    g_page->OnPageShown(true);
}

void BM_FfmpegBroadcast(benchmark::State& state) { FfmpegBroadcast(state, kSeconds); }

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
    // A program folder of its own with the source tree's skin (the page and the background).
    if (!std::getenv("PELIMOR_HOME")) {
        const fs::path home = BenchDir() + "/home";
        fs::create_directories(home);
        std::error_code ec;
        fs::create_directory_symlink(fs::path(PELIMOR_SOURCE_DIR) / "skin", home / "skin", ec);
        setenv("PELIMOR_HOME", home.c_str(), 1);
        setenv("PELIMOR_REGISTRY", (home / "registry").c_str(), 1);
    }
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    kit::CPaintManagerUI::SetResourcePath(platform::Utf8ToWide(PELIMOR_SOURCE_DIR "/skin/"));
    if (!kit::qt::Backend::Start(argc, argv)) {
        std::cerr << "live_page_bench: no display" << std::endl;
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    int status = 0;
    if (!OpenPage()) {
        std::cerr << "live_page_bench: the page did not start its engine and sources" << std::endl;
        status = 1;
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    if (g_page && g_page->GetHWND()) platform::DestroyWindow(g_page->GetHWND());
    platform::UiLoop::Instance().PumpPending();
    g_page.reset();
    if (PelimorOBS::s_pInstance) PelimorOBS::s_pInstance->shutdown();
    benchmark::Shutdown();
    return status;
}
