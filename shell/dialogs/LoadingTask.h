#pragma once
// One request on a worker thread under the loading window: the worker runs after a short
// delay, the user-interface thread waits in the loading window and adopts the result when
// the worker finished in time. A result that comes after the wait ended is dropped.
//
//   std::vector<AreaInfo> areas;               // the failure value
//   RunUnderLoading<std::vector<AreaInfo>>(GetMainFrameWindow(), kLoadingSeconds,
//       [addr] { std::vector<AreaInfo> v; GetAreas(addr, v); return v; }, areas);

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/loop/WinTypes.h"

// The pause every worker makes before its request.
constexpr int kWorkerDelayMs = 50;
// How long a request under the loading window is waited for before its time-out is told;
// the few longer waits (a live's start, the engine, device lists) name their own.
constexpr int kLoadingSeconds = 5;

class LoadingTask {
public:
    // Starts `work` on a background thread (RunInBackground) after `delayMs`. `work` must not touch any window:
    // it only computes, and whatever it writes must be owned by the closure itself.
    // A wait that ended before the delay passed skips `work`, unless `runAfterDrop` (a request
    // whose late answer the caller still reads, such as a save that may have arrived).
    static LoadingTask Start(std::function<void()> work, int delayMs = kWorkerDelayMs,
                             bool runAfterDrop = false);

    // User-interface thread. Shows the loading window over `parent` until the worker ends or
    // `timeoutSeconds` pass (0: no time-out). A worker that is already done ends the wait
    // at once without a window. True when the worker finished before the wait ended.
    // A time-out is told by the loading window unless the caller tells it (`TimeoutBox`).
    enum class TimeoutBox { Shown, ToldByCaller };
    bool Wait(HWND parent, int timeoutSeconds, TimeoutBox box = TimeoutBox::Shown);
    // User-interface thread, where no window of the program is there to wait in: turns the
    // UI loop without a window until the worker ends, or until the loop is ended from outside
    // (a termination signal ends every modal loop). True when the worker finished first.
    bool WaitInLoop();

    // Any thread: the worker has returned.
    bool IsFinished() const;

    struct State;

private:
    explicit LoadingTask(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// Runs `work` under the loading window and, when it finished in time, moves its result
// into `slot`. Otherwise `slot` keeps the failure value it held. Returns whether it adopted.
template <class Result>
bool RunUnderLoading(HWND parent, int timeoutSeconds, std::function<Result()> work, Result& slot,
                     int delayMs = kWorkerDelayMs,
                     LoadingTask::TimeoutBox timeoutBox = LoadingTask::TimeoutBox::Shown) {
    // Shared by the worker and this frame: a late worker writes into it after we have gone.
    auto box = std::make_shared<std::optional<Result>>();
    LoadingTask task =
        LoadingTask::Start([box, work = std::move(work)] { box->emplace(work()); }, delayMs);
    if (!task.Wait(parent, timeoutSeconds, timeoutBox) || !box->has_value()) return false;
    slot = std::move(**box);
    return true;
}
