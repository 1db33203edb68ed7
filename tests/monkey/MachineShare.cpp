#include "MachineShare.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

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
        kill(probe_, SIGKILL);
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
    samples_.emplace(pid, std::vector<Sample>());
}

void MachineShare::SampleAll() {
    std::vector<pid_t> pids;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [pid, samples] : samples_)
            if (!ended_.count(pid)) pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        const std::string id = std::to_string(pid);
        // Nanoseconds on a processor, nanoseconds waiting in a run queue, time slices.
        unsigned long long ranNs = 0, waitedNs = 0;
        std::istringstream line(ReadFile("/proc/" + id + "/task/" + id + "/schedstat"));
        const bool read = static_cast<bool>(line >> ranNs >> waitedNs);
        const long long at = NowMs();
        std::lock_guard<std::mutex> lock(mutex_);
        if (!read) {
            ended_.insert(pid);
            continue;
        }
        samples_[pid].push_back(
            Sample{at, static_cast<long long>(ranNs / 1000000ULL), static_cast<long long>(waitedNs / 1000000ULL)});
    }
}

// Outside the samples the nearest one's, so that nothing is excused beyond what was seen.
long long MachineShare::At(const std::vector<Sample>& samples, long long at, long long Sample::*field) {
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
    if (const auto it = samples_.find(pid); it != samples_.end()) {
        share.queueMs = std::max(0LL, At(it->second, to, &Sample::waitedMs) - At(it->second, from, &Sample::waitedMs));
        share.ranMs = std::max(0LL, At(it->second, to, &Sample::ranMs) - At(it->second, from, &Sample::ranMs));
    }
    return share;
}

long long MachineShare::SampledUntil(pid_t pid) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = samples_.find(pid);
    if (it == samples_.end() || ended_.count(pid)) return std::numeric_limits<long long>::max();
    return it->second.empty() ? 0 : it->second.back().at;
}

bool MachineShare::ProbeAlive() const {
    if (probe_ <= 0) return false;
    const std::string stat = ReadFile("/proc/" + std::to_string(probe_) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z' &&
           stat[close + 2] != 'X';
}

}  // namespace monkey
