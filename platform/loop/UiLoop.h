#pragma once
// The process's one UI loop: window handles, posted messages and tasks, timers, modal
// loops. The thread that creates the first window owns it; Post is safe from any thread,
// before the loop runs and for windows that are gone (then nothing happens).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/loop/Clock.h"
#include "platform/loop/LoopDriver.h"
#include "platform/loop/WinTypes.h"

namespace platform {

class ManualClock;

using WindowProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

struct WindowDesc {
    std::wstring className;
    std::wstring title;
    HWND parent = 0;     // owner of a top-level window, or parent of a child
    bool child = false;  // child windows are not top-level
};

class UiLoop {
public:
    static UiLoop& Instance();

    // Windows (loop thread).
    HWND CreateWindowHandle(const WindowDesc& desc, WindowProc proc);
    // Sends WM_DESTROY and WM_NCDESTROY, destroys owned and child windows first.
    bool DestroyWindowHandle(HWND hwnd);
    bool IsWindow(HWND hwnd) const;  // any thread
    HWND GetParent(HWND hwnd) const;
    bool IsChildWindow(HWND hwnd) const;
    std::wstring GetClassName(HWND hwnd) const;
    std::wstring GetWindowText(HWND hwnd) const;
    void SetWindowText(HWND hwnd, const std::wstring& title);
    // Null or empty arguments match any window; only top-level windows are searched.
    HWND FindWindow(const wchar_t* className, const wchar_t* title) const;
    std::vector<HWND> TopLevelWindows() const;

    // Messages.
    bool Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);  // any thread
    void Post(std::function<void()> task);                         // any thread
    // Direct call on the loop thread; from another thread it waits for the loop to run it.
    LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Broadcast(UINT msg, WPARAM wParam, LPARAM lParam);  // posts to top-level windows
    UINT RegisterWindowMessage(const std::wstring& name);

    // Timers: WM_TIMER with wParam = id. Setting an existing id restarts it.
    bool SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs);
    bool KillTimer(HWND hwnd, UINT_PTR id);

    // Modal loops. RunModal returns the code given to EndModal (-1 when the window died
    // without one, or at once when the program is ending). While a modal loop runs, only its
    // window and the windows it owns (children, pop-ups) accept input. Each window that loses
    // its input as the loop begins gets WM_ENABLE (FALSE) posted, and WM_ENABLE (TRUE) once the
    // loop is over and the window takes input again.
    int RunModal(HWND hwnd);
    bool EndModal(HWND hwnd, int code);
    bool IsModal(HWND hwnd) const;
    int ModalDepth() const;
    bool AcceptsInput(HWND hwnd) const;
    // Called once as each modal loop begins (tests answer dialogs through it).
    void SetModalHook(std::function<void(HWND)> hook);
    // Called when a modal loop gives up at the idle limit, while its window still stands
    // (tests fail on a dialog that nobody ended).
    void SetModalGiveUpHook(std::function<void(HWND)> hook) { giveUpHook_ = std::move(hook); }

    // Runs the timers that are due and the work queued at the time of the call, once.
    int PumpPending();
    // Loop thread. A window that shows it is busy in a synchronous call (its form disabled,
    // only its close button live) lets its input run inside the call's waits too (the
    // driver's PaintPending), so that the user can still close it.
    void SetInputDuringWaits(bool on) { inputDuringWaits_ = on; }
    bool InputDuringWaits() const { return inputDuringWaits_; }

    void SetClock(std::shared_ptr<Clock> clock);
    Clock& GetClock() const { return *clock_; }
    std::int64_t Now() const { return clock_->NowMs(); }
    void SetDriver(std::shared_ptr<LoopDriver> driver);
    LoopDriver& GetDriver() const { return *driver_; }
    // With a manual clock a modal loop that stays idle this long (real time) gives up with -1.
    void SetIdleLimit(std::int64_t ms) { idleLimitMs_ = ms; }

    bool IsLoopThread() const;
    void AdvanceManualClock(ManualClock& clock, std::int64_t target);

private:
    UiLoop();
    struct Slot {
        std::uint32_t generation = 0;
        bool alive = false;
        std::shared_ptr<WindowProc> proc;
        WindowDesc desc;
    };
    struct Item {
        HWND hwnd = 0;
        UINT msg = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        std::function<void()> task;
    };
    struct Timer {
        UINT period = 1;
        std::int64_t due = 0;
        std::uint64_t order = 0;
    };
    struct Modal {
        HWND hwnd = 0;
        bool ended = false;
        int code = -1;
        std::vector<HWND> blocked;  // windows that took input before this loop began
    };

    bool RunOnce(bool wait);
    int FireDueTimers();
    int RunQueued();
    bool Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    std::shared_ptr<WindowProc> ProcOf(HWND hwnd) const;
    const Slot* SlotOf(HWND hwnd) const;        // table lock held
    bool OwnedBy(HWND hwnd, HWND owner) const;  // table lock held
    std::vector<HWND> WindowsTakingInput() const;
    std::int64_t NextDue() const;
    void ClaimOwner();

    mutable std::mutex tableMutex_;
    std::vector<Slot> slots_;
    std::map<std::wstring, UINT> registered_;

    std::mutex queueMutex_;
    std::deque<Item> queue_;

    std::map<std::pair<HWND, UINT_PTR>, Timer> timers_;
    std::uint64_t timerOrder_ = 0;
    std::vector<std::shared_ptr<Modal>> modals_;
    std::function<void(HWND)> modalHook_;
    std::function<void(HWND)> giveUpHook_;

    std::shared_ptr<Clock> clock_;
    std::shared_ptr<LoopDriver> driver_;
    std::int64_t idleLimitMs_ = 15000;
    bool inputDuringWaits_ = false;
    std::thread::id owner_;
    bool hasOwner_ = false;
};

}  // namespace platform
