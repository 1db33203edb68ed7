// CPU seconds per second of a live broadcast (recording and RTMP stream at the engine's
// settings) and the frames libobs lagged, next to ffmpeg encoding the same kind of input at
// the same size, rate and bit rates (libx264 veryfast, AAC). Runs inside media-env.sh, on
// the cores it is given (taskset -c 0,1):
//   tests/live/media-env.sh taskset -c 0,1 build/bin/live_bench
#include <obs.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "live/engine/PelimorOBS.h"
#include "live/engine/VolControl.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSeconds = 10;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// Runs a program to its end; returns its CPU seconds (user + system), -1 when it failed.
double RunTimed(const std::vector<std::string>& argv) {
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

fs::path WorkDir() {
    static fs::path dir = [] {
        char pattern[] = "/tmp/live-bench.XXXXXX";
        return fs::path(mkdtemp(pattern) ? pattern : "/tmp");
    }();
    return dir;
}

std::string TestClip() {
    static std::string clip = [] {
        std::string path = (WorkDir() / "testsrc.mp4").string();
        RunTimed({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=s=1440x900:r=30",
                  "-t", "20", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                  path});
        return path;
    }();
    return clip;
}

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
        PelimorOBS::updateAudioDevice(mic, Env("MEDIA_MIC").c_str());
        static VolControl meter(mic);  // the mixer's meter runs during a broadcast
        ready = true;
    }
    if (!obs->fileOutput || !obs->streamOutput || !clip) {
        state.SkipWithError("the engine did not start");
        return;
    }
    for (auto _ : state) {
        PelimorOBS::setRecordPath(obs->fileOutput, WorkDir().string());
        PelimorOBS::setServiceSettings(obs->service, "bench", Env("MEDIA_RTMP_URL"));
        obs->takeOutputEvents();
        uint32_t laggedBefore = obs_get_lagged_frames();
        uint32_t totalBefore = obs_get_total_frames();
        double cpuBefore = CpuSeconds(RUSAGE_SELF) + CpuSeconds(RUSAGE_CHILDREN);
        auto start = std::chrono::steady_clock::now();
        obs->startFileOutput();
        obs->startStreamOutput();
        std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
        int dropped = obs_output_get_frames_dropped(obs->streamOutput);
        obs->stopOutput();
        obs->waitOutputEvent(OutputKind::Recording, OutputSignal::Stopped, 10000, nullptr);
        obs->waitOutputEvent(OutputKind::Stream, OutputSignal::Stopped, 10000, nullptr);
        // The muxer helper is a child process: its time counts once it has been waited for.
        for (int i = 0; i < 100 && obs_output_active(obs->fileOutput); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double cpu = CpuSeconds(RUSAGE_SELF) + CpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
        state.SetIterationTime(wall);
        state.counters["cpu_per_s"] = cpu / kSeconds;
        state.counters["lagged"] = obs_get_lagged_frames() - laggedBefore;
        state.counters["rendered"] = obs_get_total_frames() - totalBefore;
        state.counters["stream_dropped"] = dropped;
    }
}

// ffmpeg: the same size, rate and bit rates to an FLV file and the same RTMP server.
void BM_FfmpegBroadcast(benchmark::State& state) {
    std::string url = Env("MEDIA_RTMP_URL") + "/ffbench";
    std::string file = (WorkDir() / "ffmpeg.flv").string();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double cpu = RunTimed({"ffmpeg",
                               "-v",
                               "error",
                               "-y",
                               "-re",
                               "-f",
                               "lavfi",
                               "-i",
                               "testsrc2=s=1440x900:r=30",
                               "-f",
                               "lavfi",
                               "-i",
                               "sine=f=1000:r=44100",
                               "-t",
                               std::to_string(kSeconds),
                               "-c:v",
                               "libx264",
                               "-preset",
                               "veryfast",
                               "-b:v",
                               "2500k",
                               "-maxrate",
                               "2500k",
                               "-bufsize",
                               "2500k",
                               "-g",
                               "60",
                               "-pix_fmt",
                               "yuv420p",
                               "-c:a",
                               "aac",
                               "-b:a",
                               "160k",
                               "-ac",
                               "2",
                               "-map",
                               "0:v",
                               "-map",
                               "1:a",
                               "-f",
                               "tee",
                               "[f=flv]" + file + "|[f=flv]" + url});
        double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (cpu < 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        state.SetIterationTime(wall);
        state.counters["cpu_per_s"] = cpu / kSeconds;
    }
}

BENCHMARK(BM_EngineBroadcast)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FfmpegBroadcast)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
