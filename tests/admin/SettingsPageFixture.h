#pragma once
// The settings page headless against the emulator: a private program folder with the city
// list, a stand-in main frame, the page created as the frame creates it, and one answer for
// every modal loop (loading windows pass, message boxes are noted and confirmed).

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "admin/CSystemSettingWnd.h"
#include "kit/core/test/Driver.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/NotedBoxes.h"
#include "tests/platform/TempFolder.h"

class SettingsPageFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the page in the frame and runs its first load (100 ms later).
    CSystemSettingWnd& OpenPage();
    void ClosePage();

    // The next loading window gives up (its time-out passes); its own message is noted too.
    void TimeOutNextLoading() { ++timeouts_; }
    // The next message boxes are answered with Cancel instead of OK.
    void CancelNextBox() { ++cancels_; }
    // Boxes answered with OK before the next one is cancelled (with cancelAfter_ > 0).
    int cancelAfter_ = 0;

    kit::CControlUI* Control(const wchar_t* name);
    std::wstring Text(const wchar_t* name);
    bool Visible(const wchar_t* name);
    bool Checked(const wchar_t* name);
    int Selected(const wchar_t* name);
    int Items(const wchar_t* name);
    // Picks item `index` of a combo as the user would.
    void Pick(const wchar_t* name, int index);

    // The emulator answers `path` with `body` from here on.
    void ReplyWith(const std::string& path, const std::string& body);
    // The emulator answers `path` with `body` without running its route: a plain no.
    void RefuseWith(const std::string& path, const std::string& body);
    // Requests to a path (without the base), in order.
    std::vector<fixtures::SeenRequest> RequestsTo(const std::string& path);
    std::string HomeFile(const std::string& name) const;
    void WriteHomeFile(const std::string& name, const std::string& bytes) const;
    std::wstring Ini(const wchar_t* key) const;

    // Answers the dialogs that are neither loading windows nor message boxes: it is given
    // the window and its class, and returns false to leave the window to the boxes' answer.
    std::function<bool(HWND, const std::wstring&)> onDialog_;

    TempFolder folder_;
    std::string home_;
    std::unique_ptr<fixtures::DevServer> server_;
    std::unique_ptr<kit::test::Driver> driver_;
    kit::test::SkinWindow* frame_ = nullptr;
    std::unique_ptr<CSystemSettingWnd> page_;
    fixtures::NotedBoxes boxes_;  // texts of the message boxes, in order
    int loadings_ = 0;            // loading windows that opened

private:
    void OnModal(HWND window);
    int timeouts_ = 0;
    int cancels_ = 0;
};

std::string ReadFileBytes(const std::string& path);
// The path of a request target, without scheme, host and query.
std::string PathOf(const std::string& target);
std::string SourceDir();
