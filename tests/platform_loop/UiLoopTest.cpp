/*
 * Tests the window and message loop on the thread that runs the tests, which acts as the loop
 * thread. Recorder windows collect what is delivered to them, worker threads post or send from
 * outside, and the loop is turned by hand with PumpPending or by RunModal. Timer tests mostly swap
 * in a manual clock, so hours pass at once and in a fixed order. UiLoop is one instance for the
 * whole program: a clock, modal hook or idle limit set by a test has to be put back before the
 * next one.
 */
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/loop/LoopApi.h"
#include "platform/loop/ManualClock.h"
#include "platform/loop/UiLoop.h"
#include "platform/loop/WindowMessages.h"

using platform::UiLoop;

namespace {

// A window that counts what reaches it and remembers the thread it ran on.
struct Recorder {
    HWND hwnd = 0;
    std::vector<UINT> messages;
    std::vector<WPARAM> timers;
    std::vector<WPARAM> enables;  // WM_ENABLE's wParam, in order
    std::thread::id thread;
    // Once set it stays set, so a single message on a second thread is enough to be seen.
    bool otherThread = false;

    explicit Recorder(const wchar_t* cls = L"Rec", const wchar_t* title = L"", HWND parent = 0,
                      bool child = false) {
        // The handler keeps a pointer to this object, so a Recorder has to stay where it was built
        // for as long as its window lives.
        hwnd = UiLoop::Instance().CreateWindowHandle(
            {cls, title, parent, child}, [this](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
                // A default thread id means that no message has come yet; the first one decides
                // which thread the later ones are compared with.
                if (thread != std::thread::id() && thread != std::this_thread::get_id())
                    otherThread = true;
                thread = std::this_thread::get_id();
                if (msg == WM_TIMER) timers.push_back(w);
                if (msg == WM_ENABLE) enables.push_back(w);
                messages.push_back(msg);
                // An unusual answer, so that a sender can tell the handler's result from the 0
                // that a dead window gives.
                return 42;
            });
    }
    // Runs before the members go, so the WM_DESTROY sent from here can still be recorded. The
    // window may already be gone, as when its owner was destroyed first; the stale handle then
    // does nothing.
    ~Recorder() { platform::DestroyWindow(hwnd); }
    int Count(UINT msg) const {
        int n = 0;
        for (UINT m : messages) n += m == msg;
        return n;
    }
};

// Installs a manual clock for one test and puts the real one back.
struct ManualTime {
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    ManualTime() { UiLoop::Instance().SetClock(clock); }
    ~ManualTime() { UiLoop::Instance().SetClock(nullptr); }
};

// Pumps until `done`; the limit only ends a hung run.
void PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < end) {
        platform::PumpPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The thread `tid` of this process sleeps in the kernel (state S): the loop thread waits.
bool Sleeping(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    // The file cannot be read once the thread has ended, which counts as not sleeping.
    if (!std::getline(stat, line)) return false;
    // The line reads like "12 (name) S 1", and the name may itself hold spaces and parentheses.
    // The state is therefore found from the last closing one, two characters further on.
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S';
}

}  // namespace

TEST(UiLoop, PostsFromEightThreadsAllArriveOnTheLoopThread) {
    Recorder rec;
    std::atomic<int> tasks{0};
    // Not atomic: only tasks on the loop thread write it, and the test reads it on that same
    // thread.
    std::thread::id taskThread;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                platform::PostMessage(rec.hwnd, WM_USER + 1, i, 0);
                platform::PostToLoop([&] {
                    taskThread = std::this_thread::get_id();
                    ++tasks;
                });
            }
        });
    // Nothing is pumped until all eight threads are done, so a post must queue and return. If it
    // waited for the loop, this join would never end. The queue then holds 8 times 500 messages
    // and as many tasks.
    for (auto& t : threads) t.join();
    PumpUntil([&] { return rec.Count(WM_USER + 1) == 4000 && tasks == 4000; });
    EXPECT_EQ(rec.Count(WM_USER + 1), 4000);
    EXPECT_EQ(tasks.load(), 4000);
    EXPECT_FALSE(rec.otherThread);
    EXPECT_EQ(rec.thread, std::this_thread::get_id());
    EXPECT_EQ(taskThread, std::this_thread::get_id());
}

TEST(UiLoop, PostToADestroyedWindowIsDropped) {
    auto first = std::make_unique<Recorder>();
    HWND stale = first->hwnd;
    EXPECT_TRUE(platform::PostMessage(stale, WM_USER, 0, 0));  // queued, then the window dies
    first.reset();
    Recorder second;  // may take the same slot with a new generation
    EXPECT_NE(second.hwnd, stale);
    EXPECT_FALSE(platform::PostMessage(stale, WM_USER, 0, 0));
    EXPECT_FALSE(platform::IsWindow(stale));
    // The message queued for the old window comes up now and has to be dropped, even if second
    // sits in the same slot.
    platform::PumpPending();
    EXPECT_EQ(second.Count(WM_USER), 0);
    EXPECT_EQ(platform::SendMessage(stale, WM_USER, 0, 0), 0);
}

TEST(UiLoop, PostBeforeTheLoopRunsWaitsForThePump) {
    std::atomic<bool> ran{false};
    std::thread([&] { platform::PostToLoop([&] { ran = true; }); }).join();
    // The posting thread has already ended, so a task that ran on it would show here.
    EXPECT_FALSE(ran);
    platform::PumpPending();
    EXPECT_TRUE(ran);
}

TEST(UiLoop, ManualClockFiresA180SecondTimerOnAdvance) {
    ManualTime time;
    Recorder rec;
    platform::SetTimer(rec.hwnd, 1001, 180000);
    // Advance delivers the timers that fall due itself, which is why the checks follow without a
    // pump. One millisecond short of the period nothing may fire.
    time.clock->Advance(179999);
    EXPECT_EQ(rec.timers.size(), 0u);
    time.clock->Advance(1);
    ASSERT_EQ(rec.timers.size(), 1u);
    EXPECT_EQ(rec.timers[0], 1001u);
    // Two more periods, ending at 360000 and 540000, bring the total to three.
    time.clock->Advance(360000);
    EXPECT_EQ(rec.timers.size(), 3u);
    platform::KillTimer(rec.hwnd, 1001);
    // Long enough for three more ticks if the timer were still alive.
    time.clock->Advance(600000);
    EXPECT_EQ(rec.timers.size(), 3u);
}

TEST(UiLoop, AdvanceFiresTimersInTimeOrder) {
    ManualTime time;
    Recorder rec;
    platform::SetTimer(rec.hwnd, 3, 300);
    platform::SetTimer(rec.hwnd, 1, 100);
    platform::SetTimer(rec.hwnd, 2, 250);
    // The clock stops at each due time on the way: timer 1 at 100 and 200, timer 2 at 250, then
    // timers 3 and 1 at 300. Going straight to 300 would lose this order and the repeats.
    time.clock->Advance(300);
    // At 300 both 1 and 3 are due: the one set first fires first.
    EXPECT_EQ(rec.timers, (std::vector<WPARAM>{1, 1, 2, 3, 1}));
}

TEST(UiLoop, TimersFireInsideANestedModalLoop) {
    ManualTime time;
    Recorder frame(L"Frame");
    Recorder dialog(L"Dialog", L"", frame.hwnd);
    platform::SetTimer(frame.hwnd, 1002, 5000);
    // RunModal calls the hook with its window, which lets a test act while the modal loop is
    // running. The hook refers to locals, so it has to be cleared before they go out of scope.
    UiLoop::Instance().SetModalHook([&](HWND modal) {
        EXPECT_EQ(modal, dialog.hwnd);
        // Three periods of 5000 pass while the dialog is modal, and the ticks go to the frame
        // although it takes no input then.
        time.clock->Advance(15000);
        UiLoop::Instance().EndModal(dialog.hwnd, 7);
    });
    int code = UiLoop::Instance().RunModal(dialog.hwnd);
    UiLoop::Instance().SetModalHook(nullptr);
    EXPECT_EQ(code, 7);
    EXPECT_EQ(frame.timers.size(), 3u);
}

TEST(UiLoop, RealClockTimerEndsAModalLoop) {
    Recorder dialog;
    int ticks = 0;
    HWND h = UiLoop::Instance().CreateWindowHandle(
        {L"Ticker", L""}, [&](HWND self, UINT msg, WPARAM, LPARAM) -> LRESULT {
            // The message is tested first, so only timer ticks are counted. The third one ends the
            // loop, and no fourth may be delivered before RunModal returns.
            if (msg == WM_TIMER && ++ticks == 3) UiLoop::Instance().EndModal(dialog.hwnd, 1);
            return 0;
        });
    platform::SetTimer(h, 5, 5);
    EXPECT_EQ(UiLoop::Instance().RunModal(dialog.hwnd), 1);
    EXPECT_EQ(ticks, 3);
    // No Recorder owns this window. Left alive, its timer would go on calling a handler that
    // refers to dead locals.
    platform::DestroyWindow(h);
}

TEST(UiLoop, ModalCloseFromAWorkerAndDestroyedModalWindow) {
    Recorder dialog;
    // The kernel's thread id is what names the folders in /proc/self/task; std::thread::id does
    // not give it.
    const pid_t loopThread = static_cast<pid_t>(syscall(SYS_gettid));
    std::thread worker([&] {
        // The close comes while the modal loop waits (a close sent before it began would be
        // posted and taken by its first turn).
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!Sleeping(loopThread) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        UiLoop::Instance().EndModal(dialog.hwnd, 2);
        UiLoop::Instance().EndModal(dialog.hwnd, 3);  // the second close is harmless
    });
    EXPECT_EQ(UiLoop::Instance().RunModal(dialog.hwnd), 2);
    worker.join();
    // Takes whatever the late second close may have left in the queue before the next modal loop
    // starts.
    platform::PumpPending();

    auto gone = std::make_unique<Recorder>();
    HWND h = gone->hwnd;
    // The task waits in the queue until RunModal turns the loop, so the window dies under its own
    // modal loop. The result is then -1 and not a code given by EndModal.
    platform::PostToLoop([&] { gone.reset(); });
    EXPECT_EQ(UiLoop::Instance().RunModal(h), -1);
}

TEST(UiLoop, OnlyTheModalWindowAndWhatItOwnsTakeInput) {
    Recorder frame(L"Frame");
    Recorder page(L"Page", L"", frame.hwnd, true);
    Recorder dialog(L"Dialog", L"", frame.hwnd);
    // Owned by the dialog and through it by the frame. It keeps its input because the nearest
    // owner is the modal window, while page, a child of the frame, loses it.
    Recorder popup(L"Menu", L"", dialog.hwnd);
    EXPECT_TRUE(UiLoop::Instance().AcceptsInput(frame.hwnd));
    bool checked = false;
    UiLoop::Instance().SetModalHook([&](HWND) {
        auto& loop = UiLoop::Instance();
        EXPECT_FALSE(loop.AcceptsInput(frame.hwnd));
        EXPECT_FALSE(loop.AcceptsInput(page.hwnd));
        EXPECT_TRUE(loop.AcceptsInput(dialog.hwnd));
        EXPECT_TRUE(loop.AcceptsInput(popup.hwnd));
        checked = true;
        loop.EndModal(dialog.hwnd, 1);
    });
    UiLoop::Instance().RunModal(dialog.hwnd);
    UiLoop::Instance().SetModalHook(nullptr);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(UiLoop::Instance().AcceptsInput(page.hwnd));
    // Told as the loop began and as it ended; the modal window and what it owns are not.
    platform::PumpPending();
    // WM_ENABLE carries FALSE when a window is switched off and TRUE when it is switched on again.
    // Exactly one of each, in this order, shows that nothing was told twice.
    const std::vector<WPARAM> offThenOn = {FALSE, TRUE};
    EXPECT_EQ(frame.enables, offThenOn);
    EXPECT_EQ(page.enables, offThenOn);
    EXPECT_TRUE(dialog.enables.empty());
    EXPECT_TRUE(popup.enables.empty());
}

TEST(UiLoop, OuterModalEndedFromInsideTheInnerOne) {
    Recorder outer, inner;
    int depth = 0;
    UiLoop::Instance().SetModalHook([&](HWND h) {
        if (h == outer.hwnd) {
            // Posted and not done in the hook, so that it runs as a task inside the outer loop,
            // where the depth is 1. It ends the outer loop first and then starts the inner one on
            // top. The inner loop must still run and return its own 6, and the 5 must wait until
            // the outer RunModal gets control back.
            platform::PostToLoop([&] {
                depth = UiLoop::Instance().ModalDepth();
                UiLoop::Instance().EndModal(outer.hwnd, 5);
                EXPECT_EQ(UiLoop::Instance().RunModal(inner.hwnd), 6);
            });
        } else {
            UiLoop::Instance().EndModal(inner.hwnd, 6);
        }
    });
    EXPECT_EQ(UiLoop::Instance().RunModal(outer.hwnd), 5);
    UiLoop::Instance().SetModalHook(nullptr);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(UiLoop::Instance().ModalDepth(), 0);
}

TEST(UiLoop, SendMessageFromAWorkerRunsOnTheLoopThread) {
    Recorder rec;
    LRESULT result = 0;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // Blocks the worker until the loop thread has handled the message, so the test has to pump
        // before it joins; the other way round both would wait for ever. The result is written
        // before done is set and read only after the join.
        result = platform::SendMessage(rec.hwnd, WM_USER + 9, 0, 0);
        done = true;
    });
    PumpUntil([&] { return done.load(); });
    worker.join();
    EXPECT_EQ(result, 42);
    EXPECT_EQ(rec.thread, std::this_thread::get_id());
}

TEST(UiLoop, RegisteredMessagesFindWindowAndBroadcast) {
    UINT a = platform::RegisterWindowMessage(L"LoginSuccess");
    UINT b = platform::RegisterWindowMessage(L"TokenExpired");
    // Registered messages start at 0xC000, above the WM_USER range that windows use for
    // themselves.
    EXPECT_GE(a, 0xC000u);
    EXPECT_NE(a, b);
    EXPECT_EQ(platform::RegisterWindowMessage(L"LoginSuccess"), a);

    Recorder frame(L"CMainFrameWnd", L"Pelimor");
    Recorder other(L"LoginWnd", L"登录Pelimor");
    // Same class and title as the frame, but a child: neither the search nor the broadcast may
    // pick it.
    Recorder child(L"CMainFrameWnd", L"Pelimor", frame.hwnd, true);
    EXPECT_EQ(platform::FindWindow(L"CMainFrameWnd", L"Pelimor"), frame.hwnd);
    // A null class matches windows of every class, leaving the title to decide.
    EXPECT_EQ(platform::FindWindow(nullptr, L"登录Pelimor"), other.hwnd);
    EXPECT_EQ(platform::FindWindow(L"CMainFrameWnd", L"Other"), 0u);

    platform::BroadcastMessage(a, 1, 2);
    platform::PumpPending();
    EXPECT_EQ(frame.Count(a), 1);
    EXPECT_EQ(other.Count(a), 1);
    EXPECT_EQ(child.Count(a), 0);
}

TEST(UiLoop, DestroyingAWindowDestroysWhatItOwnsAndItsTimers) {
    ManualTime time;
    auto frame = std::make_unique<Recorder>(L"Frame");
    Recorder page(L"Page", L"", frame->hwnd, true);
    HWND pageHandle = page.hwnd;
    platform::SetTimer(pageHandle, 1, 10);
    platform::DestroyWindow(frame->hwnd);
    EXPECT_FALSE(platform::IsWindow(pageHandle));
    EXPECT_EQ(page.Count(WM_DESTROY), 1);
    // Ten periods of the page's timer, none of which may be delivered to the destroyed window.
    time.clock->Advance(100);
    EXPECT_EQ(page.timers.size(), 0u);
}

TEST(UiLoop, PumpPendingRunsOnlyWhatWasQueuedBeforeIt) {
    int first = 0, second = 0;
    platform::PostToLoop([&] {
        ++first;
        platform::PostToLoop([&] { ++second; });
    });
    // The count is exact only if earlier tests left the queue empty. The task posted from inside
    // waits for the next pump, so work that keeps posting itself cannot hold a pump for ever.
    EXPECT_EQ(platform::PumpPending(), 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    platform::PumpPending();
    EXPECT_EQ(second, 1);
}

TEST(UiLoop, AnIdleModalLoopOnAManualClockGivesUpInsteadOfHanging) {
    ManualTime time;
    UiLoop::Instance().SetIdleLimit(50);
    Recorder dialog;
    // With a manual clock that nobody advances, no timer can ever end the loop. The idle limit
    // does, with the same -1 as for a destroyed window.
    EXPECT_EQ(UiLoop::Instance().RunModal(dialog.hwnd), -1);
    // The limit belongs to the shared loop, so the short one must not stay for later tests.
    UiLoop::Instance().SetIdleLimit(15000);
}
