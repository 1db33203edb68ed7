#include "MachineShare.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "tests/fixtures/SchedTimes.h"

namespace monkey {
namespace {

constexpr int kSampleEveryMs = 100;
// The probe beats every 100 ms; a beat this late is a stall (IdleProbe.cpp writes its gaps
// from the same bound).
constexpr long long kProbeLateMs = 200;

long long NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000LL;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

long long Overlap(long long a, long long b, long long from, long long to) {
    return std::max(0LL, std::min(b, to) - std::max(a, from));
}

// The calls that take the memory map's lock for writing, which waits for every page fault of
// the other threads.
bool ChangesMap(long long call) {
    return call == SYS_mmap || call == SYS_munmap || call == SYS_mprotect || call == SYS_mremap ||
           call == SYS_brk || call == SYS_madvise;
}

// The probe's last beat, 0 before the first.
long long LastBeat(const std::string& dir) {
    long long stamp = 0;
    std::istringstream(ReadFile(dir + "/beat")) >> stamp;
    return stamp;
}

}  // namespace

MachineShare::~MachineShare() {
    stop_ = true;
    if (sampler_.joinable()) sampler_.join();
    if (probe_ > 0) {
        // The watch may have reaped it already (it reaps every child).
        if (ProbeAlive()) kill(probe_, SIGKILL);
        waitpid(probe_, nullptr, 0);
    }
}

bool MachineShare::Start(const std::string& probeProgram, const std::string& dir, int waitMs) {
    dir_ = dir;
    mkdir(dir.c_str(), 0755);
    const std::string log = dir + "/probe.log";
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        execl(probeProgram.c_str(), probeProgram.c_str(), dir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    probe_ = pid;
    const long long end = NowMs() + waitMs;
    while (LastBeat(dir_) == 0 && ProbeAlive() && NowMs() < end) usleep(50 * 1000);
    if (LastBeat(dir_) == 0) return false;
    sampler_ = std::thread([this] {
        while (!stop_) {
            SampleAll();
            std::this_thread::sleep_for(std::chrono::milliseconds(kSampleEveryMs));
        }
    });
    return true;
}

void MachineShare::Watch(pid_t pid) {
    std::lock_guard<std::mutex> lock(mutex_);
    samples_.emplace(pid, Threads());
}

void MachineShare::SampleAll() {
    std::vector<pid_t> pids;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [pid, threads] : samples_)
            if (!ended_.count(pid)) pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        const std::string task = "/proc/" + std::to_string(pid) + "/task/";
        std::vector<std::pair<pid_t, Sample>> read;
        fixtures::ForEachThreadSchedTimes(pid, [&read](pid_t tid, const fixtures::SchedTimes& t) {
            read.emplace_back(tid, Sample{NowMs(), static_cast<long long>(t.ranNs / 1000000ULL),
                                          static_cast<long long>(t.waitedNs / 1000000ULL)});
        });
        // Where the UI thread is blocked: the number of the system call it is in ("running" or
        // "-1 ..." when in none).
        long long call = -1;
        std::istringstream(ReadFile(task + std::to_string(pid) + "/syscall")) >> call;
        // A stopped thread shows the call it was stopped in, but waits for no one.
        const std::string stat = ReadFile(task + std::to_string(pid) + "/stat");
        const size_t close = stat.rfind(')');
        const char state =
            close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
        const Blocked blocked = state == 'S' && call == SYS_futex ? Blocked::ForThread
                                : (state == 'S' || state == 'D') && ChangesMap(call)
                                    ? Blocked::ForMap
                                    : Blocked::No;
        std::lock_guard<std::mutex> lock(mutex_);
        const bool uiThread =
            std::any_of(read.begin(), read.end(), [pid](const auto& r) { return r.first == pid; });
        if (!uiThread) {
            ended_.insert(pid);
            continue;
        }
        for (auto& [tid, sample] : read) {
            std::vector<Sample>& samples = samples_[pid][tid];
            if (tid == pid && !samples.empty()) {
                // Half of the time since the last sample to each of the two samples' states.
                const Sample& last = samples.back();
                const long long half = (sample.at - last.at) / 2;
                const Blocked before = lastBlocked_[pid];
                sample.othersMs = last.othersMs + (blocked == Blocked::ForThread ? half : 0) +
                                  (before == Blocked::ForThread ? half : 0);
                sample.mapMs = last.mapMs + (blocked == Blocked::ForMap ? half : 0) +
                               (before == Blocked::ForMap ? half : 0);
            }
            if (tid == pid) lastBlocked_[pid] = blocked;
            samples.push_back(sample);
        }
    }
}

// Outside the samples the nearest one's, so that nothing is excused beyond what was seen.
long long MachineShare::At(const std::vector<Sample>& samples, long long at,
                           long long Sample::*field) {
    if (samples.empty()) return 0;
    if (at <= samples.front().at) return samples.front().*field;
    if (at >= samples.back().at) return samples.back().*field;
    const auto after = std::lower_bound(samples.begin(), samples.end(), at,
                                        [](const Sample& s, long long t) { return s.at < t; });
    const Sample& b = *after;
    const Sample& a = *(after - 1);
    if (b.at == a.at) return b.*field;
    return a.*field + (b.*field - a.*field) * (at - a.at) / (b.at - a.at);
}

long long MachineShare::ProbeStill(long long from, long long to) const {
    if (dir_.empty()) return 0;
    long long still = 0;
    std::istringstream gaps(ReadFile(dir_ + "/gaps"));
    long long a = 0, b = 0;
    while (gaps >> a >> b) still += Overlap(a, b, from, to);
    // A stall that lasts has no line yet; of a probe that ended it is no stall.
    const long long last = LastBeat(dir_), now = NowMs();
    if (last && now - last >= kProbeLateMs && ProbeAlive()) still += Overlap(last, now, from, to);
    return still;
}

Share MachineShare::Over(pid_t pid, long long from, long long to) const {
    Share share;
    share.probeMs = ProbeStill(from, to);
    std::lock_guard<std::mutex> lock(mutex_);
    const auto process = samples_.find(pid);
    if (process == samples_.end()) return share;
    const auto during = [from, to](const std::vector<Sample>& samples, long long Sample::*field) {
        return std::max(0LL, At(samples, to, field) - At(samples, from, field));
    };
    for (const auto& [tid, samples] : process->second) {
        if (tid != pid) {
            share.helperMs = std::max(share.helperMs, during(samples, &Sample::waitedMs));
            continue;
        }
        share.queueMs = during(samples, &Sample::waitedMs);
        share.ranMs = during(samples, &Sample::ranMs);
        share.othersMs = during(samples, &Sample::othersMs);
        share.mapMs = during(samples, &Sample::mapMs);
    }
    // Samples a little apart from the pause's ends may give a little more than it lasted.
    const long long span = to - from;
    share.queueMs = std::min(share.queueMs, span);
    share.ranMs = std::min(share.ranMs, span - share.queueMs);
    share.blockedMs = span - share.queueMs - share.ranMs;
    return share;
}

long long MachineShare::SampledUntil(pid_t pid) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto process = samples_.find(pid);
    if (process == samples_.end() || ended_.count(pid))
        return std::numeric_limits<long long>::max();
    const auto ui = process->second.find(pid);
    return ui == process->second.end() || ui->second.empty() ? 0 : ui->second.back().at;
}

bool MachineShare::ProbeAlive() const {
    if (probe_ <= 0) return false;
    const std::string stat = ReadFile("/proc/" + std::to_string(probe_) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z' &&
           stat[close + 2] != 'X';
}

}  // namespace monkey
