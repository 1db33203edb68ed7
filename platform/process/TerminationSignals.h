#pragma once
// SIGTERM and SIGINT as requests to end the program the normal way: `onUiThread` runs on the
// UI loop's thread with the signal's number, once per signal received.

#include <functional>

namespace platform {

// Call first in main, before any thread starts: the two signals are blocked in the calling
// thread (and so in every thread started after it) and taken by a watcher thread of their own.
void WatchTerminationSignals(std::function<void(int sig)> onUiThread);

}  // namespace platform
