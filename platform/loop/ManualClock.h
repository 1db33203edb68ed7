#pragma once
// A clock that only moves when a test advances it. While it is the loop's clock,
// Advance fires every timer that falls due on the way, in time order.

#include <atomic>

#include "platform/loop/Clock.h"

namespace platform {

class ManualClock : public Clock {
public:
    explicit ManualClock(std::int64_t start = 1000000) : now_(start) {}
    std::int64_t NowMs() const override { return now_.load(); }
    bool IsManual() const override { return true; }

    // Runs timers and posted work due up to now + ms (on the loop thread).
    void Advance(std::int64_t ms);
    // Moves the time without running anything.
    void Set(std::int64_t now) { now_.store(now); }

private:
    std::atomic<std::int64_t> now_;
};

}  // namespace platform
