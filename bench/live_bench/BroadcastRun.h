#pragma once
// What the live benchmarks share: CPU seconds of this process, of its threads and of another
// process, a program run to its end, the test-source clip, the render path to measure, one
// timed broadcast of the engine, ffmpeg doing the same work (decoding the same clip, x264 with
// the engine's settings and threads, AAC) as the yardstick, and the bounds the figures are
// judged by.

#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../Targets.h"

class PelimorOBS;
struct RenderPath;

// User + system seconds of this process, its waited-for children and its running ones (the
// recording's muxer runs as a child while it records).
double OwnCpuSeconds();
// User + system seconds of another process (the X server); -1 when it cannot be read.
double ProcessCpuSeconds(int pid);
// User + system seconds of this process's threads, summed by thread name (llvmpipe-0 and
// llvmpipe-1 count as llvmpipe).
std::map<std::string, double> ThreadCpuSeconds();
// Runs a program to its end; its CPU seconds, -1 when it failed.
double RunTimed(const std::vector<std::string>& argv);
std::string BenchDir();
// 1440 x 900 test-source clip at 30 fps with a 440 Hz tone, 20 s, made once.
std::string TestClip();
// A program folder of its own with the source tree's skin (the background picture), unless
// PELIMOR_HOME names one.
void UseBenchHome(const std::string& sourceDir);

// Changes a render path by a spec: "landed" (libobs's own way everywhere: no lever, GPU
// conversion) or "engine" (as the engine chose), then key=value pairs separated by commas:
// frames, backdrop, pause, plain, shm, gpuconv, warm, warmsrc, feed (0 or 1); idle, still, preview,
// nice, threads (numbers). False, with the reason, for a spec it does not understand.
bool ApplyPathSpec(const std::string& spec, RenderPath& path, std::string* error);
// Takes "--path=<spec>" out of the arguments and has the engine apply it when it starts.
// False (reported) for a bad spec.
bool TakePathOption(int* argc, char** argv);

// The program's judge of its figures (prefix LIVE_BENCH).
bench::Targets& Judge();
// The cores this process may run on.
int AllowedCores();

// What one timed broadcast measured.
struct BroadcastFigures {
    double cpuPerSecond = 0;
    double timesFfmpeg = -1;  // -1 without the yardstick
    unsigned frames = 0, lagged = 0, skipped = 0;
    int streamDropped = 0;
};

// Records and streams for `seconds` while `wait` passes the time (sleeps, or runs a UI loop).
// Counters: cpu_per_s (this process over the window), x_ffmpeg (that as a multiple of ffmpeg's
// same encode, run once per process), xserver_per_s (when MEDIA_XVFB_PID names it), frames
// (due), lagged (not rendered in time), skipped (rendered but dropped for the encoder's lag),
// stream_dropped (dropped by the stream for network lag). Prints the CPU by thread under
// `label`. False when the outputs are not there. `figures`, when given, gets the counters.
bool TimedBroadcast(benchmark::State& state, const std::string& label, PelimorOBS* obs, int seconds,
                    const std::function<void(int ms)>& wait, BroadcastFigures* figures = nullptr);

// ffmpeg doing the engine's work without the engine: the same clip decoded in real time with a
// tone mixed in, x264 with the engine's settings (veryfast, CBR 2500k with its buffer, a
// keyframe every 2 s, BT.601 limited range, constant frame rate) and `x264Threads` threads
// (0: x264's own choice, as the engine leaves it), AAC 160k stereo, to an FLV file and the
// same RTMP server. Its CPU seconds per second, measured on the first call; -1 when ffmpeg
// failed.
double FfmpegCpuPerSecond(int seconds, int x264Threads);
// A benchmark row of that figure.
void FfmpegBroadcast(benchmark::State& state, int seconds, int x264Threads);
// Prints "label: name=seconds/s ..." for the threads that used at least 1 % of a core.
void PrintThreadCpu(const std::string& label, const std::map<std::string, double>& before,
                    const std::map<std::string, double>& after, double wall);
