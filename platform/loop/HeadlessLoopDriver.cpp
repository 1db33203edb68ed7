/*
 * Waits on a flag under a mutex, so a wake that comes before the wait still ends it at once;
 * several wakes before one wait count as one.
 */
#include "platform/loop/HeadlessLoopDriver.h"

#include <chrono>

namespace platform {

bool HeadlessLoopDriver::WaitForWork(std::int64_t timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (timeoutMs < 0)
        cv_.wait(lock, [this] { return woken_; });
    else
        cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return woken_; });
    bool woken = woken_;
    woken_ = false;
    return woken;
}

void HeadlessLoopDriver::WakeUp() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        woken_ = true;
    }
    cv_.notify_one();
}

}  // namespace platform
