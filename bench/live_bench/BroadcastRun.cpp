#include "BroadcastRun.h"

#include <obs.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "live/engine/PelimorOBS.h"

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

double Seconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

}  // namespace

double OwnCpuSeconds() {
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return Seconds(self) + Seconds(children);
}

double ProcessCpuSeconds(int pid) {
    if (pid <= 0) return -1;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    // Fields after the command's closing bracket; utime and stime are the 14th and 15th.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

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
    return Seconds(usage);
}

std::string BenchDir() {
    static std::string dir = [] {
        char pattern[] = "/tmp/live-bench.XXXXXX";
        return std::string(mkdtemp(pattern) ? pattern : "/tmp");
    }();
    return dir;
}

std::string TestClip() {
    static std::string clip = [] {
        std::string path = BenchDir() + "/testsrc.mp4";
        RunTimed({"ffmpeg",  "-v",        "error",    "-y",
                  "-f",      "lavfi",     "-i",       "testsrc2=s=1440x900:r=30",
                  "-f",      "lavfi",     "-i",       "sine=f=440:r=44100",
                  "-t",      "20",        "-c:v",     "libx264",
                  "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                  "-c:a",    "aac",       path});
        return path;
    }();
    return clip;
}

bool TimedBroadcast(benchmark::State& state, PelimorOBS* obs, int seconds,
                    const std::function<void(int ms)>& wait) {
    if (!obs || !obs->fileOutput || !obs->streamOutput) return false;
    const int xserver = std::atoi(Env("MEDIA_XVFB_PID").c_str());
    PelimorOBS::setRecordPath(obs->fileOutput, BenchDir());
    PelimorOBS::setServiceSettings(obs->service, "bench", Env("MEDIA_RTMP_URL"));
    obs->takeOutputEvents();
    const uint32_t laggedBefore = obs_get_lagged_frames();
    const uint32_t totalBefore = obs_get_total_frames();
    const double cpuBefore = OwnCpuSeconds();
    const double xBefore = ProcessCpuSeconds(xserver);
    const auto start = std::chrono::steady_clock::now();
    obs->startFileOutput();
    obs->startStreamOutput();
    wait(seconds * 1000);
    const int dropped = obs_output_get_frames_dropped(obs->streamOutput);
    const uint32_t lagged = obs_get_lagged_frames() - laggedBefore;
    const uint32_t total = obs_get_total_frames() - totalBefore;
    const double xAfter = ProcessCpuSeconds(xserver);
    obs->stopOutput();
    obs->waitOutputEvent(OutputKind::Recording, OutputSignal::Stopped, 10000, nullptr);
    obs->waitOutputEvent(OutputKind::Stream, OutputSignal::Stopped, 10000, nullptr);
    // The muxer helper is a child process: its time counts once it has been waited for.
    for (int i = 0; i < 100 && obs_output_active(obs->fileOutput); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(wall);
    state.counters["cpu_per_s"] = (OwnCpuSeconds() - cpuBefore) / seconds;
    if (xBefore >= 0 && xAfter >= 0) state.counters["xserver_per_s"] = (xAfter - xBefore) / seconds;
    // libobs counts the frames it skipped among its total.
    state.counters["frames"] = total;
    state.counters["lagged"] = lagged;
    state.counters["rendered"] = total - lagged;
    state.counters["stream_dropped"] = dropped;
    return true;
}

void FfmpegBroadcast(benchmark::State& state, int seconds) {
    const std::string url = Env("MEDIA_RTMP_URL") + "/ffbench";
    const std::string file = BenchDir() + "/ffmpeg.flv";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = RunTimed({"ffmpeg",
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
                                     std::to_string(seconds),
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
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (cpu < 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        state.SetIterationTime(wall);
        state.counters["cpu_per_s"] = cpu / seconds;
    }
}
