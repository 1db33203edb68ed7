// CPU seconds per second of a live broadcast (recording and RTMP stream at the engine's
// settings) and the frames lost, next to ffmpeg encoding the same kind of input at the same
// size, rate and bit rates (libx264 veryfast, AAC). The engine alone, no page and no preview,
// with the program's scene: the background picture, a test-source clip over it and the tone
// microphone. Runs inside media-env.sh, on the cores it is given; --path=<spec> changes the
// render path the engine chooses (see ApplyPathSpec). Goals, on two cores: at most 3 frames
// lagged and at most 3 skipped or dropped of the 300, and the engine's CPU at most 2.5 times
// ffmpeg's doing the same work; the program exits 1 when one is missed (LIVE_BENCH_* in the
// environment sets a bound, see the names printed):
//   tests/live/media-env.sh taskset -c 6,7 build/bin/live_bench
//   tests/live/media-env.sh taskset -c 6,7 build/bin/live_bench --path=landed
#include <obs.h>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "BroadcastRun.h"
#include "live/engine/PelimorOBS.h"
#include "live/engine/VolControl.h"

namespace {

constexpr int kSeconds = 10;
constexpr double kMaxLagged = 3, kMaxSkippedDropped = 3, kMaxTimesFfmpeg = 2.5;

// The engine with the background, a test-source clip and the tone microphone.
void BM_EngineBroadcast(benchmark::State& state) {
    PelimorOBS* obs = PelimorOBS::getInstance();
    static bool ready = false;
    static obs_source_t* clip = nullptr;
    if (!ready) {
        obs->setupEncoders();
        obs_source_t* background = obs->createBackgroundSource();
        PelimorOBS::updateImageSource(obs->scene, background);
        clip = obs->createSource("ffmpeg_source", "Clip");
        PelimorOBS::updateMediaSource(obs->scene, clip, TestClip().c_str());
        obs_source_t* mic = obs->createSource("pulse_input_capture", "Mic");
        const char* micName = std::getenv("MEDIA_MIC");
        PelimorOBS::updateAudioDevice(mic, micName ? micName : "");
        static VolControl meter(mic);  // the mixer's meter runs during a broadcast
        std::cout << DescribeRenderPath(obs->renderPath) << std::endl;
        // As in the program, the live starts a moment after its sources were placed.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        ready = true;
    }
    for (auto _ : state) {
        BroadcastFigures got;
        if (!clip ||
            !TimedBroadcast(
                state, "EngineBroadcast", obs, kSeconds,
                [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }, &got)) {
            state.SkipWithError("the engine did not start");
            Judge().Missing("engine broadcast", "the engine did not start");
            return;
        }
        bench::Targets& judge = Judge();
        if (got.frames == 0) judge.Missing("engine frames", "no frame was due");
        judge.AtMost("engine lagged", got.lagged, kMaxLagged);
        judge.AtMost("engine skipped and dropped", got.skipped + got.streamDropped,
                     kMaxSkippedDropped);
        if (got.timesFfmpeg < 0)
            judge.Missing("engine cpu over ffmpeg", "the ffmpeg yardstick failed");
        else
            judge.AtMost("engine cpu over ffmpeg", got.timesFfmpeg, kMaxTimesFfmpeg);
    }
}

void BM_FfmpegBroadcast(benchmark::State& state) {
    FfmpegBroadcast(state, kSeconds, PelimorOBS::getInstance()->renderPath.encoderThreads);
}

BENCHMARK(BM_EngineBroadcast)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FfmpegBroadcast)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (!TakePathOption(&argc, argv)) return 2;
    UseBenchHome(PELIMOR_SOURCE_DIR);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    std::cout << "cores: " << AllowedCores() << " (the bounds are set for two)" << std::endl;
    benchmark::RunSpecifiedBenchmarks();
    if (PelimorOBS::s_pInstance) PelimorOBS::s_pInstance->shutdown();
    benchmark::Shutdown();
    return Judge().Report();
}
