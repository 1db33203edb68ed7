#pragma once
// How much of a pause of the program's UI loop the machine took rather than the program, from
// two witnesses beside it: the idle probe (IdleProbe.cpp), a Qt window on the same display
// whose loop stands still when the machine or the X server holds everyone, and the time the
// program's UI thread waited in the kernel's run queue for a processor (/proc/.../schedstat),
// sampled ten times a second. The larger of the two is the machine's share: the witnesses
// overlap (the probe waits for a processor too), so adding them would excuse a pause twice.

#include <sys/types.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace monkey {

struct Share {
    long long probeMs = 0;  // the idle probe stood still
    long long queueMs = 0;  // the program's UI thread waited for a processor
    long long ranMs = 0;    // it ran on one
    long long Machine() const { return probeMs > queueMs ? probeMs : queueMs; }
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
    pid_t ProbePid() const { return probe_; }
    // Samples the run-queue waits of this process's main thread (a Qt program's UI thread).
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
    std::map<pid_t, std::vector<Sample>> samples_;
    std::set<pid_t> ended_;  // no longer there to sample
};

}  // namespace monkey
