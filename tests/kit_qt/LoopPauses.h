#pragma once
// The longest pauses of the UI loop, and how much of each the program made itself: a timer
// that can only fire when the loop runs notes how late each of its shots came. A pause is the
// UI thread's time on a CPU, ready to run without one, and asleep. The second is the
// machine's; so is as much of the sleep as the X server, which the thread waits for when it
// paints, itself stood without a CPU. What the UI thread computed always counts, and so does
// any other sleep, such as a request on the UI thread. (Our other threads are not counted in:
// under load one of them always stands in the queue, and would explain away a stall of our
// own.) Where the kernel gives no run-queue times, pauses are judged raw.

#include <QElapsedTimer>
#include <QTimer>
#include <string>

#include "tests/fixtures/SchedTimes.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KITQT_UNDER_SANITIZERS 1
#endif
#endif
#ifndef KITQT_UNDER_SANITIZERS
#define KITQT_UNDER_SANITIZERS 0
#endif

namespace kitqt_test {

// Under the sanitizers the same work takes several times as long: bounds on pauses widen.
constexpr bool kUnderSanitizers = KITQT_UNDER_SANITIZERS;

class LoopPauses {
public:
    LoopPauses();
    void Start();
    // The longest pause the program made itself.
    qint64 Stop();
    qint64 Raw() const { return raw_; }
    // The longest the UI thread computed in one pause.
    qint64 Cpu() const { return cpu_; }

private:
    using SchedTimes = fixtures::SchedTimes;
    void Read(SchedTimes& self, SchedTimes& server) const;
    void Tick();
    QTimer timer_;
    QElapsedTimer clock_;
    std::string self_, server_;
    SchedTimes lastSelf_, lastServer_;
    qint64 last_ = 0, raw_ = 0, own_ = 0, cpu_ = 0;
};

}  // namespace kitqt_test
