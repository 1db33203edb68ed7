#pragma once
// What the live benchmarks share: CPU seconds of this process and of another, a program run
// to its end, the test-source clip, one timed broadcast of the engine, and ffmpeg doing the
// same encode (libx264 veryfast, AAC, at the engine's size, rate and bit rates).

#include <benchmark/benchmark.h>
#include <functional>
#include <string>
#include <vector>

class PelimorOBS;

// User + system seconds of this process and its waited-for children.
double OwnCpuSeconds();
// User + system seconds of another process (the X server); -1 when it cannot be read.
double ProcessCpuSeconds(int pid);
// Runs a program to its end; its CPU seconds, -1 when it failed.
double RunTimed(const std::vector<std::string>& argv);
std::string BenchDir();
// 1440 x 900 test-source clip at 30 fps with a 440 Hz tone, 20 s, made once.
std::string TestClip();

// Records and streams for `seconds` while `wait` passes the time (sleeps, or runs a UI loop),
// and puts cpu_per_s, xserver_per_s (when MEDIA_XVFB_PID names it), frames (due), lagged,
// rendered and stream_dropped into the state's counters. False when the outputs are not there.
bool TimedBroadcast(benchmark::State& state, PelimorOBS* obs, int seconds,
                    const std::function<void(int ms)>& wait);

// ffmpeg encoding the same kind of input to an FLV file and the same RTMP server.
void FfmpegBroadcast(benchmark::State& state, int seconds);
