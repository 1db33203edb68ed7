#pragma once
// Broadcast tests run on the kit's headless driver: cards are placed in a host window that
// has the monitor page's font table; the pointer is moved with real mouse messages.

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "kit/core/layout/CContainerUI.h"
#include "kit/core/test/Driver.h"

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
