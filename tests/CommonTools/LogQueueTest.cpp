#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "CommonTools/LogQueue.h"

using CommonTools::LogQueue;
using namespace std::chrono_literals;

namespace {

// A thread of this process that says who it is, so that the test can see it wait.
struct Caller {
    std::atomic<pid_t> tid{0};
    void Begin() { tid = static_cast<pid_t>(syscall(SYS_gettid)); }
    // Waits in the kernel on a lock or a condition (a futex): nothing else in Push sleeps.
    bool Waits() const {
        if (tid == 0) return false;
        std::ifstream call("/proc/self/task/" + std::to_string(tid) + "/syscall");
        long number = -1;
        return (call >> number) && number == SYS_futex;
    }
};

// Real time until `done` or a limit that only ends a hung run.
template <class Pred>
bool WaitUntil(Pred done) {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(LogQueue, The257thPushWaitsForThePop) {
    LogQueue queue;
    for (int i = 0; i < 256; ++i) {
        std::string record = std::to_string(i);
        ASSERT_TRUE(queue.Push(record));
    }
    std::atomic<bool> pushed{false};
    Caller caller;
    std::thread late([&] {
        caller.Begin();
        std::string record = "256";
        queue.Push(record);
        pushed = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return pushed || caller.Waits(); }));
    EXPECT_FALSE(pushed);
    EXPECT_EQ(queue.Size(), 256u);

    std::string record;
    ASSERT_TRUE(queue.Pop(record));
    EXPECT_EQ(record, "0");
    late.join();
    EXPECT_TRUE(pushed);
    for (int i = 1; i <= 256; ++i) {
        ASSERT_TRUE(queue.Pop(record));
        EXPECT_EQ(record, std::to_string(i));
    }
    EXPECT_EQ(queue.Size(), 0u);
}

TEST(LogQueue, CloseDrainsThenLetsLateCallersGo) {
    LogQueue queue(4);
    for (const char* text : {"a", "b"}) {
        std::string record = text;
        ASSERT_TRUE(queue.Push(record));
    }
    queue.Close();
    std::atomic<bool> refused{false}, returned{false};
    std::string lateRecord = "late";
    Caller caller;
    std::thread late([&] {
        caller.Begin();
        refused = !queue.Push(lateRecord);
        returned = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return returned || caller.Waits(); }));
    EXPECT_FALSE(returned);  // still waiting: "a" and "b" are not written yet

    std::string record;
    ASSERT_TRUE(queue.Pop(record));
    EXPECT_EQ(record, "a");
    queue.Done();
    ASSERT_TRUE(queue.Pop(record));
    EXPECT_EQ(record, "b");
    queue.Done();
    EXPECT_FALSE(queue.Pop(record));
    late.join();
    EXPECT_TRUE(refused);
    EXPECT_EQ(lateRecord, "late");  // handed back untouched for the caller to write
}

TEST(LogQueue, WaitIdleCoversTheRecordBeingHandled) {
    LogQueue queue;
    std::string record = "x";
    ASSERT_TRUE(queue.Push(record));
    EXPECT_FALSE(queue.WaitIdle(10ms));
    ASSERT_TRUE(queue.Pop(record));
    EXPECT_FALSE(queue.WaitIdle(10ms));
    queue.Done();
    EXPECT_TRUE(queue.WaitIdle(10ms));
}

}  // namespace
