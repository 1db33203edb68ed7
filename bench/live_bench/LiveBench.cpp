// CPU seconds per second of a live broadcast (recording and RTMP stream at the engine's
// settings) and the frames libobs lagged, next to ffmpeg encoding the same kind of input at
// the same size, rate and bit rates (libx264 veryfast, AAC). The engine alone, no page and
// no preview. Runs inside media-env.sh, on the cores it is given (taskset -c 0,1):
//   tests/live/media-env.sh taskset -c 0,1 build/bin/live_bench
#include <obs.h>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "BroadcastRun.h"
#include "live/engine/PelimorOBS.h"
#include "live/engine/VolControl.h"

namespace {

constexpr int kSeconds = 10;

// The engine with a test-source clip and the tone microphone, recording and streaming.
void BM_EngineBroadcast(benchmark::State& state) {
    PelimorOBS* obs = PelimorOBS::getInstance();
    static bool ready = false;
    static obs_source_t* clip = nullptr;
    if (!ready) {
        obs->setupEncoders();
        clip = obs->createSource("ffmpeg_source", "Clip");
        PelimorOBS::updateMediaSource(obs->scene, clip, TestClip().c_str());
        obs_source_t* mic = obs->createSource("pulse_input_capture", "Mic");
        const char* micName = std::getenv("MEDIA_MIC");
        PelimorOBS::updateAudioDevice(mic, micName ? micName : "");
        static VolControl meter(mic);  // the mixer's meter runs during a broadcast
        ready = true;
    }
    for (auto _ : state) {
        if (!clip || !TimedBroadcast(state, obs, kSeconds, [](int ms) {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            })) {
            state.SkipWithError("the engine did not start");
            return;
        }
    }
}

void BM_FfmpegBroadcast(benchmark::State& state) { FfmpegBroadcast(state, kSeconds); }

BENCHMARK(BM_EngineBroadcast)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FfmpegBroadcast)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
