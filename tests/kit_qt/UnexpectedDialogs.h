#pragma once
// For tests on the real backend, which run on the real clock without the driver: while one
// lives, a modal loop other than a loading window fails the running test, named by what it
// shows, and is closed, so that a dialog nobody answers is a failure and not a hang.

#include <gtest/gtest.h>

#include "kit/core/test/Driver.h"
#include "kit/core/window/WindowImplBase.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"

namespace kitqt_test {

class FailOnDialogs {
public:
    FailOnDialogs() {
        platform::UiLoop::Instance().SetModalHook([](HWND hwnd) {
            if (platform::UiLoop::Instance().GetClassName(hwnd) == L"LoadingGifWndUI") return;
            ADD_FAILURE() << "a dialog the test did not expect: "
                          << kit::test::DescribeDialog(hwnd);
            platform::PostToLoop([hwnd] {
                if (auto* w = kit::WindowImplBase::FromHandle(hwnd)) w->Close(kit::IDCANCEL);
            });
        });
    }
    ~FailOnDialogs() { platform::UiLoop::Instance().SetModalHook(nullptr); }
    FailOnDialogs(const FailOnDialogs&) = delete;
    FailOnDialogs& operator=(const FailOnDialogs&) = delete;
};

}  // namespace kitqt_test
