#pragma once
// What the live benchmarks share: CPU seconds of this process, of its threads and of another
// process, a program run to its end, the test-source clip, the render path to measure, one
// timed broadcast of the engine, and ffmpeg doing the same encode (libx264 veryfast, AAC, at
// the engine's size, rate and bit rates) as the yardstick.

#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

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
// frames, backdrop, pause, plain, shm, gpuconv, warm, warmsrc (0 or 1); idle, preview, nice, threads
// (numbers).
// False, with the reason, for a spec it does not understand.
bool ApplyPathSpec(const std::string& spec, RenderPath& path, std::string* error);
// Takes "--path=<spec>" out of the arguments and has the engine apply it when it starts.
// False (reported) for a bad spec.
bool TakePathOption(int* argc, char** argv);

// Records and streams for `seconds` while `wait` passes the time (sleeps, or runs a UI loop).
// Counters: cpu_per_s (this process over the window), x_ffmpeg (that as a multiple of ffmpeg's
// same encode, run once per process), xserver_per_s (when MEDIA_XVFB_PID names it), frames
// (due), lagged (not rendered in time), skipped (rendered but dropped for the encoder's lag),
// stream_dropped (dropped by the stream for network lag). Prints the CPU by thread under
// `label`. False when the outputs are not there.
bool TimedBroadcast(benchmark::State& state, const std::string& label, PelimorOBS* obs,
                    int seconds, const std::function<void(int ms)>& wait);

// ffmpeg encoding the same kind of input to an FLV file and the same RTMP server: its CPU
// seconds per second, measured on the first call. -1 when ffmpeg failed.
double FfmpegCpuPerSecond(int seconds);
// A benchmark row of that figure.
void FfmpegBroadcast(benchmark::State& state, int seconds);
// Prints "label: name=seconds/s ..." for the threads that used at least 1 % of a core.
void PrintThreadCpu(const std::string& label, const std::map<std::string, double>& before,
                    const std::map<std::string, double>& after, double wall);
