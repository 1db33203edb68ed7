#pragma once
// The broadcast editor on the kit's headless driver against the emulator. Every message
// box is answered with OK and its text kept; loading windows end by themselves unless a
// test answers them; each test process has a program folder of its own (BasicSet.ini).

#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "broadcast/editor/CAddBroadcastWndUI.h"
#include "kit/core/test/Driver.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/NotedBoxes.h"

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new editor shown over the frame (not modal); `fill` calls FillForm.
    CAddBroadcastWndUI* Open(int mode, const BroadcastInfo& info = {}, bool detail = false,
                             bool fill = false);
    // Types a slot into a fresh inline editor and confirms it.
    void AddSlot(const std::wstring& sh, const std::wstring& sm, const std::wstring& eh,
                 const std::wstring& em);
    void SetDay(const wchar_t* picker, int y, int m, int d);
    // A terminal and a file chosen as the content and terminal panels would.
    void ChooseTerminal(const std::wstring& key);
    void ChooseFile(const std::string& key);
    std::vector<fixtures::SeenRequest> RequestsTo(const std::string& path);
    void WriteSeconds(const std::string& value);
    // Runs the loop's work as it comes until done() holds; ms only ends a hung run.
    bool PumpUntil(const std::function<bool()>& done, int ms = kHungMs);
    static constexpr int kHungMs = 60000;

    fixtures::DevServer server_;
    std::unique_ptr<kit::test::Driver> driver_;
    kit::test::SkinWindow* frame_ = nullptr;
    std::unique_ptr<CAddBroadcastWndUI> editor_;
    fixtures::NotedBoxes boxes_;  // texts of the message boxes shown, in order
    std::function<void(HWND)> onLoading_;
    std::deque<std::function<void(HWND)>> editorAnswers_;  // for modal editors
    std::function<void(HWND)> onMusicPicker_;  // answers the background-music picker
    std::string home_;
};
