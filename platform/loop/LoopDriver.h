#pragma once
// How the UI loop waits when it has nothing to do. The headless driver waits on a
// condition variable; a GUI backend waits in its own event loop and wakes on WakeUp.

#include <cstdint>

namespace platform {

class LoopDriver {
public:
    virtual ~LoopDriver() = default;
    // Waits until WakeUp or until timeoutMs passed (-1: no limit). Returns true when woken.
    virtual bool WaitForWork(std::int64_t timeoutMs) = 0;
    // Any thread.
    virtual void WakeUp() = 0;
    // Loop thread, inside a synchronous call that must not freeze the windows: lets them
    // paint what is due while their input is held back for later, unless the loop lets input
    // run during waits (UiLoop::InputDuringWaits). Headless: nothing.
    virtual void PaintPending() {}
};

}  // namespace platform
