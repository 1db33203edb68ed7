/*
 * Drives a periodic callback from the WM_TIMER messages of a window, and tells the minute of the
 * hour. Start and Stop first make sure of the window, then arm or kill its timer; running_ decides
 * whether a message reaches the callback.
 */
#include "silentauth/SessionTimer.h"

#include <ctime>

#include "platform/loop/UiLoop.h"
#include "platform/loop/WindowMessages.h"

namespace silentauth {

SessionTimer::~SessionTimer() {
    // The thread's session ends with the thread; its window goes with it.
    if (window_ && platform::UiLoop::Instance().IsWindow(window_) &&
        platform::UiLoop::Instance().IsLoopThread())
        platform::UiLoop::Instance().DestroyWindowHandle(window_);
}

void SessionTimer::EnsureWindow() {
    platform::UiLoop& loop = platform::UiLoop::Instance();
    // A window destroyed elsewhere is replaced by a new one, which has no timer until Start sets
    // it.
    if (window_ && loop.IsWindow(window_)) return;
    platform::WindowDesc desc;
    desc.className = L"TimerForm";
    desc.title = L"TimerForm";
    window_ =
        loop.CreateWindowHandle(desc, [this](HWND, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
            // Testing running_ also drops a WM_TIMER that was already queued when Stop ran.
            if (msg == WM_TIMER && wParam == kTimerId && running_ && onTick_) onTick_();
            return 0;
        });
}

void SessionTimer::Start() {
    EnsureWindow();
    running_ = platform::UiLoop::Instance().SetTimer(window_, kTimerId, kIntervalMs);
}

void SessionTimer::Stop() {
    EnsureWindow();
    platform::UiLoop::Instance().KillTimer(window_, kTimerId);
    running_ = false;
}

int CurrentMinuteOfHour() {
    platform::Clock& clock = platform::UiLoop::Instance().GetClock();
    // 3,780,000 ms are 63 minutes, which modulo 60 gives minute 3.
    if (clock.IsManual()) return static_cast<int>((clock.NowMs() / 60000) % 60);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_min;
}

}  // namespace silentauth
