/*
 * Runs the engine's recording and stream together for a set time and reports the CPU time and lost
 * frames, beside the CPU time ffmpeg needs for a similar broadcast. TimedBroadcast takes
 * baselines, starts both outputs, samples losses on a second thread, and reads everything again
 * before it stops the outputs. CPU time comes from getrusage for this process and the children it
 * has reaped, and from /proc for running children, single threads and the X server. The scratch
 * directory, the clip and the ffmpeg figure are each made on first use and then shared for the
 * life of the process. A --path option is checked once, then applied to render paths through an
 * adjuster.
 */
#include "BroadcastRun.h"

#include <obs.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "live/engine/PelimorOBS.h"

namespace fs = std::filesystem;

namespace {

// An unset variable reads as empty, so callers never handle a null; an unset MEDIA_XVFB_PID
// becomes pid 0, which ProcessCpuSeconds answers with -1.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

double Seconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// The command name and the fields after it of a /proc stat file.
bool ReadStat(const fs::path& file, std::string* name, std::vector<std::string>* fields) {
    std::ifstream stat(file);
    std::string line;
    // A process or thread can end between the directory listing and this read; the callers then
    // skip it or report -1.
    if (!std::getline(stat, line)) return false;
    // A command name may itself hold spaces and parentheses, so it runs from the first '(' to the
    // last ')': "12 (a) b) S 1" gives the name "a) b" and the fields "S" and "1".
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 > line.size())
        return false;
    *name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    fields->clear();
    for (std::string field; rest >> field;) fields->push_back(field);
    return true;
}

// utime + stime of a stat line's fields (its 14th and 15th; the fields start at the 3rd).
double StatSeconds(const std::vector<std::string>& fields) {
    // Field n of the line sits at index n - 3, so the 14th and 15th are 11 and 12 and 13 entries
    // are needed. At 100 ticks a second, 250 + 50 ticks give 3.0 seconds.
    if (fields.size() < 13) return 0;
    return double(std::stol(fields[11]) + std::stol(fields[12])) / double(sysconf(_SC_CLK_TCK));
}

// RUSAGE_CHILDREN covers only children already waited for, so those still running are found by
// scanning /proc for processes whose parent is this one. Only direct children match.
double RunningChildrenSeconds() {
    double total = 0;
    const std::string self = std::to_string(getpid());
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        std::string name;
        std::vector<std::string> fields;
        // Entries that start with a digit are process ids; fields[1] is the line's fourth field,
        // the parent's pid.
        if (!std::isdigit(static_cast<unsigned char>(entry.path().filename().string()[0])) ||
            !ReadStat(entry.path() / "stat", &name, &fields) || fields.size() < 2 ||
            fields[1] != self)
            continue;
        total += StatSeconds(fields);
    }
    return total;
}

// libobs's count of skipped frames starts again when the first encoder connects.
uint32_t SkippedSince(PelimorOBS* obs, uint32_t before) {
    // A count below the earlier one means a restart, and then all of it is new: 40 before and 55
    // now gives 15, 40 before and 3 now gives 3.
    const uint32_t now = video_output_get_skipped_frames(obs->encodedVideo());
    return now >= before ? now - before : now;
}

bool ParseFlag(const std::string& value, bool* out) {
    if (value != "0" && value != "1") return false;
    *out = value == "1";
    return true;
}

// Accepts 0 to 1000 and leaves *out alone otherwise. The empty string needs its own test, as
// strtol would read it as a clean 0; "12x" fails on *end, and an overflowing number is clamped by
// strtol and fails the range.
bool ParseCount(const std::string& value, int* out) {
    char* end = nullptr;
    long n = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end || n < 0 || n > 1000) return false;
    *out = int(n);
    return true;
}

}  // namespace

// One set of targets for the whole program. The prefix starts each override's name, so a bound
// named "engine lagged" is read from LIVE_BENCH_ENGINE_LAGGED.
bench::Targets& Judge() {
    static bench::Targets targets("LIVE_BENCH");
    return targets;
}

// Counts the cores this process may run on, not those of the machine: under an affinity mask of
// two cores it gives 2. A failed call gives 0.
int AllowedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

// A child that is reaped between two readings moves from the /proc sum to RUSAGE_CHILDREN, so its
// time stays in the total. It also means that any child run to its end between two readings is
// charged to the difference.
double OwnCpuSeconds() {
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return Seconds(self) + Seconds(children) + RunningChildrenSeconds();
}

// -1 stands for no figure, so that callers can tell it from a process that has used no time.
double ProcessCpuSeconds(int pid) {
    if (pid <= 0) return -1;
    std::string name;
    std::vector<std::string> fields;
    if (!ReadStat("/proc/" + std::to_string(pid) + "/stat", &name, &fields)) return -1;
    return StatSeconds(fields);
}

std::map<std::string, double> ThreadCpuSeconds() {
    std::map<std::string, double> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/self/task", ec)) {
        std::string name;
        std::vector<std::string> fields;
        if (!ReadStat(entry.path() / "stat", &name, &fields)) continue;
        // Numbered worker threads of one pool count as one.
        while (!name.empty() && (std::isdigit(static_cast<unsigned char>(name.back())) ||
                                 name.back() == '-' || name.back() == ' '))
            name.pop_back();
        // Adds rather than assigns, so "worker-1" and "worker-2" both go into "worker".
        out[name] += StatSeconds(fields);
    }
    return out;
}

void PrintThreadCpu(const std::string& label, const std::map<std::string, double>& before,
                    const std::map<std::string, double>& after, double wall) {
    std::string line = label + ":";
    for (const auto& [name, seconds] : after) {
        auto it = before.find(name);
        // A name absent from `before` started during the window and counts from 0. A thread group
        // going from 0.5 to 1.5 seconds over 10 seconds of wall time shows as 0.10.
        const double perSecond = (seconds - (it == before.end() ? 0 : it->second)) / wall;
        // Hides groups below a hundredth of a core, and also negative differences, which arise
        // when threads of a group ended and took their time out of /proc/self/task.
        if (perSecond < 0.01) continue;
        char text[128];
        std::snprintf(text, sizeof text, " %s=%.2f", name.c_str(), perSecond);
        line += text;
    }
    std::cout << line << std::endl;
}

// Blocks until the program ends and returns the user and system time wait4 gives for that child. A
// failed fork, a signal or a non-zero exit status gives -1.
double RunTimed(const std::vector<std::string>& argv) {
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers the
        // child copied from its parent, and the non-zero status makes the parent return -1.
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
        // mkdtemp fills in the X's in place, so the pattern must be a writable array; if it fails,
        // /tmp itself is used.
        char pattern[] = "/tmp/live-bench.XXXXXX";
        return std::string(mkdtemp(pattern) ? pattern : "/tmp");
    }();
    return dir;
}

std::string TestClip() {
    static std::string clip = [] {
        std::string path = BenchDir() + "/testsrc.mp4";
        // The live judge's clip: a white frame and a 4-kHz beep at the start of each second,
        // so that a recording can be measured by judge_copy.py as well.
        RunTimed({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                  "testsrc2=s=1440x900:r=30,drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:"
                  "enable='eq(mod(n\\,30)\\,0)'",
                  "-f", "lavfi", "-i",
                  "aevalsrc=exprs=0.5*sin(2*PI*4000*t)*lt(mod(t\\,1)\\,0.05):s=44100", "-t", "20",
                  "-c:v", "libx264", "-preset", "ultrafast", "-g", "30", "-pix_fmt", "yuv420p",
                  "-c:a", "aac", path});
        return path;
    }();
    return clip;
}

// Leaves a PELIMOR_HOME that is already set alone. Call it before anything reads these variables
// and before other threads run, since setenv is not safe beside concurrent getenv calls.
void UseBenchHome(const std::string& sourceDir) {
    if (std::getenv("PELIMOR_HOME")) return;
    const fs::path home = BenchDir() + "/home";
    fs::create_directories(home);
    std::error_code ec;
    // The error is dropped, so a link left there earlier does not stop the run; create_directories
    // above throws on failure.
    fs::create_directory_symlink(fs::path(sourceDir) / "skin", home / "skin", ec);
    setenv("PELIMOR_HOME", home.c_str(), 1);
    setenv("PELIMOR_REGISTRY", (home / "registry").c_str(), 1);
}

// Items apply from left to right and a later one wins. A bad item stops the loop with the earlier
// ones already written to `path`, so a caller that needs all or nothing must try the spec on a
// spare object first.
bool ApplyPathSpec(const std::string& spec, RenderPath& path, std::string* error) {
    std::istringstream items(spec);
    for (std::string item; std::getline(items, item, ',');) {
        if (item == "engine") continue;
        // Puts every field except renderer and software back to RenderPath's defaults, including
        // those set by earlier items: "landed,idle=5" keeps idle at 5, "idle=5,landed" does not.
        if (item == "landed") {
            RenderPath landed;
            landed.renderer = path.renderer;
            landed.software = path.software;
            path = landed;
            continue;
        }
        // Without a '=' the whole item is the key and the value is empty, which both parsers
        // refuse. An unknown key leaves ok false, so it ends in the same error.
        const size_t eq = item.find('=');
        const std::string key = item.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
        bool ok = false;
        if (key == "frames") ok = ParseFlag(value, &path.cpuSourceFrames);
        if (key == "backdrop") ok = ParseFlag(value, &path.skipCoveredBackdrop);
        if (key == "pause") ok = ParseFlag(value, &path.pauseWhenUnneeded);
        if (key == "plain") ok = ParseFlag(value, &path.plainPreview);
        if (key == "shm") ok = ParseFlag(value, &path.shmPreview);
        if (key == "gpuconv") ok = ParseFlag(value, &path.gpuConversion);
        if (key == "feed") ok = ParseFlag(value, &path.directFeed);
        if (key == "cpupreview") ok = ParseFlag(value, &path.cpuPreview);
        if (key == "warm") ok = ParseFlag(value, &path.warmOutputPath);
        if (key == "warmsrc") ok = ParseFlag(value, &path.warmNewSources);
        if (key == "idle") ok = ParseCount(value, &path.idleFrameEvery);
        if (key == "still") ok = ParseCount(value, &path.stillFrameEvery);
        if (key == "preview") ok = ParseCount(value, &path.livePreviewEvery);
        if (key == "nice") ok = ParseCount(value, &path.encoderNice);
        if (key == "threads") ok = ParseCount(value, &path.encoderThreads);
        if (!ok) {
            if (error) *error = "not understood: " + item;
            return false;
        }
    }
    return true;
}

// Takes the option out of argv, closing the gap and keeping the order, so that a later parser does
// not meet it. If it is given more than once, the last one counts.
bool TakePathOption(int* argc, char** argv) {
    std::string spec;
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp(argv[i], "--path=", 7) == 0)
            spec = argv[i] + 7;
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
    if (spec.empty()) return true;
    // The spec is tried on a throwaway path, because the adjuster below passes no error string and
    // ignores the result. Whether an item parses does not depend on the path's values, so a spec
    // that passes here passes there too.
    RenderPath probe;
    std::string error;
    if (!ApplyPathSpec(spec, probe, &error)) {
        std::cerr << "--path: " << error << std::endl;
        return false;
    }
    // The lambda holds its own copy of the spec, as it is called after this function's string is
    // gone.
    PelimorOBS::setRenderPathAdjuster(
        [spec](RenderPath& path) { ApplyPathSpec(spec, path, nullptr); });
    return true;
}

// Returns false, with nothing started, when the engine or one of its outputs is absent. `wait`
// must hold for about the milliseconds it is given, as it alone sets the length of the broadcast.
bool TimedBroadcast(benchmark::State& state, const std::string& label, PelimorOBS* obs, int seconds,
                    const std::function<void(int ms)>& wait, BroadcastFigures* figures) {
    if (!obs || !obs->fileOutput || !obs->streamOutput) return false;
    const int xserver = std::atoi(Env("MEDIA_XVFB_PID").c_str());
    PelimorOBS::setRecordPath(obs->fileOutput, BenchDir());
    PelimorOBS::setServiceSettings(obs->service, "bench", Env("MEDIA_RTMP_URL"));
    obs->takeOutputEvents();
    const uint32_t laggedBefore = obs_get_lagged_frames();
    const uint32_t totalBefore = obs_get_total_frames();
    const uint32_t skippedBefore = video_output_get_skipped_frames(obs->encodedVideo());
    const auto threadsBefore = ThreadCpuSeconds();
    const double cpuBefore = OwnCpuSeconds();
    const double xBefore = ProcessCpuSeconds(xserver);
    // The clock starts after the baselines and before the outputs, so the cost of starting them
    // falls inside the window.
    const auto start = std::chrono::steady_clock::now();
    // When frames are lost, in tenths of a second from the start: a start-up burst and a
    // steady trickle have different causes.
    std::atomic<bool> sampling{true};
    // Written only by the sampler and read only after join(), so it needs no lock.
    std::string timeline;
    std::thread sampler([&] {
        uint32_t lagged = obs_get_lagged_frames();
        uint32_t skipped = 0;
        for (int tenth = 0; sampling; ++tenth) {
            // Deadlines are counted from `start`, so the sampler's own delays do not add up and
            // entry n stays with its tenth of a second.
            std::this_thread::sleep_until(start + std::chrono::milliseconds(100 * (tenth + 1)));
            const uint32_t l = obs_get_lagged_frames();
            const uint32_t s = SkippedSince(obs, skippedBefore);
            // The skipped count starts again when an encoder connects.
            const uint32_t newSkipped = s >= skipped ? s - skipped : s;
            // Quiet tenths are left out. " 3:2+1s" means that two frames lagged and one was
            // skipped between 0.3 and 0.4 seconds.
            if (l != lagged || s != skipped)
                timeline += " " + std::to_string(tenth) + ":" + std::to_string(l - lagged) +
                            (newSkipped ? "+" + std::to_string(newSkipped) + "s" : "");
            lagged = l;
            skipped = s;
        }
    });
    obs->startFileOutput();
    obs->startStreamOutput();
    wait(seconds * 1000);
    sampling = false;
    // The join can wait for the sampler's current tick to end, so the window comes out a little
    // longer than `seconds`; the rates therefore divide by the measured time.
    sampler.join();
    const double cpuAfter = OwnCpuSeconds();
    const double xAfter = ProcessCpuSeconds(xserver);
    const auto threadsAfter = ThreadCpuSeconds();
    const double window =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int dropped = obs_output_get_frames_dropped(obs->streamOutput);
    const uint32_t lagged = obs_get_lagged_frames() - laggedBefore;
    const uint32_t total = obs_get_total_frames() - totalBefore;
    const uint32_t skipped = SkippedSince(obs, skippedBefore);
    // All figures are read before this point, so the work of shutting down is not charged to the
    // broadcast.
    obs->stopOutput();
    obs->waitOutputEvent(OutputKind::Recording, OutputSignal::Stopped, 10000, nullptr);
    obs->waitOutputEvent(OutputKind::Stream, OutputSignal::Stopped, 10000, nullptr);
    // Gives the file output up to 100 x 20 ms, two seconds, to become inactive, then goes on
    // either way.
    for (int i = 0; i < 100 && obs_output_active(obs->fileOutput); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Takes effect only for benchmarks registered with UseManualTime().
    state.SetIterationTime(window);
    const double cpu = (cpuAfter - cpuBefore) / window;
    state.counters["cpu_per_s"] = cpu;
    // Must come after cpuAfter is read: ffmpeg is a child that gets reaped, so its time would
    // otherwise count as the engine's. With 0.9 for the engine and 0.6 for ffmpeg, x_ffmpeg is
    // 1.5.
    const double ffmpeg = FfmpegCpuPerSecond(seconds, obs->renderPath.encoderThreads);
    if (ffmpeg > 0) state.counters["x_ffmpeg"] = cpu / ffmpeg;
    if (figures) {
        figures->cpuPerSecond = cpu;
        figures->timesFfmpeg = ffmpeg > 0 ? cpu / ffmpeg : -1;
        figures->frames = total;
        figures->lagged = lagged;
        figures->skipped = skipped;
        figures->streamDropped = dropped;
    }
    if (xBefore >= 0 && xAfter >= 0) state.counters["xserver_per_s"] = (xAfter - xBefore) / window;
    // libobs counts the frames it lagged among its total.
    state.counters["frames"] = total;
    state.counters["lagged"] = lagged;
    state.counters["skipped"] = skipped;
    state.counters["stream_dropped"] = dropped;
    PrintThreadCpu(label + " cpu by thread", threadsBefore, threadsAfter, window);
    std::cout << label << " frames lost by tenth of a second (lagged+skipped):"
              << (timeline.empty() ? " none" : timeline) << std::endl;
    return true;
}

// ffmpeg runs once per process. The first call's length and thread count set the figure, and later
// calls return it whatever they pass, including the -1 of a failed run.
double FfmpegCpuPerSecond(int seconds, int x264Threads) {
    static double perSecond = [seconds, x264Threads] {
        const std::string url = Env("MEDIA_RTMP_URL") + "/ffbench";
        const std::string file = BenchDir() + "/ffmpeg.flv";
        std::string x264 = "nal-hrd=cbr:filler=1:force-cfr=1";
        if (x264Threads > 0) x264 += ":threads=" + std::to_string(x264Threads);
        // -re feeds the inputs at playback speed, so the run lasts about as long as the broadcast,
        // and tee sends a single encode to both the file and the stream. TestClip() is made while
        // this list is built, so its encoding stays out of the figure.
        const std::vector<std::string> argv = {
            "ffmpeg", "-v", "error", "-y",
            // The clip as the engine's media source plays it, and the tone of the microphone.
            "-re", "-i", TestClip(), "-f", "lavfi", "-re", "-i", "sine=f=440:r=44100", "-t",
            std::to_string(seconds), "-filter_complex", "[0:a][1:a]amix=inputs=2:duration=first[a]",
            "-map", "0:v", "-map", "[a]", "-c:v", "libx264", "-preset", "veryfast", "-b:v", "2500k",
            "-maxrate", "2500k", "-bufsize", "2500k", "-g", "60", "-x264-params", x264, "-pix_fmt",
            "yuv420p", "-colorspace", "smpte170m", "-color_primaries", "smpte170m", "-color_trc",
            "smpte170m", "-color_range", "tv", "-r", "30", "-c:a", "aac", "-b:a", "160k", "-ar",
            "44100", "-ac", "2", "-f", "tee", "[f=flv]" + file + "|[f=flv]" + url};
        std::string line = "ffmpeg yardstick:";
        for (const std::string& a : argv) line += " " + a;
        std::cout << line << std::endl;
        const double cpu = RunTimed(argv);
        // Spread over the nominal length: 12 CPU seconds for a 20-second run give 0.6.
        return cpu < 0 ? -1.0 : cpu / seconds;
    }();
    return perSecond;
}

// Reports the shared figure, so only the first use costs a real run. A failure is also entered
// with Judge(), which makes its Report() return 1.
void FfmpegBroadcast(benchmark::State& state, int seconds, int x264Threads) {
    for (auto _ : state) {
        const double perSecond = FfmpegCpuPerSecond(seconds, x264Threads);
        if (perSecond < 0) {
            state.SkipWithError("ffmpeg failed");
            Judge().Missing("ffmpeg yardstick", "ffmpeg failed");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["cpu_per_s"] = perSecond;
    }
}
