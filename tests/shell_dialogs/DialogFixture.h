#pragma once
// The dialog tests run on the kit's headless driver: the manual clock, the skins of the
// repository, and answers that run inside modal loops as they begin.

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "kit/core/controls/CControlUI.h"
#include "kit/core/test/Driver.h"
#include "platform/loop/WinTypes.h"

class DialogFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Runs `answer` inside the next modal loop that begins (after those already queued).
    void AnswerNextModal(std::function<void(HWND)> answer);
    // From here on, any further modal loop is a failure.
    void ExpectNoMoreModals();
    // Advances the manual clock (timers fire on the way).
    void Advance(int ms);

    // The named control of the window `hwnd`, or nullptr.
    kit::CControlUI* Control(HWND hwnd, const std::wstring& name) const;
    static std::wstring ClassOf(HWND hwnd);
    static RECT WindowRect(HWND hwnd);
    // A real click through the window's message path; the innermost modal window first.
    void Click(const std::wstring& name);
    // A visible top-level window that stands for the main frame.
    HWND MakeFrame(RECT rc);

    std::unique_ptr<kit::test::Driver> driver_;

private:
    bool sentinelQueued_ = false;
};
