#pragma once
// SIGTERM and SIGINT as requests to end the program the normal way. For each signal the ending
// begins at once (platform/process/ProgramEnding.h), `onReceived` runs on the watcher's own
// thread and `onUiThread` on the UI loop's thread. When the process still runs `overdueMs` after
// the first signal, `onOverdue` runs on a thread of its own: the last resort of an ending that
// got stuck.

#include <functional>

namespace platform {

struct TerminationHandlers {
    std::function<void(int sig)> onReceived;
    std::function<void(int sig)> onUiThread;
    std::function<void()> onOverdue;
    int overdueMs = 0;
};

// Call first in main, before any thread starts: the two signals are blocked in the calling
// thread (and so in every thread started after it) and taken by a watcher thread of their own.
void WatchTerminationSignals(TerminationHandlers handlers);

}  // namespace platform
