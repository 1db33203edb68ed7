#pragma once
// The monotonic system clock.

#include "platform/loop/Clock.h"

namespace platform {

class RealClock : public Clock {
public:
    std::int64_t NowMs() const override;
};

}  // namespace platform
