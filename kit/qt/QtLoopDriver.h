#pragma once
// Runs the UI loop's waits on Qt's event loop: a wait is a nested QEventLoop that ends on
// WakeUp (a queued invocation, safe from any thread) or on its time-out.

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/loop/LoopDriver.h"

class QEventLoop;

namespace kit::qt {

class QtLoopDriver : public platform::LoopDriver {
public:
    bool WaitForWork(std::int64_t timeoutMs) override;
    void WakeUp() override;
    void PaintPending() override;

private:
    void QuitAll();
    std::atomic<bool> woken_{false};
    std::vector<QEventLoop*> loops_;  // loop thread only
};

}  // namespace kit::qt
