#pragma once
// Work that no window waits for (a picture to download): it runs on a detached thread and
// its result reaches `done` on the UI thread, unless the window behind `alive` is gone by
// then. `work` must not touch any window; it computes from what its closure owns.

#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "kit/core/window/WindowLiveness.h"
#include "platform/loop/LoopApi.h"

template <class Result>
void RunInBackground(kit::WindowLiveness alive, std::function<Result()> work,
                     std::function<void(Result&)> done) {
    std::thread([alive, work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<Result>(work());
        platform::PostToLoop([alive, result, done = std::move(done)] {
            if (alive) done(*result);
        });
    }).detach();
}
