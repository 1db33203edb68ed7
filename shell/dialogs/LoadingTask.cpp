#include "shell/dialogs/LoadingTask.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "CommonTools/log_helper.h"
#include "platform/loop/LoopApi.h"
#include "shell/dialogs/CLoadingGifWndUI.h"

// Who ended the wait is decided once, under the lock: the worker (Done) or the waiting side
// (Dropped: time-out or the window closed otherwise). The loser's move is a no-op.
struct LoadingTask::State {
    enum class Phase { Running, Done, Dropped };
    std::mutex lock;
    Phase phase = Phase::Running;
    // User-interface thread only: the loading window of this wait while it is open.
    CLoadingGifWndUI* window = nullptr;

    bool Is(Phase p) {
        std::lock_guard<std::mutex> guard(lock);
        return phase == p;
    }
    // Moves Running to `to`; false when the other side was first.
    bool Claim(Phase to) {
        std::lock_guard<std::mutex> guard(lock);
        if (phase != Phase::Running) return false;
        phase = to;
        return true;
    }
};

namespace {

void LogWorkerFailure(const std::string& what) {
    CommonTools::log_helper::instance()->write(CommonTools::LOG_ERROR,
                                               "loading task: worker failed: " + what);
}

}  // namespace

LoadingTask LoadingTask::Start(std::function<void()> work, int delayMs, bool runAfterDrop) {
    auto state = std::make_shared<State>();
    std::thread([state, work = std::move(work), delayMs, runAfterDrop] {
        if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        // A wait that already ended needs no request.
        if (!runAfterDrop && state->Is(State::Phase::Dropped)) return;
        try {
            work();
        } catch (const std::exception& e) {
            LogWorkerFailure(e.what());
        } catch (...) {
            LogWorkerFailure("unknown exception");
        }
        if (!state->Claim(State::Phase::Done)) return;  // too late: the result is dropped
        // The close runs on the window's own thread, for this wait's window only.
        platform::PostToLoop([state] {
            if (state->window) state->window->EndWait();
        });
    }).detach();
    return LoadingTask(state);
}

bool LoadingTask::IsFinished() const { return state_->Is(State::Phase::Done); }

bool LoadingTask::Wait(HWND parent, int timeoutSeconds) {
    State& st = *state_;
    if (st.Is(State::Phase::Running)) {
        CLoadingGifWndUI::Run(
            parent, timeoutSeconds,
            [&st](CLoadingGifWndUI& wnd) {
                st.window = &wnd;
                // The worker may have ended while the window was being made.
                return st.Is(State::Phase::Running);
            },
            [&st] { return st.Claim(State::Phase::Dropped); });
        st.window = nullptr;
    }
    st.Claim(State::Phase::Dropped);
    return st.Is(State::Phase::Done);
}
