#include "ProgramWatch.h"

#include "MachineShare.h"
#include "Pauses.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
// An outer limit only: a fork becomes the program as soon as it is given a processor.
constexpr long long kExecMs = 60000;
// The watchdog's line in the program's log, which is GBK (UTF-8 too, should that change).
const char* const kForcedEndGbk = "\xc7\xbf\xd6\xc6\xbd\xe1\xca\xf8";
const char* const kForcedEndUtf8 = "强制结束";

// The kernel's short name and state of a process; state 0 when it is gone.
char StateOf(pid_t pid, std::string* name) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 >= stat.size()) return 0;
    if (name) *name = stat.substr(open + 1, close - open - 1);
    return stat[close + 2];
}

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
    const bool leaveChild = options_.leaveChildOnce && starts_ == 1;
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
        // A child of the copy that stays after the copy has ended.
        if (leaveChild && fork() == 0) {
            execl("/bin/sleep", "sleep", "3600", static_cast<char*>(nullptr));
            _exit(127);
        }
        execl(options_.program.c_str(), options_.program.c_str(), options_.link.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    known_[pid] = ProcessInfo{pid, getpid(), "pelimor", options_.program + " " + options_.link};
    started_.insert(pid);
    // Until the fork runs the program: before, it bears this process's name and no copy is
    // seen, and a run that then looked for one would start another.
    const long long end = NowMs() + kExecMs;
    for (std::string name; NowMs() < end; Sleep(5)) {
        const char state = StateOf(pid, &name);
        if (state == 0 || state == 'Z' || state == 'X' || name == "pelimor") break;
    }
    if (options_.machine) options_.machine->Watch(pid);
    for (pid_t other : Copies())
        if (other != pid)
            findings_.push_back("a copy of pelimor was started (" + std::to_string(pid) + ") while pelimor " +
                                std::to_string(other) + " (" + known_[other].commandLine + ") still ran");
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
        // Still walked: the main thread of a copy may have ended while its others run on,
        // and the processes it started still name it as their parent.
        ProcessInfo p;
        p.dying = state == 'Z' || state == 'X';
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
            } else if (!p.dying) {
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
        // A copy whose UI thread is held (HoldUiThread) reports that stop; it runs on.
        if (WIFSTOPPED(status)) continue;
        started_.erase(pid);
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
            // The status the watchdog ends a copy with when SIGTERM did not end it in time.
            if (WEXITSTATUS(status) == 1 && terminated_.count(pid))
                findings_.push_back("pelimor " + std::to_string(pid) + " (" + info.commandLine +
                                    ") ended with exit 1 after SIGTERM: forced by its watchdog");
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
    const std::map<pid_t, ProcessInfo> all = Descendants();
    for (const auto& [pid, p] : all) {
        if (known_.count(pid) || p.dying) continue;
        known_[pid] = p;
        // A copy started by another (a logout starts a fresh one).
        if (p.name == "pelimor" && options_.machine) options_.machine->Watch(pid);
    }
    CheckReports();
    CheckDumps();
    CheckHeartbeats();
    CheckForcedEnds();
    CheckStartedTogether(all);
}

void ProgramWatch::CheckStartedTogether(const std::map<pid_t, ProcessInfo>& all) {
    if (together_) return;
    std::vector<pid_t> running;
    for (pid_t pid : started_) {
        const auto it = all.find(pid);
        if (it != all.end() && !it->second.dying && it->second.name == "pelimor") running.push_back(pid);
    }
    if (running.size() < 2) return;
    together_ = true;
    std::string list;
    for (pid_t pid : running) list += " " + std::to_string(pid);
    findings_.push_back("copies of pelimor the run started one at a time run together:" + list);
}

void ProgramWatch::CheckForcedEnds() {
    if (options_.logDir.empty()) return;
    std::vector<std::string> files;
    for (const std::string& day : Names(options_.logDir)) {
        const std::string dir = options_.logDir + "/" + day;
        struct stat st{};
        if (stat(dir.c_str(), &st) != 0) continue;
        if (!S_ISDIR(st.st_mode)) {
            files.push_back(dir);
            continue;
        }
        for (const std::string& name : Names(dir)) files.push_back(dir + "/" + name);
    }
    for (const std::string& path : files) {
        size_t& seen = forcedSeen_[path];
        std::ifstream in(path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(seen));
        std::ostringstream tail;
        tail << in.rdbuf();
        const std::string text = tail.str();
        // Whole lines only: the rest is read again once it is complete.
        const size_t complete = text.rfind('\n');
        if (complete == std::string::npos) continue;
        const std::string lines = text.substr(0, complete + 1);
        seen += lines.size();
        for (const char* needle : {kForcedEndGbk, kForcedEndUtf8})
            for (size_t at = lines.find(needle); at != std::string::npos; at = lines.find(needle, at + 1))
                findings_.push_back("the program's watchdog forced a copy to end (" + path +
                                    ": 收到退出信号后 4500 毫秒仍未退出，强制结束)");
    }
}

void ProgramWatch::HoldUiThread(pid_t pid) {
    // Seized, only this thread is traced: the interrupt stops it and no other.
    if (ptrace(PTRACE_SEIZE, pid, nullptr, nullptr) != 0 || ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) != 0)
        findings_.push_back("the UI thread of pelimor " + std::to_string(pid) + " could not be held: " +
                            std::strerror(errno));
}

std::vector<pid_t> ProgramWatch::Copies() const {
    std::vector<pid_t> out;
    for (const auto& [pid, p] : Descendants())
        if (p.name == "pelimor" && !p.dying) out.push_back(pid);
    return out;
}

std::vector<ProcessInfo> ProgramWatch::Others() const {
    std::vector<ProcessInfo> out;
    for (const auto& [pid, p] : Descendants())
        if (p.name != "pelimor" && !p.dying && !options_.ignoredNames.count(p.name)) out.push_back(p);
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
    if (options_.hangAtStopOnce && !held_ && !copies.empty()) {
        held_ = true;
        for (pid_t pid : copies) HoldUiThread(pid);
    }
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
