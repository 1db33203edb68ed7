/*
 * Runs windows, messages, tasks, timers and nested modal loops on one owner thread. Posted work
 * goes into a queue and wakes the driver; RunOnce fires due timers, runs what is queued and
 * otherwise waits in the driver. tableMutex_ guards the window slots and queueMutex_ the queue,
 * which lets other threads check handles and post. Timers and modal entries have no lock and
 * belong to the loop thread, so SetTimer, KillTimer and EndModal post themselves there when called
 * elsewhere. Window procedures and tasks run with neither mutex held and may call back into the
 * loop.
 */
#include "platform/loop/UiLoop.h"

#include <algorithm>
#include <future>

#include "platform/loop/HeadlessLoopDriver.h"
#include "platform/loop/LogSink.h"
#include "platform/loop/ManualClock.h"
#include "platform/loop/RealClock.h"
#include "platform/loop/WindowMessages.h"
#include "platform/process/ProgramEnding.h"

namespace platform {
namespace {
// A handle holds the slot's index plus 1 in its low half and the slot's generation in its high
// half: generation 2 in slots_[0] is 0x200000001. The plus 1 keeps 0 free for "no window".
std::uint32_t IndexOf(HWND hwnd) { return static_cast<std::uint32_t>(hwnd & 0xFFFFFFFFu); }
std::uint32_t GenerationOf(HWND hwnd) { return static_cast<std::uint32_t>(hwnd >> 32); }
}  // namespace

UiLoop& UiLoop::Instance() {
    // Never destroyed: workers may still post while statics are torn down.
    static UiLoop* loop = new UiLoop();
    return *loop;
}

UiLoop::UiLoop()
    : clock_(std::make_shared<RealClock>()), driver_(std::make_shared<HeadlessLoopDriver>()) {}

void UiLoop::ClaimOwner() {
    if (!hasOwner_) {
        owner_ = std::this_thread::get_id();
        hasOwner_ = true;
    }
}

// Until a thread has claimed the loop, every thread counts as the loop thread and its calls run
// directly.
bool UiLoop::IsLoopThread() const { return !hasOwner_ || owner_ == std::this_thread::get_id(); }

// The caller holds tableMutex_, and the pointer is good only while it does. A handle to a
// destroyed window gives null even when its slot is in use again, because the generation differs.
const UiLoop::Slot* UiLoop::SlotOf(HWND hwnd) const {
    std::uint32_t index = IndexOf(hwnd);
    if (index == 0 || index > slots_.size()) return nullptr;
    const Slot& slot = slots_[index - 1];
    if (!slot.alive || slot.generation != GenerationOf(hwnd)) return nullptr;
    return &slot;
}

HWND UiLoop::CreateWindowHandle(const WindowDesc& desc, WindowProc proc) {
    ClaimOwner();
    std::lock_guard<std::mutex> lock(tableMutex_);
    std::size_t index = 0;
    while (index < slots_.size() && slots_[index].alive) ++index;
    if (index == slots_.size()) slots_.emplace_back();
    Slot& slot = slots_[index];
    // A free slot is used again, so the generation must change or old handles would reach the new
    // window.
    slot.generation += 1;
    slot.alive = true;
    slot.proc = std::make_shared<WindowProc>(std::move(proc));
    slot.desc = desc;
    return (static_cast<HWND>(slot.generation) << 32) | static_cast<HWND>(index + 1);
}

// Owned windows go first. The window then gets WM_DESTROY and WM_NCDESTROY while its handle still
// works, with its timers removed between the two, and only after that is the slot freed. The
// handlers run without the mutex, as they may call back in.
bool UiLoop::DestroyWindowHandle(HWND hwnd) {
    std::vector<HWND> owned;
    {
        std::lock_guard<std::mutex> lock(tableMutex_);
        if (!SlotOf(hwnd)) return false;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            const Slot& s = slots_[i];
            if (s.alive && s.desc.parent == hwnd)
                owned.push_back((static_cast<HWND>(s.generation) << 32) | (i + 1));
        }
    }
    for (HWND h : owned) DestroyWindowHandle(h);
    Dispatch(hwnd, WM_DESTROY, 0, 0, nullptr);
    for (auto it = timers_.begin(); it != timers_.end();)
        it = it->first.first == hwnd ? timers_.erase(it) : std::next(it);
    Dispatch(hwnd, WM_NCDESTROY, 0, 0, nullptr);
    {
        std::lock_guard<std::mutex> lock(tableMutex_);
        std::uint32_t index = IndexOf(hwnd);
        if (index == 0 || index > slots_.size()) return false;
        Slot& slot = slots_[index - 1];
        // A handler may already have destroyed this window and a new one may have taken the slot;
        // the generation then differs and the new window is left alone.
        if (slot.generation != GenerationOf(hwnd)) return false;
        slot.alive = false;
        slot.proc.reset();
    }
    driver_->WakeUp();  // a modal loop of this window must notice
    return true;
}

bool UiLoop::IsWindow(HWND hwnd) const {
    std::lock_guard<std::mutex> lock(tableMutex_);
    return SlotOf(hwnd) != nullptr;
}

HWND UiLoop::GetParent(HWND hwnd) const {
    std::lock_guard<std::mutex> lock(tableMutex_);
    const Slot* slot = SlotOf(hwnd);
    return slot ? slot->desc.parent : 0;
}

bool UiLoop::IsChildWindow(HWND hwnd) const {
    std::lock_guard<std::mutex> lock(tableMutex_);
    const Slot* slot = SlotOf(hwnd);
    return slot && slot->desc.child;
}

std::wstring UiLoop::GetClassName(HWND hwnd) const {
    std::lock_guard<std::mutex> lock(tableMutex_);
    const Slot* slot = SlotOf(hwnd);
    return slot ? slot->desc.className : std::wstring();
}

std::wstring UiLoop::GetWindowText(HWND hwnd) const {
    std::lock_guard<std::mutex> lock(tableMutex_);
    const Slot* slot = SlotOf(hwnd);
    return slot ? slot->desc.title : std::wstring();
}

void UiLoop::SetWindowText(HWND hwnd, const std::wstring& title) {
    std::lock_guard<std::mutex> lock(tableMutex_);
    if (const Slot* slot = SlotOf(hwnd)) const_cast<Slot*>(slot)->desc.title = title;
}

// A null or empty argument matches any window. Child windows are skipped, and among several
// matches the lowest slot wins, not the newest window.
HWND UiLoop::FindWindow(const wchar_t* className, const wchar_t* title) const {
    std::lock_guard<std::mutex> lock(tableMutex_);
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (!s.alive || s.desc.child) continue;
        if (className && *className && s.desc.className != className) continue;
        if (title && *title && s.desc.title != title) continue;
        return (static_cast<HWND>(s.generation) << 32) | (i + 1);
    }
    return 0;
}

std::vector<HWND> UiLoop::TopLevelWindows() const {
    std::lock_guard<std::mutex> lock(tableMutex_);
    std::vector<HWND> result;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].alive && !slots_[i].desc.child)
            result.push_back((static_cast<HWND>(slots_[i].generation) << 32) | (i + 1));
    return result;
}

bool UiLoop::Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Tested at posting time only. If the window is gone when the message's turn comes, Dispatch
    // finds no procedure and the message is dropped.
    if (!IsWindow(hwnd)) return false;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(Item{hwnd, msg, wParam, lParam, {}});
    }
    driver_->WakeUp();
    return true;
}

void UiLoop::Post(std::function<void()> task) {
    if (!task) return;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(Item{0, 0, 0, 0, std::move(task)});
    }
    driver_->WakeUp();
}

// The shared pointer keeps a procedure alive while it runs, even if it destroys its own window and
// the slot lets go of it.
std::shared_ptr<WindowProc> UiLoop::ProcOf(HWND hwnd) const {
    std::lock_guard<std::mutex> lock(tableMutex_);
    const Slot* slot = SlotOf(hwnd);
    return slot ? slot->proc : nullptr;
}

bool UiLoop::Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    std::shared_ptr<WindowProc> proc = ProcOf(hwnd);
    if (!proc || !*proc) return false;
    LRESULT r = (*proc)(hwnd, msg, wParam, lParam);
    if (result) *result = r;
    return true;
}

// On the loop thread the procedure runs at once, ahead of anything queued. Another thread posts a
// task and blocks, so it must not hold something the loop thread needs to get there. The task
// answers even if the window has died meanwhile, with 0, so the caller is released.
LRESULT UiLoop::SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (IsLoopThread()) {
        LRESULT result = 0;
        Dispatch(hwnd, msg, wParam, lParam, &result);
        return result;
    }
    if (!IsWindow(hwnd)) return 0;
    auto done = std::make_shared<std::promise<LRESULT>>();
    std::future<LRESULT> answer = done->get_future();
    Post([this, done, hwnd, msg, wParam, lParam] {
        LRESULT result = 0;
        Dispatch(hwnd, msg, wParam, lParam, &result);
        done->set_value(result);
    });
    return answer.get();
}

void UiLoop::Broadcast(UINT msg, WPARAM wParam, LPARAM lParam) {
    for (HWND hwnd : TopLevelWindows()) Post(hwnd, msg, wParam, lParam);
}

UINT UiLoop::RegisterWindowMessage(const std::wstring& name) {
    if (name.empty()) return 0;
    std::lock_guard<std::mutex> lock(tableMutex_);
    auto it = registered_.find(name);
    if (it != registered_.end()) return it->second;
    // Numbers follow the order of registration: the first name gets kFirstRegisteredMessage, the
    // second one more. A known name returned its old number above.
    UINT id = kFirstRegisteredMessage + static_cast<UINT>(registered_.size());
    registered_.emplace(name, id);
    return id;
}

bool UiLoop::SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs) {
    if (!IsWindow(hwnd)) return false;
    if (!IsLoopThread()) {
        Post([this, hwnd, id, elapseMs] { SetTimer(hwnd, id, elapseMs); });
        return true;
    }
    UINT period = std::max<UINT>(1, elapseMs);
    // The same window and id replace the running timer and start its period afresh. The growing
    // order number decides between timers due at the same millisecond.
    timers_[{hwnd, id}] = Timer{period, Now() + period, ++timerOrder_};
    driver_->WakeUp();
    return true;
}

bool UiLoop::KillTimer(HWND hwnd, UINT_PTR id) {
    if (!IsLoopThread()) {
        Post([this, hwnd, id] { KillTimer(hwnd, id); });
        return true;
    }
    return timers_.erase({hwnd, id}) > 0;
}

std::int64_t UiLoop::NextDue() const {
    std::int64_t next = INT64_MAX;
    for (const auto& entry : timers_) next = std::min(next, entry.second.due);
    return next;
}

int UiLoop::FireDueTimers() {
    std::int64_t now = Now();
    // Collect first: a handler may run a nested loop that changes the table.
    std::vector<std::pair<std::int64_t, std::pair<std::uint64_t, std::pair<HWND, UINT_PTR>>>> due;
    for (const auto& entry : timers_)
        if (entry.second.due <= now)
            due.push_back({entry.second.due, {entry.second.order, entry.first}});
    std::sort(due.begin(), due.end());
    int fired = 0;
    for (const auto& d : due) {
        // Looked up again because an earlier handler may have killed this timer or set it to a
        // later time.
        auto it = timers_.find(d.second.second);
        if (it == timers_.end() || it->second.due > Now()) continue;
        // Moved on before the handler runs, so a nested loop does not fire it again at once and a
        // handler's own SetTimer or KillTimer stands. Missed ticks merge into one: with period 100
        // and due 1000, firing at 1030 gives 1100, firing at 1250 gives 1251.
        it->second.due = std::max(it->second.due + it->second.period, Now() + 1);
        ++fired;
        Dispatch(d.second.second.first, WM_TIMER, d.second.second.second, 0, nullptr);
    }
    return fired;
}

int UiLoop::RunQueued() {
    std::size_t count;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Fixed up front, so a task that keeps posting itself cannot hold this call and starve the
        // timers.
        count = queue_.size();
    }
    int ran = 0;
    // One at a time: an item may open a nested loop, which then runs the rest.
    for (std::size_t i = 0; i < count; ++i) {
        Item item;
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            if (queue_.empty()) break;
            item = std::move(queue_.front());
            queue_.pop_front();
        }
        ++ran;
        if (item.task)
            item.task();
        else
            Dispatch(item.hwnd, item.msg, item.wParam, item.lParam, nullptr);
    }
    return ran;
}

// False means that nothing ran: at once without `wait`, or after the idle limit with a manual
// clock. True after a wait only tells the caller to come round again.
bool UiLoop::RunOnce(bool wait) {
    int done = FireDueTimers() + RunQueued();
    if (done > 0 || !wait) return done > 0;
    if (clock_->IsManual()) {
        if (!driver_->WaitForWork(idleLimitMs_)) {
            // Work may have been queued just as the wait ran out, so the queue is checked before
            // the loop is called idle.
            std::lock_guard<std::mutex> lock(queueMutex_);
            if (queue_.empty()) return false;
        }
        return true;
    }
    std::int64_t next = NextDue();
    // Without timers the wait has no limit, an overdue timer gives 0, and one due in 250 ms gives
    // 250.
    std::int64_t timeout = next == INT64_MAX ? -1 : std::max<std::int64_t>(0, next - Now());
    driver_->WaitForWork(timeout);
    return true;
}

int UiLoop::PumpPending() {
    ClaimOwner();
    return FireDueTimers() + RunQueued();
}

int UiLoop::RunModal(HWND hwnd) {
    ClaimOwner();
    // Nothing waits for the user once the program is ending.
    if (!IsWindow(hwnd) || ProgramEnding()) return -1;
    auto modal = std::make_shared<Modal>();
    modal->hwnd = hwnd;
    // Taken before the new entry is pushed, so that only windows this modal loop disables are
    // recorded. Those an outer modal loop had already blocked are not in the list and get no
    // second WM_ENABLE.
    std::vector<HWND> before = WindowsTakingInput();
    modals_.push_back(modal);
    for (HWND h : before)
        if (!AcceptsInput(h)) {
            modal->blocked.push_back(h);
            Post(h, WM_ENABLE, FALSE, 0);
        }
    // Called through a copy, so a hook that installs another one does not destroy itself while
    // running.
    if (auto hook = modalHook_) hook(hwnd);
    while (!modal->ended && IsWindow(hwnd)) {
        // A manual clock does not move during the wait, so no timer could end this loop; giving up
        // keeps a test from hanging.
        if (!RunOnce(true) && clock_->IsManual() && !modal->ended && IsWindow(hwnd)) {
            WriteLog(LogLevel::Error,
                     "modal loop idle with a manual clock and nothing queued: ended with -1");
            if (auto hook = giveUpHook_) hook(hwnd);
            modal->ended = true;
            modal->code = -1;
        }
    }
    modals_.erase(std::find(modals_.begin(), modals_.end(), modal));
    // Windows that are gone, or that an outer modal loop still blocks, are not enabled.
    for (HWND h : modal->blocked)
        if (AcceptsInput(h)) Post(h, WM_ENABLE, TRUE, 0);
    return modal->code;
}

// Marks the innermost running entry of this window. Its RunModal returns once control is back in
// that loop, so loops nested deeper must end first. From another thread, true means only that the
// request was posted.
bool UiLoop::EndModal(HWND hwnd, int code) {
    if (!IsLoopThread()) {
        Post([this, hwnd, code] { EndModal(hwnd, code); });
        return true;
    }
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it) {
        if ((*it)->hwnd == hwnd && !(*it)->ended) {
            (*it)->ended = true;
            (*it)->code = code;
            driver_->WakeUp();
            return true;
        }
    }
    return false;
}

bool UiLoop::IsModal(HWND hwnd) const {
    for (const auto& m : modals_)
        if (m->hwnd == hwnd && !m->ended) return true;
    return false;
}

int UiLoop::ModalDepth() const { return static_cast<int>(modals_.size()); }

// The caller holds tableMutex_. A window counts as owned by itself, and the limit of 64 steps ends
// the walk if parents form a ring.
bool UiLoop::OwnedBy(HWND hwnd, HWND owner) const {
    for (int depth = 0; hwnd != 0 && depth < 64; ++depth) {
        if (hwnd == owner) return true;
        const Slot* slot = SlotOf(hwnd);
        if (!slot) return false;
        hwnd = slot->desc.parent;
    }
    return false;
}

std::vector<HWND> UiLoop::WindowsTakingInput() const {
    std::vector<HWND> all;
    {
        std::lock_guard<std::mutex> lock(tableMutex_);
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].alive)
                all.push_back((static_cast<HWND>(slots_[i].generation) << 32) | (i + 1));
    }
    std::vector<HWND> taking;
    for (HWND h : all)
        if (AcceptsInput(h)) taking.push_back(h);
    return taking;
}

// Only the innermost modal entry that has not ended counts: its window and those owned by it take
// input. Without one, every live window does.
bool UiLoop::AcceptsInput(HWND hwnd) const {
    HWND top = 0;
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
        if (!(*it)->ended) {
            top = (*it)->hwnd;
            break;
        }
    std::lock_guard<std::mutex> lock(tableMutex_);
    if (!SlotOf(hwnd)) return false;
    return top == 0 || OwnedBy(hwnd, top);
}

void UiLoop::SetModalHook(std::function<void(HWND)> hook) { modalHook_ = std::move(hook); }

void UiLoop::SetClock(std::shared_ptr<Clock> clock) {
    if (!clock) clock = std::make_shared<RealClock>();
    std::int64_t before = clock_->NowMs();
    std::int64_t after = clock->NowMs();
    // Keep the remaining time of running timers on the new scale.
    for (auto& entry : timers_) entry.second.due = entry.second.due - before + after;
    clock_ = std::move(clock);
    driver_->WakeUp();
}

void UiLoop::SetDriver(std::shared_ptr<LoopDriver> driver) {
    driver_ = driver ? std::move(driver) : std::make_shared<HeadlessLoopDriver>();
}

// Goes from one due time to the next, running posted work at each, so handlers see the time they
// were due. From 1000 to 1250, a 100 ms timer set at 1000 fires at 1100 and 1200, and the clock
// then goes to 1250. The clock is not turned back for an overdue timer.
void UiLoop::AdvanceManualClock(ManualClock& clock, std::int64_t target) {
    ClaimOwner();
    for (int guard = 0; guard < 10000000; ++guard) {
        std::int64_t next = NextDue();
        if (next > target) break;
        if (next > clock.NowMs()) clock.Set(next);
        FireDueTimers();
        RunQueued();
    }
    if (clock.NowMs() < target) clock.Set(target);
    FireDueTimers();
    RunQueued();
}

}  // namespace platform
