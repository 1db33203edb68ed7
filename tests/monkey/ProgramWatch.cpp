#include "ProgramWatch.h"

#include "MachineShare.h"
#include "Pauses.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace monkey {
namespace {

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

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string FirstLineWith(const std::string& text, const std::string& needle) {
    const size_t at = text.find(needle);
    if (at == std::string::npos) return {};
    const size_t newline = text.rfind('\n', at);
    const size_t from = newline == std::string::npos ? 0 : newline + 1;
    return text.substr(from, text.find('\n', at) - from);
}

// LeakSanitizer also writes which suppressions it used when it found nothing.
bool IsFinding(const std::string& report) {
    return report.find("ERROR:") != std::string::npos || report.find("runtime error") != std::string::npos;
}

void AppendOption(const char* name, const std::string& option) {
    const char* old = std::getenv(name);
    const std::string value = old && *old ? std::string(old) + ":" + option : option;
    setenv(name, value.c_str(), 1);
}

void Sleep(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

// A pause inside the display's software GL that lasts longer than this is reported anyway.
constexpr long long kLongestDisplayPauseMs = 30000;
constexpr int kKilledGoneMs = 30000;
// A pause is judged once the run-queue samples reach its end; a sampler that far behind is
// not waited for.
constexpr long long kSamplesLateMs = 30000;

}  // namespace

ProgramWatch::ProgramWatch(Options options) : options_(std::move(options)) {
    reportDir_ = options_.out + "/sanitizer";
    beatDir_ = options_.out + "/heartbeat";
    mkdir(options_.out.c_str(), 0755);
    mkdir(reportDir_.c_str(), 0755);
    mkdir(beatDir_.c_str(), 0755);
    // Orphans of the program come to this process, so none leaves the run unseen.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    // Every copy and every program it starts write their reports here instead of into a
    // stream someone may have closed.
    AppendOption("ASAN_OPTIONS", "log_path=" + reportDir_ + "/asan");
    AppendOption("UBSAN_OPTIONS", "log_path=" + reportDir_ + "/ubsan");
    setenv("PELIMOR_UI_HEARTBEAT", beatDir_.c_str(), 1);
}

bool ProgramWatch::Start() {
    const std::string dir = options_.out + "/run-" + std::to_string(++starts_);
    mkdir(dir.c_str(), 0755);
    runDirs_.push_back(dir);
    const std::string log = dir + "/pelimor.log";
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Crash dumps land in the working folder.
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        execl(options_.program.c_str(), options_.program.c_str(), options_.link.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    known_[pid] = ProcessInfo{pid, getpid(), "pelimor", options_.program + " " + options_.link};
    if (options_.machine) options_.machine->Watch(pid);
    return true;
}

std::map<pid_t, ProcessInfo> ProgramWatch::Descendants() const {
    std::map<pid_t, ProcessInfo> all;
    for (const std::string& entry : Names("/proc")) {
        if (entry.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = ReadFile("/proc/" + entry + "/stat");
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 >= stat.size()) continue;
        const char state = stat[close + 2];
        if (state == 'Z' || state == 'X') continue;
        ProcessInfo p;
        p.pid = std::atoi(entry.c_str());
        p.name = stat.substr(open + 1, close - open - 1);
        p.parent = std::atoi(stat.c_str() + close + 4);
        all[p.pid] = p;
    }
    std::map<pid_t, ProcessInfo> mine;
    std::vector<pid_t> queue = {getpid()};
    while (!queue.empty()) {
        const pid_t parent = queue.back();
        queue.pop_back();
        for (auto& [pid, p] : all) {
            if (p.parent != parent || mine.count(pid)) continue;
            // Read once per program a process runs: reading it takes the lock of the process's
            // memory map, which its own mmap calls then wait for.
            const auto known = known_.find(pid);
            if (known != known_.end() && known->second.name == p.name) {
                p.commandLine = known->second.commandLine;
            } else {
                std::string line = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
                for (char& c : line)
                    if (c == '\0') c = ' ';
                p.commandLine = line.substr(0, 300);
            }
            mine[pid] = p;
            queue.push_back(pid);
        }
    }
    return mine;
}

void ProgramWatch::Reap() {
    int status = 0;
    pid_t pid;
    while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
        auto it = known_.find(pid);
        if (it == known_.end()) continue;
        const ProcessInfo info = it->second;
        known_.erase(it);
        if (info.name == "pelimor-devserv") {
            findings_.push_back("the emulator ended (" + std::to_string(status) + ")");
            continue;
        }
        if (info.name != "pelimor") continue;
        if (WIFEXITED(status)) {
            ++ends_["exit " + std::to_string(WEXITSTATUS(status))];
        } else if (WIFSIGNALED(status)) {
            const int sig = WTERMSIG(status);
            ++ends_[std::string("signal ") + strsignal(sig)];
            const bool ours = (sig == SIGTERM && terminated_.count(pid)) || killed_.count(pid);
            if (!ours)
                findings_.push_back("pelimor " + std::to_string(pid) + " (" + info.commandLine +
                                    ") ended by signal " + strsignal(sig));
        }
    }
}

void ProgramWatch::CheckReports() {
    for (const std::string& name : Names(reportDir_)) {
        const std::string path = reportDir_ + "/" + name;
        if (reported_.count(path)) continue;
        const std::string text = ReadFile(path);
        if (!IsFinding(text)) continue;
        reported_.insert(path);
        std::string summary = FirstLineWith(text, "SUMMARY:");
        if (summary.empty()) summary = FirstLineWith(text, "ERROR:");
        if (summary.empty()) summary = FirstLineWith(text, "runtime error");
        findings_.push_back("sanitizer report " + path + ": " + summary);
    }
}

void ProgramWatch::CheckDumps() {
    for (const std::string& dir : runDirs_)
        for (const std::string& name : Names(dir)) {
            const std::string path = dir + "/" + name;
            if (!EndsWith(name, "_Pelimor.dmp") || reported_.count(path)) continue;
            reported_.insert(path);
            findings_.push_back("crash dump " + path + ": " + FirstLineWith(ReadFile(path), "signal"));
        }
}

void ProgramWatch::CheckHeartbeats() {
    const long long now = NowMs();
    MachineShare* machine = options_.machine;
    for (const std::string& name : Names(beatDir_)) {
        if (name.rfind("gaps-", 0) == 0) {
            const std::string id = name.substr(5);
            const pid_t pid = std::atoi(id.c_str());
            for (const Pause& p : ReadPauses(beatDir_ + "/" + name, beatDir_ + "/stacks-" + id)) {
                const std::string key = name + ":" + std::to_string(p.from);
                if (reported_.count(key)) continue;
                // Judged once the run-queue samples reach its end (unless the sampling
                // itself stopped).
                if (machine && machine->SampledUntil(pid) < p.to && now - p.to < kSamplesLateMs) continue;
                reported_.insert(key);
                LogPause(pid, p);
                if (p.ms <= options_.gapLimitMs) continue;
                if (p.InSoftwareGl()) {
                    ++displayPauses_;
                    longestDisplayPause_ = std::max(longestDisplayPause_, p.ms);
                    continue;
                }
                const std::string finding = Judge(pid, p, false);
                if (!finding.empty()) findings_.push_back(finding);
            }
            continue;
        }
        if (name.rfind("heartbeat-", 0) != 0) continue;
        const pid_t pid = std::atoi(name.c_str() + 10);
        if (!known_.count(pid) || kill(pid, 0) != 0) continue;
        std::istringstream line(ReadFile(beatDir_ + "/" + name));
        long long stamp = 0;
        int shown = 0;
        if (!(line >> stamp >> shown) || !shown) continue;
        // As far as both witnesses have seen it.
        const long long to = machine ? std::min(now, machine->SampledUntil(pid)) : now;
        if (to - stamp <= options_.gapLimitMs) continue;
        const std::string key = name + ":" + std::to_string(stamp);
        if (reported_.count(key)) continue;
        const Pause p = OngoingPause(beatDir_ + "/stacks-" + std::to_string(pid), stamp, to);
        // The display's own slowness may take a while; a driver stuck for good may not.
        if (p.InSoftwareGl() && p.ms < kLongestDisplayPauseMs) continue;
        // Judged again at the next poll while it lasts.
        const std::string finding = Judge(pid, p, true);
        if (finding.empty()) continue;
        reported_.insert(key);
        // Its line in the gaps file, once it ends, is the same pause.
        reported_.insert("gaps-" + std::to_string(pid) + ":" + std::to_string(stamp));
        findings_.push_back(finding);
    }
}

void ProgramWatch::LogPause(pid_t pid, const Pause& p) {
    const Share share = options_.machine ? options_.machine->Over(pid, p.from, p.to) : Share();
    std::ofstream log(options_.out + "/pauses.log", std::ios::app);
    log << pid << " from " << p.from << " " << p.ms << " ms: own " << p.ms - share.Machine() << ", probe still "
        << share.probeMs << ", waited " << share.queueMs << ", ran " << share.ranMs << ", blocked " << share.blockedMs
        << " (for another thread " << share.othersMs << ", in a change of the memory map " << share.mapMs << "), another thread waited " << share.helperMs << "\n";
}

std::string ProgramWatch::Judge(pid_t pid, const Pause& p, bool ongoing) {
    const Share share = options_.machine ? options_.machine->Over(pid, p.from, p.from + p.ms) : Share();
    const long long own = p.ms - share.Machine();
    if (own <= options_.gapLimitMs) {
        if (!ongoing) {
            ++loadPauses_;
            if (p.ms > longestLoadPause_) {
                longestLoadPause_ = p.ms;
                longestLoadPauseOwn_ = own;
            }
        }
        return {};
    }
    const auto ms = [](long long n) { return std::to_string(n) + " ms"; };
    return "the UI loop of pelimor " + std::to_string(pid) + (ongoing ? " has stood still for " : " stood still for ") +
           ms(p.ms) + " with a window shown, " + ms(own) + " of them by itself (the machine's share " +
           ms(share.Machine()) + ": an idle Qt window beside it stood still for " + ms(share.probeMs) +
           "; its UI thread waited " + ms(share.queueMs) + " for a processor, ran " + ms(share.ranMs) +
           " and was blocked " + ms(share.blockedMs) + " (" + ms(share.mapMs) + " in changes of its memory map, " +
           ms(share.othersMs) + " for another thread, while another of its threads waited up to " +
           ms(share.helperMs) + " for a processor))" + Where(p);
}

std::string ProgramWatch::Where(const Pause& p) {
    if (p.samples.empty()) return "";
    return "; its UI thread stood in:" + DescribeFrames(p.samples.front(), 14);
}

void ProgramWatch::Poll() {
    Thaw(false);
    Reap();
    for (const auto& [pid, p] : Descendants()) {
        if (known_.count(pid)) continue;
        known_[pid] = p;
        // A copy started by another (a logout starts a fresh one).
        if (p.name == "pelimor" && options_.machine) options_.machine->Watch(pid);
    }
    CheckReports();
    CheckDumps();
    CheckHeartbeats();
}

std::vector<pid_t> ProgramWatch::Copies() const {
    std::vector<pid_t> out;
    for (const auto& [pid, p] : Descendants())
        if (p.name == "pelimor") out.push_back(pid);
    return out;
}

std::vector<ProcessInfo> ProgramWatch::Others() const {
    std::vector<ProcessInfo> out;
    for (const auto& [pid, p] : Descendants())
        if (p.name != "pelimor" && !options_.ignoredNames.count(p.name)) out.push_back(p);
    return out;
}

void ProgramWatch::Kill(const std::vector<pid_t>& pids, int sig) {
    for (pid_t pid : pids) {
        (sig == SIGKILL ? killed_ : terminated_).insert(pid);
        kill(pid, sig);
    }
}

void ProgramWatch::Freeze(pid_t pid, int ms) {
    if (kill(pid, SIGSTOP) == 0) frozen_[pid] = NowMs() + ms;
}

void ProgramWatch::Thaw(bool all) {
    const long long now = NowMs();
    for (auto it = frozen_.begin(); it != frozen_.end();) {
        if (!all && now < it->second) {
            ++it;
            continue;
        }
        kill(it->first, SIGCONT);
        it = frozen_.erase(it);
    }
}

// Until they are reaped, so that how they ended is counted: a process whose main thread ended
// shows as a zombie while its other threads still end, and cannot be reaped before (a process
// that outlives SIGKILL is a stuck kernel; waitMs ends that wait).
void ProgramWatch::WaitGone(const std::vector<pid_t>& pids, int waitMs) {
    const long long end = NowMs() + waitMs;
    for (;;) {
        Poll();
        const bool any = std::any_of(pids.begin(), pids.end(), [](pid_t pid) { return kill(pid, 0) == 0; });
        if (!any || NowMs() >= end) return;
        Sleep(50);
    }
}

void ProgramWatch::Stop(int waitMs) {
    // A frozen copy could not act on the request.
    Thaw(true);
    const std::vector<pid_t> copies = Copies();
    Kill(copies, SIGTERM);
    const long long end = NowMs() + waitMs;
    while (!Copies().empty() && NowMs() < end) {
        Sleep(100);
        Poll();
    }
    const std::vector<pid_t> stayed = Copies();
    for (pid_t pid : stayed)
        findings_.push_back("pelimor " + std::to_string(pid) + " was still running " +
                            std::to_string(waitMs / 1000) + " s after SIGTERM");
    Kill(stayed, SIGKILL);
    WaitGone(copies, kKilledGoneMs);
}

void ProgramWatch::ExpectNoneLeft(int waitMs) {
    const long long end = NowMs() + waitMs;
    while (!Others().empty() && NowMs() < end) {
        Sleep(100);
        Poll();
    }
    std::vector<pid_t> left;
    for (const ProcessInfo& p : Others()) {
        findings_.push_back("left behind: " + p.name + " " + std::to_string(p.pid) + " (" +
                            p.commandLine + ")");
        left.push_back(p.pid);
    }
    Kill(left, SIGKILL);
    WaitGone(left, kKilledGoneMs);
}

std::string ProgramWatch::Reports() const {
    std::string out;
    for (const std::string& name : Names(reportDir_)) {
        const std::string text = ReadFile(reportDir_ + "/" + name);
        if (IsFinding(text)) out += "==== " + reportDir_ + "/" + name + "\n" + text + "\n";
    }
    return out;
}

std::string ProgramWatch::LastOutput(size_t bytes) const {
    if (runDirs_.empty()) return {};
    const std::string text = ReadFile(runDirs_.back() + "/pelimor.log");
    return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}

}  // namespace monkey
