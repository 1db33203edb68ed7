// The loading window and the worker under it: time-outs, early and late workers, the race
// of both ends, and waits nested in each other's modal loops.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "DialogFixture.h"
#include "LoadingWindows.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "shell/dialogs/CLoadingGifWndUI.h"
#include "shell/dialogs/LoadingTask.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/dialogs/ServerAnswer.h"
#include "shell/dialogs/WaitInLoop.h"
#include "shell/frame/ShellGlobals.h"

namespace {

// A gate a worker waits at until the test opens it.
class Gate {
public:
    void Open() {
        std::lock_guard<std::mutex> lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    void Pass() {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Only ends a hung run: a passing case never waits this long, however busy the machine.
constexpr int kHungMs = 60000;

// Real time: a worker thread is really running.
template <class Pred>
bool WaitUntil(Pred done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHungMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Real time: every worker has returned, so whatever it was to post is in the loop's queue.
bool WorkersReturned() { return WaitForBackgroundWork(kHungMs); }

const std::wstring kTimeoutText = L"与服务器连接异常，请检查网络！";

}  // namespace

class LoadingTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        // The cases count the workers: none of an earlier case may still be on its way out.
        ASSERT_TRUE(WorkersReturned());
        frame_ = MakeFrame(RECT{0, 0, 1280, 800});
        SetMainFrameWindow(frame_);
        g_bFirstLoad = false;
    }
    void TearDown() override {
        g_bFirstLoad = true;
        SetMainFrameWindow(0);
        DialogFixture::TearDown();
    }
    // The time-out message: records its text and confirms it.
    void ExpectTimeoutMessage() {
        AnswerNextModal([this](HWND box) {
            ASSERT_EQ(ClassOf(box), L"MyMessageBoxWnd");
            messages_.push_back(Control(box, L"content")->GetText());
            Click(L"btnOk");
        });
    }
    HWND frame_ = 0;
    std::vector<std::wstring> messages_;
};

TEST_F(LoadingTest, TimeoutTellsTheUserUnlessFirstLoad) {
    for (bool firstLoad : {false, true}) {
        SCOPED_TRACE(firstLoad ? "first load" : "later");
        g_bFirstLoad = firstLoad;
        messages_.clear();
        bool openAtEnd = false, openAfter = true;
        std::wstring cls;
        AnswerNextModal([&](HWND wnd) {
            cls = ClassOf(wnd);
            EXPECT_NE(LoadingWindowOf(wnd), nullptr);
            Advance(4999);
            openAtEnd = platform::UiLoop::Instance().IsModal(wnd);
            if (!firstLoad) ExpectTimeoutMessage();
            Advance(1);
            openAfter = platform::UiLoop::Instance().IsModal(wnd);
        });
        ShowLoadingWindow(frame_, 5);
        EXPECT_EQ(cls, L"LoadingGifWndUI");
        EXPECT_TRUE(openAtEnd);
        EXPECT_FALSE(openAfter);
        EXPECT_TRUE(WaitingLoadingWindows().empty());
        if (firstLoad)
            EXPECT_TRUE(messages_.empty());
        else
            EXPECT_EQ(messages_, std::vector<std::wstring>{kTimeoutText});
    }
}

TEST_F(LoadingTest, ZeroSecondsWaitsUntilClosed) {
    bool openLater = false;
    AnswerNextModal([&](HWND wnd) {
        Advance(10 * 60 * 1000);
        openLater = platform::UiLoop::Instance().IsModal(wnd);
        // How a window handler ends the wait it started (an answer that arrived).
        LoadingWindowOf(wnd)->Close(2);
    });
    ExpectNoMoreModals();
    ShowLoadingWindow(frame_, 0);
    EXPECT_TRUE(openLater);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(LoadingTest, SkinWithoutAnimationHasNoTimeout) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/loading_skin_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path dir = pattern;
    std::ofstream(dir / "LoadingGifWnd.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Window size=\"120,120\"><VerticalLayout /></Window>\n";
    std::ofstream(dir / "MyMessageBox.xml")
        << std::ifstream(fs::path(getenv("PELIMOR_SOURCE_DIR")) / "skin/MyMessageBox.xml").rdbuf();
    std::wstring previous = kit::CPaintManagerUI::GetResourcePath();
    kit::CPaintManagerUI::SetResourcePath(dir.wstring() + L"/");
    bool openLater = false;
    AnswerNextModal([&](HWND wnd) {
        Advance(60 * 1000);
        openLater = platform::UiLoop::Instance().IsModal(wnd);
        LoadingWindowOf(wnd)->EndWait();
    });
    ShowLoadingWindow(frame_, 1);
    kit::CPaintManagerUI::SetResourcePath(previous);
    fs::remove_all(dir);
    EXPECT_TRUE(openLater);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(LoadingTest, WorkerDoneBeforeTheWindowEndsTheWaitAtOnce) {
    std::atomic<int> slot{-1};
    LoadingTask task = LoadingTask::Start([&] { slot = 7; }, 0);
    ASSERT_TRUE(WaitUntil([&] { return task.IsFinished(); }));
    std::int64_t before = driver_->Clock().NowMs();
    ExpectNoMoreModals();  // no window, no time-out message
    EXPECT_TRUE(task.Wait(frame_, 5));
    EXPECT_EQ(slot, 7);
    EXPECT_EQ(driver_->Clock().NowMs(), before);
    EXPECT_TRUE(WaitingLoadingWindows().empty());
    platform::PumpPending();  // the worker's close request finds nothing to close
}

TEST_F(LoadingTest, WorkerInTimeHandsItsResultBack) {
    Gate gate;
    std::vector<int> slot;  // the failure value: empty
    CLoadingGifWndUI* shown = nullptr;
    AnswerNextModal([&](HWND wnd) {
        shown = LoadingWindowOf(wnd);
        gate.Open();
    });
    bool adopted = RunUnderLoading<std::vector<int>>(
        frame_, 5,
        [&] {
            gate.Pass();
            return std::vector<int>{1, 2, 3};
        },
        slot);
    EXPECT_TRUE(adopted);
    EXPECT_NE(shown, nullptr);
    EXPECT_EQ(slot, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(WaitingLoadingWindows().empty());
}

TEST_F(LoadingTest, LateResultIsDropped) {
    auto gate = std::make_shared<Gate>();
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto returned = std::make_shared<std::atomic<bool>>(false);
    int slot = -1;
    AnswerNextModal([&](HWND) {
        // The request is under way when the time-out passes.
        ASSERT_TRUE(WaitUntil([&] { return started->load(); }));
        ExpectTimeoutMessage();
        Advance(5000);
    });
    bool adopted = RunUnderLoading<int>(
        frame_, 5,
        [gate, started, returned] {
            started->store(true);
            gate->Pass();
            returned->store(true);
            return 42;
        },
        slot);
    EXPECT_FALSE(adopted);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(messages_, std::vector<std::wstring>{kTimeoutText});
    EXPECT_TRUE(WaitingLoadingWindows().empty());

    ExpectNoMoreModals();
    gate->Open();
    ASSERT_TRUE(WorkersReturned());
    platform::PumpPending();
    EXPECT_TRUE(returned->load());
    EXPECT_EQ(slot, -1);
}

// A request whose own client gave up came back in time; only a wait that ran out is late.
TEST_F(LoadingTest, FetchSaysWhetherTheWaitRanOut) {
    Gate gate;
    std::vector<int> slot{7};
    AnswerNextModal([&](HWND) { gate.Open(); });
    ServerAnswer got = FetchUnderLoading<std::vector<int>>(
        frame_, kLoadingSeconds,
        [&](std::vector<int>& out) {
            gate.Pass();
            out = {1};
            RecordExchange(3, 0, "");  // HttpHelper's own time-out
            return false;
        },
        slot);
    EXPECT_FALSE(got.ok);
    EXPECT_FALSE(got.late);
    EXPECT_EQ(got.failure.failure, RequestFailure::TimedOut);
    EXPECT_EQ(slot, std::vector<int>{7});
    EXPECT_TRUE(messages_.empty());

    // The caller tells a wait's time-out unless it leaves it to the loading window.
    std::vector<std::shared_ptr<Gate>> lateOnes;
    for (LoadingTask::TimeoutBox box :
         {LoadingTask::TimeoutBox::ToldByCaller, LoadingTask::TimeoutBox::Shown}) {
        const bool shown = box == LoadingTask::TimeoutBox::Shown;
        SCOPED_TRACE(shown ? "box shown" : "told by caller");
        messages_.clear();
        auto late = lateOnes.emplace_back(std::make_shared<Gate>());
        auto started = std::make_shared<std::atomic<bool>>(false);
        AnswerNextModal([&](HWND) {
            ASSERT_TRUE(WaitUntil([&] { return started->load(); }));
            if (shown) ExpectTimeoutMessage();
            Advance(kLoadingSeconds * 1000);
        });
        got = FetchUnderLoading<std::vector<int>>(
            frame_, kLoadingSeconds,
            [late, started](std::vector<int>& out) {
                started->store(true);
                late->Pass();
                out = {2};
                return true;
            },
            slot, kWorkerDelayMs, box);
        EXPECT_FALSE(got.ok);
        EXPECT_TRUE(got.late);
        EXPECT_EQ(got.failure.failure, RequestFailure::TimedOut);
        if (shown)
            EXPECT_EQ(messages_, std::vector<std::wstring>{kTimeoutText});
        else
            EXPECT_TRUE(messages_.empty());
    }

    ExpectNoMoreModals();
    for (auto& late : lateOnes) late->Open();
    ASSERT_TRUE(WorkersReturned());
    platform::PumpPending();
    EXPECT_EQ(slot, std::vector<int>{7});
}

TEST_F(LoadingTest, WorkerCloseAndTimeoutAtOnceAreHarmless) {
    Gate gate;
    int slot = 0;
    std::unique_ptr<LoadingTask> task;
    task = std::make_unique<LoadingTask>(LoadingTask::Start(
        [&] {
            gate.Pass();
            slot = 5;
        },
        0));
    AnswerNextModal([&](HWND) {
        gate.Open();
        // The worker's close request is queued; the time-out falls due before it runs.
        ASSERT_TRUE(WaitUntil([&] { return task->IsFinished(); }));
        Advance(5000);
    });
    ExpectNoMoreModals();
    EXPECT_TRUE(task->Wait(frame_, 5));
    EXPECT_EQ(slot, 5);
    EXPECT_TRUE(messages_.empty());
    Advance(5000);
    platform::PumpPending();
}

TEST_F(LoadingTest, WorkerThatThrowsEndsTheWaitWithoutResult) {
    int slot = -1;
    bool adopted = RunUnderLoading<int>(
        frame_, 5, []() -> int { throw std::runtime_error("reply unreadable"); }, slot, 0);
    EXPECT_FALSE(adopted);
    EXPECT_EQ(slot, -1);
    EXPECT_TRUE(messages_.empty());
}

// Outer wait A, and inside its modal loop (a page timer) wait B.
TEST_F(LoadingTest, NestedWaitsEachEndTheirOwn) {
    enum Order { OuterFirst, InnerFirst, InnerTimesOut };
    for (Order order : {OuterFirst, InnerFirst, InnerTimesOut}) {
        SCOPED_TRACE(order);
        ASSERT_TRUE(WorkersReturned());  // the workers are counted below
        messages_.clear();
        Gate gateA, gateB;
        std::atomic<bool> doneA{false};
        int slotA = 0, slotB = 0;
        bool adoptedB = false;
        CLoadingGifWndUI *wndA = nullptr, *wndB = nullptr;
        std::vector<CLoadingGifWndUI*> afterB;  // still waiting once B has ended
        bool aOpenAfterB = false;
        HWND hA = 0;

        AnswerNextModal([&](HWND a) {
            hA = a;
            wndA = LoadingWindowOf(a);
            AnswerNextModal([&](HWND b) {
                wndB = LoadingWindowOf(b);
                if (order == OuterFirst) {
                    gateA.Open();
                    // A's worker has returned (its close is queued); B's waits at its gate.
                    ASSERT_TRUE(WaitUntil([&] { return RunningBackgroundWork() == 1; }));
                    ASSERT_TRUE(doneA.load());
                    platform::PumpPending();  // A's close runs while B still waits
                    EXPECT_EQ(WaitingLoadingWindows(), std::vector<CLoadingGifWndUI*>{wndB});
                    EXPECT_TRUE(platform::UiLoop::Instance().IsModal(b));
                    gateB.Open();
                } else if (order == InnerFirst) {
                    gateB.Open();
                } else {
                    ExpectTimeoutMessage();
                    Advance(5000);
                }
            });
            adoptedB = RunUnderLoading<int>(
                frame_, 5,
                [&] {
                    gateB.Pass();
                    return 2;
                },
                slotB, 0);
            afterB = WaitingLoadingWindows();
            aOpenAfterB = platform::UiLoop::Instance().IsModal(a);
            gateA.Open();
        });
        bool adoptedA = RunUnderLoading<int>(
            frame_, 30,
            [&] {
                gateA.Pass();
                doneA = true;
                return 1;
            },
            slotA, 0);
        gateB.Open();  // let a timed-out inner worker go

        EXPECT_TRUE(adoptedA);
        EXPECT_EQ(slotA, 1);
        ASSERT_NE(wndA, nullptr);
        ASSERT_NE(wndB, nullptr);
        EXPECT_NE(wndA, wndB);
        if (order == InnerTimesOut) {
            EXPECT_FALSE(adoptedB);
            EXPECT_EQ(slotB, 0);
            EXPECT_EQ(messages_, std::vector<std::wstring>{kTimeoutText});
        } else {
            EXPECT_TRUE(adoptedB);
            EXPECT_EQ(slotB, 2);
            EXPECT_TRUE(messages_.empty());
        }
        // The inner wait never closes or clears the outer one.
        if (order == OuterFirst) {
            EXPECT_TRUE(afterB.empty());
            EXPECT_FALSE(aOpenAfterB);
        } else {
            EXPECT_EQ(afterB, std::vector<CLoadingGifWndUI*>{wndA});
            EXPECT_TRUE(aOpenAfterB);
        }
        EXPECT_TRUE(WaitingLoadingWindows().empty());
    }
}

// The worker comes back while the user reads the time-out message: the wait has ended.
TEST_F(LoadingTest, WorkerEndingDuringTimeoutMessageIsDropped) {
    auto gate = std::make_shared<Gate>();
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto returned = std::make_shared<std::atomic<bool>>(false);
    int slot = -1;
    AnswerNextModal([&](HWND) {
        ASSERT_TRUE(WaitUntil([&] { return started->load(); }));
        Advance(5000);
    });
    AnswerNextModal([&](HWND box) {
        EXPECT_EQ(Control(box, L"content")->GetText(), kTimeoutText);
        gate->Open();
        ASSERT_TRUE(WorkersReturned());
        ASSERT_TRUE(returned->load());
        driver_->Pump();
        EXPECT_TRUE(platform::UiLoop::Instance().IsModal(box));
        Click(L"btnOk");
    });
    ExpectNoMoreModals();
    bool adopted = RunUnderLoading<int>(
        frame_, 5,
        [gate, started, returned] {
            started->store(true);
            gate->Pass();
            returned->store(true);
            return 42;
        },
        slot, 0);
    EXPECT_FALSE(adopted);
    EXPECT_EQ(slot, -1);
    EXPECT_TRUE(WaitingLoadingWindows().empty());
}

TEST_F(LoadingTest, AWaitEndedBeforeTheDelaySkipsTheWorkUnlessAskedToRunIt) {
    // The wait ends on the manual clock, the worker's delay passes in real time: only a wait
    // seen to end (in real time) within the delay shows the case. On a machine too busy for
    // that, the case runs again with a longer delay.
    int loadingWindows = 0;
    driver_->AnswerEveryModal([&](HWND wnd) {
        if (ClassOf(wnd) == L"LoadingGifWndUI") {
            ++loadingWindows;
            Advance(5000);
        } else {
            ASSERT_EQ(ClassOf(wnd), L"MyMessageBoxWnd");
            messages_.push_back(Control(wnd, L"content")->GetText());
            Click(L"btnOk");
        }
    });
    for (const bool runAfterDrop : {false, true}) {
        SCOPED_TRACE(runAfterDrop);
        bool shown = false;
        for (int delayMs = 200; !shown && delayMs <= 200 * 256; delayMs *= 4) {
            loadingWindows = 0;
            messages_.clear();
            auto ran = std::make_shared<std::atomic<bool>>(false);
            const auto start = std::chrono::steady_clock::now();
            LoadingTask task =
                LoadingTask::Start([ran] { ran->store(true); }, delayMs, runAfterDrop);
            const bool adopted = task.Wait(frame_, 5);
            const auto waited = std::chrono::steady_clock::now() - start;
            ASSERT_TRUE(WorkersReturned());
            platform::PumpPending();
            if (waited >= std::chrono::milliseconds(delayMs)) {
                std::printf("the wait took longer than the worker's %d ms delay: again\n", delayMs);
                continue;
            }
            shown = true;
            EXPECT_FALSE(adopted);
            EXPECT_EQ(loadingWindows, 1);
            EXPECT_EQ(messages_, std::vector<std::wstring>{kTimeoutText});
            EXPECT_EQ(ran->load(), runAfterDrop);
            // A worker that ran after the wait had ended is never finished: nothing adopts it.
            EXPECT_FALSE(task.IsFinished());
        }
        EXPECT_TRUE(shown) << "no wait ended within the worker's delay";
    }
}

TEST_F(LoadingTest, BackgroundResultsComeInOrderAndOnlyToALiveOwner) {
    auto owner = std::make_unique<kit::CPaintManagerUI>();
    auto gone = std::make_unique<kit::CPaintManagerUI>();
    std::vector<int> got;
    Gate gate;
    RunInBackground([&gate, &got, alive = owner->Liveness(),
                     dead = gone->Liveness()](const HandBack& handBack) {
        gate.Pass();
        for (int i = 1; i <= 3; ++i) handBack(alive, [&got, i] { got.push_back(i); });
        handBack(dead, [&got] { got.push_back(-1); });
    });
    // A worker that throws is counted out too, and hands nothing back.
    RunInBackground<int>(
        owner->Liveness(), []() -> int { throw std::runtime_error("no answer"); },
        [&got](int&) { got.push_back(-2); });
    gone.reset();
    gate.Open();
    ASSERT_TRUE(WorkersReturned());
    EXPECT_EQ(RunningBackgroundWork(), 0);
    platform::PumpPending();
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
}

TEST_F(LoadingTest, WaitInLoopTurnsTheLoopUntilItsWorkerReturns) {
    Gate gate;
    bool posted = false;
    // Posted work runs while the wait goes on; only then may the worker end.
    platform::PostToLoop([&] {
        posted = true;
        gate.Open();
    });
    int slot = -1;
    EXPECT_TRUE(WaitInLoop<int>(
        [&gate] {
            gate.Pass();
            return 5;
        },
        slot));
    EXPECT_TRUE(posted);
    EXPECT_EQ(slot, 5);
    EXPECT_TRUE(WorkersReturned());
}
