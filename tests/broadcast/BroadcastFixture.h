#pragma once
// Broadcast tests run on the kit's headless driver: cards are placed in a host window that
// has the monitor page's font table; the pointer is moved with real mouse messages.

#include <atomic>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "kit/core/layout/CContainerUI.h"
#include "kit/core/test/Driver.h"
#include "tests/fixtures/LoopbackHttpServer.h"

class BroadcastFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds `control` to the host window (top left at 10,10) and lays it out.
    template <class T>
    T* Place(T* control) {
        host_->Add(control);
        window_->GetPaintManager().UpdateLayout();
        return control;
    }
    void RemovePlaced();
    // Real mouse moves: onto the control's centre, and to an empty corner of the window.
    void HoverOver(const kit::CControlUI* control);
    void MoveAway();
    HWND Window() const { return window_->GetHWND(); }

    std::unique_ptr<kit::test::Driver> driver_;
    kit::test::SkinWindow* window_ = nullptr;
    kit::CContainerUI* host_ = nullptr;
};

// The descendant of `root` named `name` (the first in tree order), or nullptr.
kit::CControlUI* FindIn(kit::CControlUI* root, const std::wstring& name);
int CountNamed(kit::CControlUI* root, const std::wstring& name);

// A server on loopback that holds its first request until Release() (at the latest when it
// ends), so that a test acts while the request is certainly under way. Every request is
// answered with `reply`.
class HeldFirstAnswer {
public:
    explicit HeldFirstAnswer(fixtures::LoopbackReply reply);
    ~HeldFirstAnswer();
    HeldFirstAnswer(const HeldFirstAnswer&) = delete;
    HeldFirstAnswer& operator=(const HeldFirstAnswer&) = delete;

    bool Listening() const { return server_.Listening(); }
    std::string Base() const { return server_.BaseUrl() + "/"; }
    int Asked() const { return asked_; }
    void Release();
    std::vector<std::string> Requests() const { return server_.Requests(); }

private:
    std::promise<void> release_;
    std::shared_future<void> released_;
    bool releasedOnce_ = false;
    std::atomic<int> asked_{0};
    fixtures::LoopbackHttpServer server_;  // ends first: its thread no longer waits then
};

// Real time: runs the loop until `done` holds; the limit only ends a hung run.
bool PumpUntil(kit::test::Driver& driver, const std::function<bool()>& done);
// Every background worker has returned and what it handed back has run.
bool PumpUntilWorkersEnded(kit::test::Driver& driver);
