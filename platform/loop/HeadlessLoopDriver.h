#pragma once
// Waits for posted work on a condition variable (tests, programs without a window system).

#include <condition_variable>
#include <mutex>

#include "platform/loop/LoopDriver.h"

namespace platform {

class HeadlessLoopDriver : public LoopDriver {
public:
    bool WaitForWork(std::int64_t timeoutMs) override;
    void WakeUp() override;

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool woken_ = false;
};

}  // namespace platform
