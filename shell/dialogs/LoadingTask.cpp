#include "shell/dialogs/LoadingTask.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "CommonTools/log_helper.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "shell/dialogs/CLoadingGifWndUI.h"
#include "shell/dialogs/RunInBackground.h"

// Who ended the wait is decided once, under the lock: the worker (Done) or the waiting side
// (Dropped: time-out or the window closed otherwise). The loser's move is a no-op.
struct LoadingTask::State {
    enum class Phase { Running, Done, Dropped };
    std::mutex lock;
    Phase phase = Phase::Running;
    // User-interface thread only: the loading window of this wait while it is open, or the
    // handle of a wait without a window.
    CLoadingGifWndUI* window = nullptr;
    HWND loopHandle = 0;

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

// The code that ends a wait without a window when its worker has returned.
constexpr int kLoopWorkDone = 1;

void LogWorkerFailure(const std::string& what) {
    CommonTools::log_helper::instance()->write(CommonTools::LOG_ERROR,
                                               "loading task: worker failed: " + what);
}

}  // namespace

LoadingTask LoadingTask::Start(std::function<void()> work, int delayMs, bool runAfterDrop) {
    auto state = std::make_shared<State>();
    RunInBackground([state, work = std::move(work), delayMs, runAfterDrop](const HandBack&) {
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
            if (state->window)
                state->window->EndWait();
            else if (state->loopHandle)
                platform::UiLoop::Instance().EndModal(state->loopHandle, kLoopWorkDone);
        });
    });
    return LoadingTask(state);
}

bool LoadingTask::IsFinished() const { return state_->Is(State::Phase::Done); }

bool LoadingTask::Wait(HWND parent, int timeoutSeconds, TimeoutBox box) {
    State& st = *state_;
    if (st.Is(State::Phase::Running)) {
        CLoadingGifWndUI::Run(
            parent, timeoutSeconds,
            [&st](CLoadingGifWndUI& wnd) {
                st.window = &wnd;
                // The worker may have ended while the window was being made.
                return st.Is(State::Phase::Running);
            },
            [&st, box] { return st.Claim(State::Phase::Dropped) && box == TimeoutBox::Shown; });
        st.window = nullptr;
    }
    st.Claim(State::Phase::Dropped);
    return st.Is(State::Phase::Done);
}

bool LoadingTask::WaitInLoop() {
    State& st = *state_;
    if (st.Is(State::Phase::Running)) {
        platform::UiLoop& loop = platform::UiLoop::Instance();
        // A handle of our own to run the modal loop on: it has no native window and takes no
        // input.
        platform::WindowDesc desc;
        desc.className = L"PelimorWaitInLoop";
        st.loopHandle =
            loop.CreateWindowHandle(desc, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        // The worker may have ended while the handle was being made; its close then finds
        // this handle and ends the loop at once.
        loop.RunModal(st.loopHandle);
        loop.DestroyWindowHandle(st.loopHandle);
        st.loopHandle = 0;
    }
    st.Claim(State::Phase::Dropped);
    return st.Is(State::Phase::Done);
}
