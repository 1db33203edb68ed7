#pragma once
// Work that the program must wait for while no window of its own is there to wait in (the
// steps between the login and the main frame): the loading helper's worker (LoadingTask)
// runs it while this thread keeps turning the UI loop, so timers, posted work and painting
// go on.
//
//   Verdict verdict;                           // the value when the wait was ended
//   WaitInLoop<Verdict>([ic] { return JudgeIdentities(ic); }, verdict);

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// UI thread. True when `work` returned; false when the wait was ended from outside first (a
// termination signal ends every modal loop), and then nothing of its result is used.
bool WaitInLoop(std::function<void()> work);

template <class Result>
bool WaitInLoop(std::function<Result()> work, Result& slot) {
    // Shared with the worker: one that outlives an ended wait writes into it after we left.
    auto box = std::make_shared<std::optional<Result>>();
    if (!WaitInLoop([box, work = std::move(work)] { box->emplace(work()); }) ||
        !box->has_value())
        return false;
    slot = std::move(**box);
    return true;
}
