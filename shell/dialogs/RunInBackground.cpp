/*
 * Runs each job on a detached thread and posts its results to the UI loop. Detached threads cannot
 * be joined, so a shared count under one lock stands for them: RunInBackground raises it, each
 * thread lowers it at its end, and WaitForBackgroundWork sleeps until it is zero or the time is
 * up.
 */
#include "shell/dialogs/RunInBackground.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "CommonTools/log_helper.h"
#include "platform/loop/LoopApi.h"

namespace {

struct Running {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
};

// Never destroyed: a thread that outlives the program's wait still counts itself out.
Running& Workers() {
    static Running* running = new Running;
    return *running;
}

void LogWorkerFailure(const std::string& what) {
    CommonTools::log_helper::instance()->write(CommonTools::LOG_ERROR,
                                               "background work failed: " + what);
}

}  // namespace

void RunInBackground(std::function<void(const HandBack& handBack)> work) {
    Running& running = Workers();
    {
        std::lock_guard<std::mutex> guard(running.lock);
        // Counted before the thread starts; otherwise a wait begun right after this call could see
        // zero and miss the job.
        ++running.count;
    }
    std::thread([&running, work = std::move(work)] {
        const HandBack handBack = [](kit::WindowLiveness alive, std::function<void()> onUiThread) {
            platform::PostToLoop([alive = std::move(alive), onUiThread = std::move(onUiThread)] {
                // Tested when the closure runs on the UI thread, since the owner may go after the
                // result was handed back.
                if (alive) onUiThread();
            });
        };
        // An exception that left the thread's function would terminate the program. Caught here,
        // it also lets the count below go down.
        try {
            work(handBack);
        } catch (const std::exception& e) {
            LogWorkerFailure(e.what());
        } catch (...) {
            LogWorkerFailure("unknown exception");
        }
        std::lock_guard<std::mutex> guard(running.lock);
        --running.count;
        running.ended.notify_all();
    }).detach();
}

int RunningBackgroundWork() {
    Running& running = Workers();
    std::lock_guard<std::mutex> guard(running.lock);
    return running.count;
}

bool WaitForBackgroundWork(int timeoutMs) {
    Running& running = Workers();
    std::unique_lock<std::mutex> guard(running.lock);
    // The predicate is tested before sleeping and after each wake-up, so a count already at zero
    // returns true at once.
    return running.ended.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                  [&running] { return running.count == 0; });
}
