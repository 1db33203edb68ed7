#pragma once
// The time source of the UI loop: milliseconds on a monotonic scale.

#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t NowMs() const = 0;
    // A manual clock never moves by itself: the loop must not wait for it.
    virtual bool IsManual() const { return false; }
};

}  // namespace platform
