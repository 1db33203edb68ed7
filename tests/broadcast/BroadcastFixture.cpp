/*
 * Builds a headless host window for card tests and gives them helpers to find controls, hold back
 * a server's answer and wait for background work. SetUp opens the window that the pointer helpers
 * act on, and TearDown ends it with its driver. The waiting helpers pump the driver's loop, so
 * results handed back by workers get to run.
 */
#include "BroadcastFixture.h"

#include <chrono>
#include <thread>
#include <utility>

#include "CardFonts.h"
#include "shell/dialogs/RunInBackground.h"

namespace {

std::wstring HostSkin() {
    const std::string xml =
        std::string("<Window size=\"1000,700\">") + kCardFonts +
        R"(<HorizontalLayout name="host" bkcolor="#0b1f3f" inset="10,10,10,10" childpadding="10" />
</Window>)";
    // Widens byte by byte, which is right only while the markup is pure ASCII.
    return std::wstring(xml.begin(), xml.end());
}

}  // namespace

void BroadcastFixture::SetUp() {
    driver_ = std::make_unique<kit::test::Driver>();
    window_ = driver_->Open(HostSkin());
    host_ = dynamic_cast<kit::CContainerUI*>(driver_->Find(window_->GetHWND(), L"host"));
    ASSERT_NE(host_, nullptr);
}

void BroadcastFixture::TearDown() { driver_.reset(); }

void BroadcastFixture::RemovePlaced() {
    host_->RemoveAll();
    driver_->Pump();
}

void BroadcastFixture::HoverOver(const kit::CControlUI* control) {
    const RECT& rc = control->GetPos();
    driver_->MoveTo(Window(), POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
}

// The host's inset of 10 in a 1000 by 700 window ends its content at 990,690, so 995,695 lies
// beyond it.
void BroadcastFixture::MoveAway() { driver_->MoveTo(Window(), POINT{995, 695}); }

kit::CControlUI* FindIn(kit::CControlUI* root, const std::wstring& name) {
    kit::CControlUI* found = nullptr;
    if (root)
        root->ForEach([&](kit::CControlUI* c) {
            if (!found && c != root && c->GetName() == name) found = c;
        });
    return found;
}

int CountNamed(kit::CControlUI* root, const std::wstring& name) {
    int n = 0;
    if (root)
        root->ForEach([&](kit::CControlUI* c) {
            if (c != root && c->GetName() == name) ++n;
        });
    return n;
}

HeldFirstAnswer::HeldFirstAnswer(fixtures::LoopbackReply reply)
    : released_(release_.get_future().share()) {
    server_.SetScript([this, reply](const std::string&) {
        // Counted before the wait, so Asked() already reads 1 while the first request is held.
        if (asked_++ == 0) released_.wait();
        return reply;
    });
}

HeldFirstAnswer::~HeldFirstAnswer() { Release(); }

void HeldFirstAnswer::Release() {
    // A second set_value() would throw, and the destructor calls this again after a test's own
    // Release().
    if (!std::exchange(releasedOnce_, true)) release_.set_value();
}

bool PumpUntil(kit::test::Driver& driver, const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        driver.Pump();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool PumpUntilWorkersEnded(kit::test::Driver& driver) {
    if (!PumpUntil(driver, [] { return RunningBackgroundWork() == 0; })) return false;
    // The last worker may hand something back after the previous pump, so pump once more.
    driver.Pump();
    return true;
}
