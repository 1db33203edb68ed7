/*
 * Runs the settings page against a development server, with a driver that clicks, moves time on
 * and answers modal windows. SetUp builds the folder, environment, server, globals and frame in
 * that order, and OpenPage then creates the page as a child of that frame. Every modal window
 * passes through OnModal, which records its text in boxes_ and closes it according to the counters
 * a test has set. TearDown fails the test if a counter was left unused or a recorded box was never
 * read.
 */
#include "tests/admin/SettingsPageFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CommonTools/IniSettings.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/PickFolder.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/FaultRows.h"

// A file that can't be opened gives an empty string, the same as an empty file.
std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string PathOf(const std::string& target) {
    std::string path = target.substr(0, target.find('?'));
    const size_t scheme = path.find("://");
    if (scheme != std::string::npos) {
        const size_t slash = path.find('/', scheme + 3);
        path = slash == std::string::npos ? "/" : path.substr(slash);
    }
    return path;
}

std::string SourceDir() {
    const char* dir = std::getenv("PELIMOR_SOURCE_DIR");
    return dir ? dir : "";
}

void SettingsPageFixture::SetUp() {
    ASSERT_FALSE(folder_.path().empty());
    home_ = folder_.path();
    // Cases run side by side: each has its own program folder.
    setenv("PELIMOR_HOME", home_.c_str(), 1);
    setenv("PELIMOR_REGISTRY", (home_ + "/registry").c_str(), 1);
    WriteHomeFile("city_ASCII.json", ReadFileBytes(SourceDir() + "/admin/city_ASCII.json"));
    server_ = std::make_unique<fixtures::DevServer>();
    ASSERT_TRUE(server_->Started());
    // These globals outlive a case, so each is set afresh; the address can be read only once the
    // server has started.
    g_strServerAddr = server_->Base();
    g_strRMLoginClusterUserID = "admin";
    g_strToken = "tk-admin-0001";
    g_nUserClass = 2;
    g_bFirstLoad = false;
    platform::SetScreenMetrics(platform::ScreenMetrics{});
    SetFolderPickerHook(nullptr);
    driver_ = std::make_unique<kit::test::Driver>();
    const std::string skin = SourceDir() + "/skin";
    kit::CPaintManagerUI::SetResourcePath(std::wstring(skin.begin(), skin.end()));
    frame_ = driver_->Open(L"<Window size=\"1920,1040\"><VerticalLayout /></Window>");
    SetMainFrameWindow(frame_->GetHWND());
    driver_->AnswerEveryModal([this](HWND w) { OnModal(w); });
}

// The page closes first because ClosePage still pumps the driver. Boxes raised while closing are
// therefore in boxes_ before the unread ones are checked.
void SettingsPageFixture::TearDown() {
    ClosePage();
    SetMainFrameWindow(0);
    SetFolderPickerHook(nullptr);
    EXPECT_EQ(timeouts_, 0) << "a loading window that was to time out never opened";
    EXPECT_EQ(cancels_, 0) << "a box that was to be cancelled never opened";
    for (const std::wstring& text : boxes_.Unread())
        ADD_FAILURE() << "a message box no test looked at: " << platform::WideToUtf8(text);
    driver_.reset();
    server_.reset();
    g_bFirstLoad = true;
}

void SettingsPageFixture::OnModal(HWND window) {
    const std::wstring cls = platform::UiLoop::Instance().GetClassName(window);
    if (cls == L"LoadingGifWndUI") {
        ++loadings_;
        // Moves the clock while the loading window is up, so the wait runs out; one timeouts_ is
        // spent per window.
        if (timeouts_ > 0) {
            --timeouts_;
            driver_->Advance(5000);
        }
        return;
    }
    // A copy: the answer may replace itself while it runs.
    if (auto answer = onDialog_; answer && answer(window, cls)) return;
    kit::CControlUI* content = driver_->Find(window, L"content");
    // A window without a content control is noted by its class in brackets, so an unexpected
    // dialog still fails the test in TearDown.
    boxes_.Note(content ? content->GetText() : L"(" + cls + L")");
    kit::CControlUI* ok = driver_->Find(window, L"btnOk");
    if (!ok || !ok->IsVisible()) {
        driver_->Advance(4000);  // the box that counts down closes itself
        return;
    }
    // With cancelAfter_ at 2, the first box gets OK and leaves 1; the second gets OK and sets
    // cancels_ to 1; the third is cancelled. Loading windows, dialogs onDialog_ handled and boxes
    // without a visible OK are not counted.
    if (cancelAfter_ > 0 && cancelAfter_-- == 1 && cancels_ == 0) {
        EXPECT_TRUE(driver_->Click(L"btnOk"));
        cancels_ = 1;
        return;
    }
    // A box with no cancel button gets OK and leaves cancels_ for a later box.
    const bool cancel = cancels_ > 0 && driver_->Find(window, L"btnCancel");
    if (cancel) --cancels_;
    EXPECT_TRUE(driver_->Click(cancel ? L"btnCancel" : L"btnOk"));
}

// Replaces any open page, so a reference from an earlier call is dead afterwards.
CSystemSettingWnd& SettingsPageFixture::OpenPage() {
    ClosePage();
    const platform::ScreenMetrics metrics = platform::GetScreenMetrics();
    RECT rc = metrics.workArea;
    rc.top += 58;
    page_ = std::make_unique<CSystemSettingWnd>(rc);
    page_->Create(frame_->GetHWND(), L"Pelimor-设置", kit::kPageStyle, kit::kEdgeExStyle, rc);
    page_->ShowWindow(true, false);
    driver_->Pump();
    driver_->Advance(100);
    driver_->Pump();
    return *page_;
}

// The window is destroyed and its messages pumped while the page object still exists; freeing it
// first would leave them a dead target. Does nothing when no page is open.
void SettingsPageFixture::ClosePage() {
    if (!page_) return;
    if (platform::IsWindow(page_->GetHWND())) platform::DestroyWindow(page_->GetHWND());
    driver_->Pump();
    page_.reset();
}

kit::CControlUI* SettingsPageFixture::Control(const wchar_t* name) {
    return page_ ? page_->GetPaintManager().FindControl(name) : nullptr;
}

std::wstring SettingsPageFixture::Text(const wchar_t* name) {
    kit::CControlUI* c = Control(name);
    return c ? c->GetText() : L"(missing)";
}

// A missing control counts as not visible, so expecting false does not prove that the control
// exists.
bool SettingsPageFixture::Visible(const wchar_t* name) {
    kit::CControlUI* c = Control(name);
    return c && c->IsVisible();
}

bool SettingsPageFixture::Checked(const wchar_t* name) {
    auto* c = dynamic_cast<kit::CCheckBoxUI*>(Control(name));
    return c && c->GetCheck();
}

// -2 means there is no combo of that name, or no open page.
int SettingsPageFixture::Selected(const wchar_t* name) {
    auto* c = dynamic_cast<kit::CComboUI*>(Control(name));
    return c ? c->GetCurSel() : -2;
}

int SettingsPageFixture::Items(const wchar_t* name) {
    auto* c = dynamic_cast<kit::CComboUI*>(Control(name));
    return c ? c->GetCount() : -1;
}

void SettingsPageFixture::Pick(const wchar_t* name, int index) {
    EXPECT_TRUE(driver_->SelectItem(name, index)) << std::string(name, name + std::wcslen(name));
}

// A failed ASSERT here leaves only this helper; the calling test goes on.
void SettingsPageFixture::ReplyWith(const std::string& path, const std::string& body) {
    ASSERT_TRUE(server_->SetFault(path, fixtures::Reply(body)));
}

void SettingsPageFixture::RefuseWith(const std::string& path, const std::string& body) {
    ASSERT_TRUE(server_->SetFault(path, fixtures::ReplyBefore(200, body)));
}

// Compares whole paths without their queries, and keeps the order of the server's log.
std::vector<fixtures::SeenRequest> SettingsPageFixture::RequestsTo(const std::string& path) {
    std::vector<fixtures::SeenRequest> out;
    for (const fixtures::SeenRequest& r : server_->Requests()) {
        if (PathOf(r.target) == path) out.push_back(r);
    }
    return out;
}

std::string SettingsPageFixture::HomeFile(const std::string& name) const {
    return ReadFileBytes(home_ + "/" + name);
}

void SettingsPageFixture::WriteHomeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(home_ + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
}

std::wstring SettingsPageFixture::Ini(const wchar_t* key) const {
    return CommonTools::ReadBasicSetting(key);
}
