#pragma once
// The program under random input and everything it starts. The watcher is the subreaper of
// its descendants, so a copy that a logout starts, the browser engine's helpers, the upload
// program and the recording's muxer all stay in view when their parent ends. What it counts
// as a finding: a sanitizer report (the sanitizers write them into a folder of the run), a
// crash dump, a copy ended by a signal it was not sent, a UI loop that stood still for longer
// than the limit while a window was shown (from the program's heartbeat; not when it stood
// inside the test display's software GL, see Pauses.h, and not beyond the machine's share of it,
// see MachineShare.h), and any process left behind once the copies have ended.

#include <sys/types.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace monkey {

class MachineShare;
struct Pause;

struct ProcessInfo {
    pid_t pid = 0;
    pid_t parent = 0;
    std::string name;  // the kernel's short name (comm)
    std::string commandLine;
    bool dying = false;  // Z or X: its main thread ended, other threads may still run
};

class ProgramWatch {
public:
    struct Options {
        std::string program;  // path of the program
        std::string link;     // its one argument
        std::string out;      // folder of the run: logs, heartbeats, reports, working folders
        long long gapLimitMs = 2000;
        std::set<std::string> ignoredNames;  // descendants that are no part of the program
        MachineShare* machine = nullptr;     // what of a pause the machine took; none: nothing
        std::string logDir;                  // the program's logs, read for its watchdog's line
        // Checks of the watch itself, each once: the first copy starts a child that outlives
        // it; the first Stop holds the copies' UI threads so that their watchdog ends them.
        bool leaveChildOnce = false;
        bool hangAtStopOnce = false;
    };

    explicit ProgramWatch(Options options);
    void SetLink(const std::string& link) { options_.link = link; }

    // Starts a fresh copy in a working folder of its own and waits until it runs the program;
    // false when it could not be run. Another copy running beside it is a finding.
    bool Start();
    // Reaps, looks at the processes, the reports, the dumps and the heartbeats.
    void Poll();
    // Live copies of the program.
    std::vector<pid_t> Copies() const;
    // Descendants that are alive and no copy of the program.
    std::vector<ProcessInfo> Others() const;
    // Stops a copy (SIGSTOP) for ms, as a UI loop that stands still by itself would: a check
    // of the watch. Poll and Stop let it go on.
    void Freeze(pid_t pid, int ms);
    // Ends the live copies as the system would (SIGTERM) and waits up to waitMs; a copy that
    // stays is a finding and is killed.
    void Stop(int waitMs);
    // After the copies ended: waits up to waitMs for the rest to go; what stays is a finding
    // and is killed.
    void ExpectNoneLeft(int waitMs);

    const std::vector<std::string>& Findings() const { return findings_; }
    void AddFinding(const std::string& what) { findings_.push_back(what); }
    int Starts() const { return starts_; }
    // How the copies ended: "exit 0", "exit 255", "SIGTERM", ...
    const std::map<std::string, int>& Ends() const { return ends_; }
    // Pauses over the limit that lay inside the display's software GL, not counted as findings.
    int DisplayPauses() const { return displayPauses_; }
    long long LongestDisplayPause() const { return longestDisplayPause_; }
    // Pauses over the limit of which no more than the limit was the program's own.
    int LoadPauses() const { return loadPauses_; }
    long long LongestLoadPause() const { return longestLoadPause_; }
    long long LongestLoadPauseOwn() const { return longestLoadPauseOwn_; }
    // Every sanitizer report written so far, in full.
    std::string Reports() const;
    // The end of the newest copy's output.
    std::string LastOutput(size_t bytes) const;

private:
    std::map<pid_t, ProcessInfo> Descendants() const;
    void Reap();
    void CheckReports();
    void CheckDumps();
    void CheckHeartbeats();
    void CheckForcedEnds();
    void CheckStartedTogether(const std::map<pid_t, ProcessInfo>& all);
    // Holds the UI thread of the copy (ptrace), the rest of it runs on.
    void HoldUiThread(pid_t pid);
    // The finding for a pause of pid, or "" when without the machine's share it is no longer
    // than the limit.
    std::string Judge(pid_t pid, const Pause& p, bool ongoing);
    static std::string Where(const Pause& p);
    // Every recorded pause with both witnesses, into pauses.log of the run.
    void LogPause(pid_t pid, const Pause& p);
    void Thaw(bool all);
    void WaitGone(const std::vector<pid_t>& pids, int waitMs);
    void Kill(const std::vector<pid_t>& pids, int sig);

    Options options_;
    std::string reportDir_, beatDir_;
    std::vector<std::string> runDirs_;
    std::map<pid_t, ProcessInfo> known_;  // seen alive: names survive the reaping
    std::set<pid_t> terminated_, killed_;
    std::set<pid_t> started_;  // copies the run itself started
    bool held_ = false, together_ = false;
    std::map<std::string, size_t> forcedSeen_;  // watchdog lines already counted, per log file
    std::set<std::string> reported_;  // files and gaps already turned into findings
    std::vector<std::string> findings_;
    std::map<std::string, int> ends_;
    int starts_ = 0;
    int displayPauses_ = 0;
    long long longestDisplayPause_ = 0;
    int loadPauses_ = 0;
    long long longestLoadPause_ = 0, longestLoadPauseOwn_ = 0;
    std::map<pid_t, long long> frozen_;  // until when
};

}  // namespace monkey
