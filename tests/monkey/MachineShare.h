#pragma once
// How much of a pause of the program's UI loop the machine took rather than the program, from
// two witnesses. The idle probe (IdleProbe.cpp): a Qt window on the same display, whose loop
// stands still when the machine or the X server holds everyone. And the program's threads as
// the kernel's scheduler counts them (/proc/<pid>/task/<tid>/schedstat and the UI thread's
// state and system call, sampled ten times a second): the time the UI thread waited in a run
// queue for a processor; the time it was blocked in a change of its memory map (mmap and the
// like wait for the map's lock: microseconds on an idle machine, seconds behind the page faults
// and /proc readers of a loaded one); and of the time it was blocked for another thread (in a
// futex: a lock, a condition), no more than the longest wait for a processor of one of its
// other threads (the one that holds the lock or does the work may be that one). The larger of
// the two witnesses is the machine's share: they overlap (the probe waits for a processor
// too), so adding them would excuse a pause twice. A stopped or sleeping program runs and
// waits for nothing: its pause stays its own.

#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace monkey {

struct Share {
    long long probeMs = 0;    // the idle probe stood still
    long long queueMs = 0;    // the program's UI thread waited for a processor
    long long ranMs = 0;      // it ran on one
    long long blockedMs = 0;  // neither: it waited for something else
    long long othersMs = 0;   // of that, for another thread
    long long mapMs = 0;      // of that, in a change of its memory map
    long long helperMs = 0;   // the longest wait for a processor of another of its threads
    long long Threads() const {
        const long long map = std::min(mapMs, blockedMs);
        const long long forOthers = std::min(othersMs, blockedMs - map);
        return queueMs + map + std::min(helperMs, forOthers);
    }
    long long Machine() const { return std::max(probeMs, Threads()); }
};

class MachineShare {
public:
    MachineShare() = default;
    ~MachineShare();
    MachineShare(const MachineShare&) = delete;
    MachineShare& operator=(const MachineShare&) = delete;

    // Starts the probe (it writes into dir) and waits up to waitMs for its first beat; starts
    // the sampling. False when the probe gave no beat.
    bool Start(const std::string& probeProgram, const std::string& dir, int waitMs);
    // Samples the threads of this process; its main thread is a Qt program's UI thread.
    void Watch(pid_t pid);
    // Both witnesses over [from, to] of the monotonic clock; a stall of the probe that lasts
    // still counts up to now.
    Share Over(pid_t pid, long long from, long long to) const;
    // Up to when the run-queue waits of pid are known: the last sample, or far in the future
    // once it ended (or is not watched: nothing more will come).
    long long SampledUntil(pid_t pid) const;
    // A probe that ended excuses nothing from then on.
    bool ProbeAlive() const;

private:
    struct Sample {
        long long at = 0, ranMs = 0, waitedMs = 0;
        long long othersMs = 0, mapMs = 0;  // the UI thread's only, by the samples' states
    };
    void SampleAll();
    // The ran (or waited) ms by then, between samples as if they grew evenly.
    static long long At(const std::vector<Sample>& samples, long long at, long long Sample::*field);
    long long ProbeStill(long long from, long long to) const;

    std::string dir_;
    pid_t probe_ = 0;
    std::atomic<bool> stop_{false};
    std::thread sampler_;
    mutable std::mutex mutex_;
    using Threads = std::map<pid_t, std::vector<Sample>>;  // by thread id
    std::map<pid_t, Threads> samples_;
    std::set<pid_t> ended_;  // no longer there to sample
    enum class Blocked { No, ForThread, ForMap };
    std::map<pid_t, Blocked> lastBlocked_;  // the UI thread at the last sample
};

}  // namespace monkey
