/*
 * Advances through the loop when this is its clock, so due timers run; otherwise just adds.
 */
#include "platform/loop/ManualClock.h"

#include "platform/loop/UiLoop.h"

namespace platform {

void ManualClock::Advance(std::int64_t ms) {
    if (ms < 0) ms = 0;
    UiLoop& loop = UiLoop::Instance();
    if (&loop.GetClock() == this)
        loop.AdvanceManualClock(*this, NowMs() + ms);
    else
        now_ += ms;
}

}  // namespace platform
