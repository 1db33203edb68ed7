#pragma once
// The one-minute token timer of a login session: a timer of a hidden window "TimerForm"
// on the thread's UI loop. The window is made on the first start or stop and lives as long
// as the thread's session.

#include <functional>

#include "platform/loop/WinTypes.h"

namespace silentauth {

class SessionTimer {
public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kIntervalMs = 60000;

    explicit SessionTimer(std::function<void()> onTick) : onTick_(std::move(onTick)) {}
    ~SessionTimer();
    SessionTimer(const SessionTimer&) = delete;
    SessionTimer& operator=(const SessionTimer&) = delete;

    void Start();
    void Stop();
    bool Running() const { return running_; }

private:
    void EnsureWindow();

    std::function<void()> onTick_;
    HWND window_ = 0;
    bool running_ = false;
};

// The minute of the hour of the local time. On a manual loop clock (tests) the clock's
// milliseconds stand for the time of day, so a test can place a tick at minute 3.
int CurrentMinuteOfHour();

}  // namespace silentauth
