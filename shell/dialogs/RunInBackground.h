#pragma once
// Work that no window waits for (a picture to download, a check, a process to end): it runs
// on a background thread and its results reach the UI thread, each one only while the owner
// behind `alive` still exists. `work` must not touch any window; it computes from what its
// closure owns. The threads are counted, so the program can wait for them at its end.
//
//   RunInBackground<bool>(m_PaintManager.Liveness(), [base] { return IsDisplaySwitch(base); },
//                         [this](bool& on) { ShowSwitch(on); });

#include <functional>
#include <memory>
#include <utility>

#include "kit/core/window/WindowLiveness.h"

// Runs `onUiThread` on the UI thread later, in the order handed back, unless `alive` has gone.
using HandBack = std::function<void(kit::WindowLiveness alive, std::function<void()> onUiThread)>;

// The general form: `work` may hand back several results as they come.
void RunInBackground(std::function<void(const HandBack& handBack)> work);

// One result for one owner.
template <class Result>
void RunInBackground(kit::WindowLiveness alive, std::function<Result()> work,
                     std::function<void(Result&)> done) {
    RunInBackground([alive = std::move(alive), work = std::move(work),
                     done = std::move(done)](const HandBack& handBack) {
        auto result = std::make_shared<Result>(work());
        handBack(alive, [result, done] { done(*result); });
    });
}

// Background threads that have not yet returned.
int RunningBackgroundWork();
// UI thread, at the program's end: waits up to `timeoutMs` for every background thread to
// return (their results are dropped). False when some still ran.
bool WaitForBackgroundWork(int timeoutMs);
