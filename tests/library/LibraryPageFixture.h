#pragma once
// The library page headless against the emulator: a stand-in frame window that routes the
// upload results back to the page as the frame does, the upload program beside the test's
// program folder, and answers for the modal loops that skip the loading windows.

#include <cstdint>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "kit/core/test/Driver.h"
#include "library/CLibraryManageWnd.h"
#include "tests/fixtures/DevServer.h"

class CFilePanelUI;
class CFolderPanelUI;

class LibraryPageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the page and lets its first load run.
    void OpenPage();
    // Runs `answer` inside the next modal loop that is not a loading window.
    void Answer(std::function<void(HWND)> answer);
    // The next loading window waits `ms` on the manual clock (its time-out passes) once its
    // worker's request to `path` has reached the emulator.
    void AdvanceInNextLoading(std::int64_t ms, const std::string& path) {
        loadingAdvances_.push_back({ms, path, Requests(path)});
    }
    // Answers the next message box with `button`; its text lands in `text`.
    void AnswerBox(const std::wstring& button, std::wstring* text = nullptr);
    // Pumps the loop in real time until `done`, or `ms` pass (a limit only a hung run meets).
    bool PumpUntil(const std::function<bool()>& done, int ms = 60000);

    std::vector<CFolderPanelUI*> FolderCards() const;
    std::vector<CFilePanelUI*> FileCards() const;
    std::vector<std::wstring> CardNames() const;
    CFolderPanelUI* FolderCard(const std::wstring& name) const;
    CFilePanelUI* FileCard(const std::wstring& name) const;
    // A real double click at the card's centre.
    void DoubleClickCard(kit::CControlUI* card);
    // Hovers the card, then clicks its button `name` through the window.
    void ClickCardButton(kit::CControlUI* card, const std::wstring& name);
    void EnterFolder(const std::wstring& name);
    kit::CControlUI* Control(const wchar_t* name) const;
    int Requests(const std::string& path);
    // Files the emulator holds in a folder, by the service client.
    std::vector<std::string> ServerFileNames(int folderId);

    fixtures::DevServer server_;
    std::unique_ptr<kit::test::Driver> driver_;
    kit::test::SkinWindow* frame_ = nullptr;
    std::unique_ptr<CLibraryManageWnd> page_;
    std::deque<std::function<void(HWND)>> answers_;
    struct LoadingAdvance {
        std::int64_t ms;
        std::string path;
        int seen;  // requests to the path before
    };
    std::deque<LoadingAdvance> loadingAdvances_;
    std::string home_;
    int frameResults_ = 0;
};
