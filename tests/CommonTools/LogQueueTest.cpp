#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "CommonTools/LogQueue.h"

using CommonTools::LogQueue;
using namespace std::chrono_literals;

namespace {

TEST(LogQueue, The257thPushWaitsForThePop) {
    LogQueue queue;
    for (int i = 0; i < 256; ++i) {
        std::string record = std::to_string(i);
        ASSERT_TRUE(queue.Push(record));
    }
    std::atomic<bool> pushed{false};
    std::thread late([&] {
        std::string record = "256";
        queue.Push(record);
        pushed = true;
    });
    std::this_thread::sleep_for(100ms);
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
    std::atomic<bool> refused{false};
    std::string lateRecord = "late";
    std::thread late([&] { refused = !queue.Push(lateRecord); });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(refused);  // still waiting: "a" and "b" are not written yet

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
