// Every road by which the program starts a child: the child begins with no signal blocked or
// ignored by us and with none of our descriptors beyond the standard streams.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/process/BrokenPipes.h"
#include "platform/process/ProcessStart.h"
#include "platform/process/SpawnChild.h"
#include "platform/shell/ShellOpen.h"
#include "tests/platform/FileText.h"
#include "tests/platform/TempFolder.h"

namespace {

const char kReportVariable[] = "PELIMOR_TEST_CHILD_REPORT";

std::string LinkTarget(const std::string& path) {
    char target[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

// This test program started as a child by one of the roads: it writes the signal lines of
// its /proc/self/status and what each of its descriptors is, then ends before the tests run.
const bool kReportedAsChild = [] {
    const char* report = std::getenv(kReportVariable);
    if (!report) return false;
    std::string text;
    std::FILE* status = std::fopen("/proc/self/status", "r");
    char line[512];
    while (status && std::fgets(line, sizeof line, status))
        if (std::string(line).rfind("Sig", 0) == 0) text += line;
    if (status) std::fclose(status);
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(fds)) {
            if (e->d_name[0] == '.' || std::atoi(e->d_name) == dirfd(fds)) continue;
            text += std::string("fd ") + e->d_name + " " +
                    LinkTarget(std::string("/proc/self/fd/") + e->d_name) + "\n";
        }
        closedir(fds);
    }
    const std::string temp = std::string(report) + ".part";
    if (std::FILE* out = std::fopen(temp.c_str(), "w")) {
        std::fputs(text.c_str(), out);
        std::fclose(out);
        std::rename(temp.c_str(), report);
    }
    _exit(0);
}();

// The mask of a "SigBlk:" or "SigIgn:" line.
unsigned long long Mask(const std::string& report, const char* name) {
    const std::size_t at = report.find(std::string(name) + ":");
    EXPECT_NE(at, std::string::npos) << report;
    return at == std::string::npos ? ~0ull : std::strtoull(report.c_str() + at + 7, nullptr, 16);
}

bool Has(unsigned long long mask, int sig) { return (mask >> (sig - 1)) & 1; }

// Waits for the child's report: it is renamed into place whole.
std::string WaitForReport(const std::string& path) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (access(path.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return FileText(path);
}

std::string Self() { return LinkTarget("/proc/self/exe"); }

TEST(ChildStart, EveryRoadGivesTheDefaultSignalsAndOnlyTheStandardStreams) {
    ASSERT_FALSE(kReportedAsChild);
    TempFolder folder;
    // The opener is found in PATH: here it is this program under the opener's name.
    const std::string opener = folder.path() + "/xdg-open";
    ASSERT_EQ(symlink(Self().c_str(), opener.c_str()), 0);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (folder.path() + ":" + path).c_str(), 1);
    platform::ShellLauncher launcher = platform::SetShellLauncher(nullptr);

    // What the program does to itself: SIGTERM and SIGINT blocked for the watcher (and
    // SIGSEGV, as in the crash handler when it starts the notice), SIGPIPE and SIGHUP ignored,
    // and a pipe without close-on-exec.
    sigset_t blocked, before;
    sigemptyset(&blocked);
    for (int sig : {SIGTERM, SIGINT, SIGSEGV}) sigaddset(&blocked, sig);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &before), 0);
    struct sigaction ignore {}, pipeBefore {}, hupBefore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &pipeBefore);
    sigaction(SIGHUP, &ignore, &hupBefore);
    int ours[2];
    ASSERT_EQ(pipe(ours), 0);
    const std::string ourPipe = LinkTarget("/proc/self/fd/" + std::to_string(ours[0]));

    struct Road {
        const char* name;
        std::function<bool()> start;
    } roads[] = {
        {"StartProcess (the upload program, a new copy)",
         [] {
             const pid_t pid = platform::StartProcess(Self(), {});
             int code = -1;
             return pid > 0 && platform::WaitProcess(pid, code, true) && code == 0;
         }},
        {"the opener", [] { return platform::OpenUrl(L"http://127.0.0.1:1/help"); }},
        {"SpawnChild (the crash notice)",
         [] {
             const std::string self = Self();
             char* argv[] = {const_cast<char*>(self.c_str()), nullptr};
             pid_t pid = 0;
             return platform::SpawnChild(&pid, self.c_str(), argv) == 0 && pid > 0;
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const std::string report = folder.path() + "/report";
        unlink(report.c_str());
        setenv(kReportVariable, report.c_str(), 1);
        EXPECT_TRUE(road.start());
        const std::string text = WaitForReport(report);
        unsetenv(kReportVariable);
        ASSERT_FALSE(text.empty()) << "no report from the child";
        const unsigned long long blockedInChild = Mask(text, "SigBlk");
        const unsigned long long ignoredInChild = Mask(text, "SigIgn");
        for (int sig : {SIGTERM, SIGINT, SIGSEGV})
            EXPECT_FALSE(Has(blockedInChild, sig)) << "signal " << sig << " blocked\n" << text;
        for (int sig : {SIGPIPE, SIGHUP})
            EXPECT_FALSE(Has(ignoredInChild, sig)) << "signal " << sig << " ignored\n" << text;
        EXPECT_EQ(text.find(ourPipe), std::string::npos) << "the child holds our pipe\n" << text;
        for (std::size_t at = text.find("fd "); at != std::string::npos;
             at = text.find("\nfd ", at + 1)) {
            const int fd = std::atoi(text.c_str() + at + (text[at] == '\n' ? 4 : 3));
            EXPECT_LT(fd, 3) << text;
        }
    }

    close(ours[0]);
    close(ours[1]);
    sigaction(SIGPIPE, &pipeBefore, nullptr);
    sigaction(SIGHUP, &hupBefore, nullptr);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    platform::SetShellLauncher(launcher);
    setenv("PATH", path.c_str(), 1);
}

// What libobs does for the recording's muxer, a child we do not start ourselves: popen. The
// program survives a closed pipe, and the child still gets SIGPIPE's default action.
TEST(ChildStart, ALibrarysOwnChildInheritsNoIgnoredSigpipe) {
    ASSERT_FALSE(kReportedAsChild);
    struct sigaction before {};
    sigaction(SIGPIPE, nullptr, &before);
    platform::SurviveBrokenPipes();

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    errno = 0;
    EXPECT_EQ(write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(ends[1]);

    TempFolder folder;
    const std::string report = folder.path() + "/report";
    setenv(kReportVariable, report.c_str(), 1);
    std::FILE* child = popen(("'" + Self() + "'").c_str(), "r");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(pclose(child), 0);
    unsetenv(kReportVariable);
    const std::string text = FileText(report);
    ASSERT_FALSE(text.empty()) << "no report from the child";
    EXPECT_FALSE(Has(Mask(text, "SigIgn"), SIGPIPE)) << text;
    sigaction(SIGPIPE, &before, nullptr);
}

}  // namespace
