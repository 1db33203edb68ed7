/*
 * Runs one editor test from setup to cleanup: a development server, a home folder and a frame
 * window are prepared, and a modal hook stands in for the user. The hook is handed each modal
 * window, picks a reply by window class, and takes scripted replies from the fixture's callbacks
 * and queue. The helpers drive the editor that Open stored, so Open has to come before AddSlot,
 * SetDay and the two Choose calls. TearDown turns leftovers into failures: scripted answers never
 * used and box texts never read.
 */
#include "EditorFixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "kit/core/controls/CDateTimeUI.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "shell/frame/ShellGlobals.h"

void EditorTest::SetUp() {
    ASSERT_TRUE(server_.Started());
    // Static because the setenv below overwrites the variable: a second test in the same process
    // would otherwise nest its folder inside the first one's. PELIMOR_HOME must be set before the
    // first test.
    static const std::string base = std::getenv("PELIMOR_HOME");
    home_ = base + "/editor-" + std::to_string(::getpid());
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_);
    setenv("PELIMOR_HOME", home_.c_str(), 1);
    g_strServerAddr = server_.Base();
    g_strRMLoginClusterUserID = "admin";
    g_strToken = "editor-token";
    driver_ = std::make_unique<kit::test::Driver>();
    // The lambda captures this, so TearDown has to remove it before the fixture dies.
    platform::UiLoop::Instance().SetModalHook([this](HWND hwnd) {
        const std::wstring cls = platform::UiLoop::Instance().GetClassName(hwnd);
        if (kit::WindowImplBase* w = kit::WindowImplBase::FromHandle(hwnd))
            w->GetPaintManager().UpdateLayout();
        if (cls == L"LoadingGifWndUI") {
            if (onLoading_) onLoading_(hwnd);
            return;
        }
        if (cls == L"CSelectBkMusicWnd" && onMusicPicker_) {
            onMusicPicker_(hwnd);
            return;
        }
        // An editor with no queued answer is left alone, not clicked through as a message box.
        if (cls == L"AddBroadcastWnd") {
            if (editorAnswers_.empty()) return;
            // Taken off the queue before it runs, so an answer that opens another editor re-enters
            // the hook and gets the next entry, not itself.
            auto answer = std::move(editorAnswers_.front());
            editorAnswers_.pop_front();
            answer(hwnd);
            return;
        }
        // Other classes end here, including the music picker when no onMusicPicker_ is set.
        if (kit::CControlUI* content = driver_->Find(hwnd, L"content"))
            boxes_.Note(content->GetText());
        kit::CControlUI* ok = driver_->Find(hwnd, L"btnOk");
        if (ok) driver_->Click(L"btnOk");
    });
    frame_ = driver_->Open(L"<Window size=\"1280,800\"><VerticalLayout /></Window>");
    SetMainFrameWindow(frame_->GetHWND());
}

void EditorTest::TearDown() {
    // A test may already have closed the editor, leaving the object without a window.
    if (editor_ && platform::IsWindow(editor_->GetHWND()))
        platform::DestroyWindow(editor_->GetHWND());
    // Work still posted runs while the editor object exists; only then is it freed.
    driver_->Pump();
    editor_.reset();
    platform::UiLoop::Instance().SetModalHook(nullptr);
    SetMainFrameWindow(0);
    g_strServerAddr.clear();
    g_strRMLoginClusterUserID.clear();
    g_strToken.clear();
    g_listScheduleHours.clear();
    EXPECT_TRUE(editorAnswers_.empty()) << "an editor that was to be answered never opened";
    for (const std::wstring& text : boxes_.Unread())
        ADD_FAILURE() << "a message box no test looked at: " << platform::WideToUtf8(text);
    driver_.reset();
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
}

CAddBroadcastWndUI* EditorTest::Open(int mode, const BroadcastInfo& info, bool detail, bool fill) {
    editor_ = std::make_unique<CAddBroadcastWndUI>(mode, info, detail);
    // EXPECT, since ASSERT needs a function returning void.
    EXPECT_NE(editor_->Create(frame_->GetHWND(), detail ? L"" : L"新建广播", kit::kDialogStyle,
                              kit::kEdgeExStyle),
              0u);
    editor_->CenterWindow();
    if (fill) editor_->FillForm();
    editor_->ShowWindow(true);
    editor_->GetPaintManager().UpdateLayout();
    return editor_.get();
}

void EditorTest::AddSlot(const std::wstring& sh, const std::wstring& sm, const std::wstring& eh,
                         const std::wstring& em) {
    // A failed ASSERT leaves only this helper; the calling test runs on unless it checks
    // HasFatalFailure.
    ASSERT_TRUE(driver_->Click(L"btnAddTime"));
    editor_->GetPaintManager().UpdateLayout();
    const std::pair<const wchar_t*, std::wstring> fields[] = {
        {L"EdStartHours", sh}, {L"EdStartMinutes", sm}, {L"EdEndHours", eh}, {L"EdEndMinutes", em}};
    for (const auto& [name, text] : fields) {
        kit::CControlUI* edit = editor_->GetPaintManager().FindControl(name);
        ASSERT_NE(edit, nullptr) << "no inline editor";
        edit->SetText(text);
    }
    ASSERT_TRUE(driver_->Click(L"btnEditTimeOK"));
    editor_->GetPaintManager().UpdateLayout();
}

void EditorTest::SetDay(const wchar_t* picker, int y, int m, int d) {
    auto* dt = dynamic_cast<kit::CDateTimeUI*>(editor_->GetPaintManager().FindControl(picker));
    // Null for a missing control and for one of another type alike.
    ASSERT_NE(dt, nullptr);
    dt->SetTime(kit::KitDateTime{y, m, d, 0, 0, 0});
}

void EditorTest::ChooseTerminal(const std::wstring& key) {
    editor_->TerminalPage().Choose(key);
}

void EditorTest::ChooseFile(const std::string& key) { editor_->ContentPage().ChooseFile(key); }

std::vector<fixtures::SeenRequest> EditorTest::RequestsTo(const std::string& path) {
    std::vector<fixtures::SeenRequest> out;
    // Matches the end of the target, so a request with a query string after the path is not
    // counted.
    for (fixtures::SeenRequest& r : server_.Requests())
        if (r.target.size() >= path.size() &&
            r.target.compare(r.target.size() - path.size(), path.size(), path) == 0)
            out.push_back(std::move(r));
    return out;
}

void EditorTest::WriteSeconds(const std::string& value) {
    // The temporary stream closes at the end of the statement, so the file is complete on return;
    // an earlier one is replaced.
    std::ofstream(home_ + "/BasicSet.ini") << "[Setting]\nSeconds=" << value << "\n";
}

bool EditorTest::PumpUntil(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    platform::UiLoop& loop = platform::UiLoop::Instance();
    while (!done()) {
        // While work keeps arriving the deadline is not looked at; it counts only once the loop is
        // idle.
        if (platform::PumpPending() > 0) continue;
        // What the condition waits for comes to the loop (a worker's or the browser's answer):
        // sleep until something is posted.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        // The cast drops fractions, so 0.4 ms left counts as 0 and ends the wait, with one last
        // look at the condition.
        if (left.count() <= 0) return done();
        loop.GetDriver().WaitForWork(left.count());
    }
    return true;
}
