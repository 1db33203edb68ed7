#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "platform/process/ProcessStart.h"

#include <poll.h>
#include <unistd.h>

namespace {

using platform::StartProcess;
using platform::WaitProcess;

// The state letter of /proc/<pid>/stat ("Z" for a zombie), empty once the process is gone.
std::string ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return "";
    const size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? "" : line.substr(close + 2, 1);
}

// True when the process is gone within the time: reaped, not left a zombie.
bool GoneWithin(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ProcessState(pid).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ProcessStart, ChildThatNobodyWaitsForIsReaped) {
    const pid_t pid = StartProcess("/bin/true", {});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(GoneWithin(pid, std::chrono::seconds(60))) << "state " << ProcessState(pid);
    // Its status is still there for a late caller, once.
    int code = -7;
    EXPECT_TRUE(WaitProcess(pid, code, true));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(WaitProcess(pid, code, true));
}

TEST(ProcessStart, ExitStatusesAndWaiting) {
    struct Case {
        const char* script;
        int code;
    } cases[] = {
        {"exit 0", 0},
        {"exit 3", 3},
        {"kill -TERM $$", 128 + SIGTERM},
    };
    for (const Case& c : cases) {
        const pid_t pid = StartProcess("/bin/sh", {"-c", c.script});
        ASSERT_GT(pid, 0) << c.script;
        int code = -7;
        EXPECT_TRUE(WaitProcess(pid, code, true)) << c.script;
        EXPECT_EQ(code, c.code) << c.script;
        EXPECT_TRUE(GoneWithin(pid, std::chrono::seconds(60))) << c.script;
    }

    // Killed below: long enough that no loaded machine sees it end by itself first.
    const pid_t sleeper = StartProcess("/bin/sleep", {"600"});
    ASSERT_GT(sleeper, 0);
    int code = -7;
    EXPECT_FALSE(WaitProcess(sleeper, code, false));  // still running
    EXPECT_EQ(code, -7);
    kill(sleeper, SIGKILL);
    EXPECT_TRUE(WaitProcess(sleeper, code, true));
    EXPECT_EQ(code, 128 + SIGKILL);

    EXPECT_EQ(StartProcess("/no/such/program", {}), -1);
    EXPECT_EQ(StartProcess("", {}), -1);
    EXPECT_FALSE(WaitProcess(-1, code, false));
    EXPECT_FALSE(WaitProcess(getpid(), code, false));  // not a child it started
}

}  // namespace

namespace {

// A child gets only the standard streams: a pipe of ours (a recording's muxer pipe, opened
// without close-on-exec) must end for its reader when we close our end, child or not.
TEST(ProcessStart, ChildDoesNotHoldOurPipes) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t sleeper = platform::StartProcess("/bin/sleep", {"5"});
    ASSERT_GT(sleeper, 0);
    close(fds[1]);
    pollfd reader{fds[0], POLLIN, 0};
    const int ready = poll(&reader, 1, 2000);
    char byte;
    EXPECT_EQ(ready, 1) << "the child holds the pipe's write end";
    if (ready == 1) {
        EXPECT_EQ(read(fds[0], &byte, 1), 0);  // end of file
    }
    close(fds[0]);
    kill(sleeper, SIGKILL);
    int code = 0;
    platform::WaitProcess(sleeper, code, true);
}

}  // namespace
