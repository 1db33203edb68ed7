/*
 * Wraps the headless driver for the dialog tests: a fresh one is built for each test and destroyed
 * after it. Answers have to be queued before the call that opens the modal loop, as that call
 * returns only when the loop ends.
 */
#include "DialogFixture.h"

#include "kit/core/window/WindowImplBase.h"
#include "platform/loop/UiLoop.h"

void DialogFixture::SetUp() { driver_ = std::make_unique<kit::test::Driver>(); }

void DialogFixture::TearDown() { driver_.reset(); }  // it fails on answers left over

void DialogFixture::AnswerNextModal(std::function<void(HWND)> answer) {
    // The assertion returns from this function only: the answer is not queued, but the calling
    // test runs on.
    ASSERT_FALSE(sentinelQueued_) << "answers queued after the last expected modal loop";
    driver_->AnswerNextModal(std::move(answer));
}

void DialogFixture::ExpectNoMoreModals() {
    sentinelQueued_ = true;
    driver_->AnswerEveryModal([](HWND hwnd) {
        ADD_FAILURE() << "unexpected modal loop of class "
                      << std::string(ClassOf(hwnd).begin(), ClassOf(hwnd).end());
        // Ends the unexpected loop so that the test fails instead of hanging in it.
        platform::UiLoop::Instance().EndModal(hwnd, -1);
    });
}

void DialogFixture::Advance(int ms) { driver_->Advance(ms); }

kit::CControlUI* DialogFixture::Control(HWND hwnd, const std::wstring& name) const {
    return driver_->Find(hwnd, name);
}

std::wstring DialogFixture::ClassOf(HWND hwnd) {
    return platform::UiLoop::Instance().GetClassName(hwnd);
}

RECT DialogFixture::WindowRect(HWND hwnd) {
    kit::WindowImplBase* wnd = kit::WindowImplBase::FromHandle(hwnd);
    return wnd ? wnd->GetWindowRect() : RECT{};
}

void DialogFixture::Click(const std::wstring& name) {
    EXPECT_TRUE(driver_->Click(name)) << std::string(name.begin(), name.end());
}

HWND DialogFixture::MakeFrame(RECT rc) {
    kit::test::SkinWindow* frame =
        driver_->Open(L"<Window size=\"800,600\"><VerticalLayout /></Window>");
    // Replaces the 800 by 600 size from the skin.
    frame->MoveWindow(rc);
    return frame->GetHWND();
}
