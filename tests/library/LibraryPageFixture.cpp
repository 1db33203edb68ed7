#include "tests/library/LibraryPageFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "CommonTools/StringConvert.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "library/CFilePanelUI.h"
#include "library/CFolderPanelUI.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/loop/WindowMessages.h"
#include "platform/screen/ScreenMetrics.h"
#include "service/LoginGlobals.h"
#include "service/ResourceService.h"
#include "shell/frame/ShellGlobals.h"

namespace {

// Packs a point as mouse messages carry it, y in the high 16 bits: (100, 200) gives 200 * 65536 +
// 100 = 13107300. The mask keeps a negative x from overwriting y.
LPARAM PointParam(POINT pt) { return static_cast<LPARAM>((pt.y << 16) | (pt.x & 0xFFFF)); }
POINT Centre(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

}  // namespace

void LibraryPageTest::SetUp() {
    ASSERT_TRUE(server_.Started());
    g_strServerAddr = server_.Base();
    g_strRMLoginClusterUserID = "admin";
    platform::SetScreenMetrics(platform::ScreenMetrics{});
    // Test cases of this program run side by side: each process gets a program folder of its
    // own, so one case's BasicSet.ini (the download folder) never meets another's.
    home_ = std::string(std::getenv("PELIMOR_HOME")) + "/case-" + std::to_string(::getpid());
    // Leftovers under the same process id go first, since symlink below fails on a name that
    // exists.
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_);
    setenv("PELIMOR_HOME", home_.c_str(), 1);
    const std::string program = home_ + "/sendaway";
    const std::string real = std::string(std::getenv("PELIMOR_BIN_DIR")) + "/sendaway";
    ASSERT_EQ(symlink(real.c_str(), program.c_str()), 0);
    driver_ = std::make_unique<kit::test::Driver>();
    // Our own answers: the loading windows of the page's requests come and go by themselves.
    platform::UiLoop::Instance().SetModalHook([this](HWND hwnd) {
        if (platform::UiLoop::Instance().GetClassName(hwnd) == L"LoadingGifWndUI") {
            if (loadingAdvances_.empty()) return;
            const LoadingAdvance advance = loadingAdvances_.front();
            loadingAdvances_.pop_front();
            // The worker's request must reach the server before its wait runs out.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            // `seen` was counted when the entry was queued: with 2 requests logged then, the wait
            // ends at the third. It sleeps in real time because the driver's clock moves only by
            // Advance.
            while (Requests(advance.path) <= advance.seen) {
                if (std::chrono::steady_clock::now() > end) {
                    ADD_FAILURE() << advance.path << ": the request never reached the emulator";
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            driver_->Advance(advance.ms);
            return;
        }
        if (answers_.empty()) return;
        auto answer = std::move(answers_.front());
        // Taken off before it runs: a click inside the answer can open another box, whose modal
        // loop comes back into this hook and must find the next answer in front.
        answers_.pop_front();
        if (kit::WindowImplBase* window = kit::WindowImplBase::FromHandle(hwnd))
            window->GetPaintManager().UpdateLayout();
        answer(hwnd);
    });
    frame_ = driver_->Open(L"<Window size=\"1920,1040\"><VerticalLayout /></Window>");
    frame_->onMessage = [this](UINT msg, WPARAM w, LPARAM, BOOL& handled) -> LRESULT {
        if (msg != WM_UPLOAD_RESULT || !page_) return 0;
        ++frameResults_;
        // Read as signed so that -1 can be told apart: 1 reports success to the page, -1 failure,
        // and other values only raise frameResults_.
        const auto result = static_cast<std::intptr_t>(w);
        if (result == 1 || result == -1) page_->OnUploadResult(result == 1);
        handled = TRUE;
        return 0;
    };
    SetMainFrameWindow(frame_->GetHWND());
    GetPageSeams() = PageSeams{};
}

// The page's window goes before its object, and the pump between them runs messages still queued
// while page_ exists. Answers left over fail the test, as the dialog they were meant for never
// opened.
void LibraryPageTest::TearDown() {
    if (page_ && platform::IsWindow(page_->GetHWND())) platform::DestroyWindow(page_->GetHWND());
    driver_->Pump();
    page_.reset();
    SetMainFrameWindow(0);
    GetPageSeams() = PageSeams{};
    EXPECT_TRUE(answers_.empty()) << "a modal loop that was to be answered never began";
    EXPECT_TRUE(loadingAdvances_.empty()) << "a loading window that was to time out never opened";
    driver_.reset();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
}

void LibraryPageTest::OpenPage() {
    const RECT rc{0, 58, 1920, 1040};
    page_ = std::make_unique<CLibraryManageWnd>(rc);
    page_->Create(frame_->GetHWND(), L"Pelimor-多媒体库", kit::kPageStyle, kit::kEdgeExStyle, rc);
    page_->ShowWindow(true, false);
    driver_->Advance(100);
    page_->GetPaintManager().UpdateLayout();
}

void LibraryPageTest::Answer(std::function<void(HWND)> answer) {
    answers_.push_back(std::move(answer));
}

// The lambda runs later, inside the modal loop, so `button` is copied; `text` is a bare pointer
// and must live until the box has been answered. A box without a "content" control leaves it
// unchanged.
void LibraryPageTest::AnswerBox(const std::wstring& button, std::wstring* text) {
    Answer([this, button, text](HWND box) {
        if (kit::CControlUI* content = driver_->Find(box, L"content"))
            if (text) *text = content->GetText();
        EXPECT_TRUE(driver_->Click(button));
    });
}

// The condition is tested before the deadline, so one that already holds returns true without
// pumping.
bool LibraryPageTest::PumpUntil(const std::function<bool()>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        platform::PumpPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// In tile order; empty when the page is not open, since a null control fails the cast.
std::vector<CFolderPanelUI*> LibraryPageTest::FolderCards() const {
    std::vector<CFolderPanelUI*> out;
    if (auto* tile = dynamic_cast<kit::CContainerUI*>(Control(L"tlFile")))
        for (int i = 0; i < tile->GetCount(); ++i)
            if (auto* card = dynamic_cast<CFolderPanelUI*>(tile->GetItemAt(i))) out.push_back(card);
    return out;
}

std::vector<CFilePanelUI*> LibraryPageTest::FileCards() const {
    std::vector<CFilePanelUI*> out;
    if (auto* tile = dynamic_cast<kit::CContainerUI*>(Control(L"tlFile")))
        for (int i = 0; i < tile->GetCount(); ++i)
            if (auto* card = dynamic_cast<CFilePanelUI*>(tile->GetItemAt(i))) out.push_back(card);
    return out;
}

// Folders come first whatever the tile order, and the slash keeps a folder apart from a file of
// the same name.
std::vector<std::wstring> LibraryPageTest::CardNames() const {
    std::vector<std::wstring> out;
    for (CFolderPanelUI* card : FolderCards()) out.push_back(card->GetFolderName() + L"/");
    for (CFilePanelUI* card : FileCards()) out.push_back(card->GetFileName());
    return out;
}

CFolderPanelUI* LibraryPageTest::FolderCard(const std::wstring& name) const {
    for (CFolderPanelUI* card : FolderCards())
        if (card->GetFolderName() == name) return card;
    return nullptr;
}

CFilePanelUI* LibraryPageTest::FileCard(const std::wstring& name) const {
    for (CFilePanelUI* card : FileCards())
        if (card->GetFileName() == name) return card;
    return nullptr;
}

// The second press arrives as WM_LBUTTONDBLCLK in place of a second WM_LBUTTONDOWN, as in a real
// double click. The layout is brought up to date first because the point comes from the card's
// position.
void LibraryPageTest::DoubleClickCard(kit::CControlUI* card) {
    ASSERT_NE(card, nullptr);
    page_->GetPaintManager().UpdateLayout();
    const LPARAM at = PointParam(Centre(card->GetPos()));
    const HWND hwnd = page_->GetHWND();
    platform::SendMessage(hwnd, WM_MOUSEMOVE, 0, at);
    platform::SendMessage(hwnd, WM_LBUTTONDOWN, 0, at);
    platform::SendMessage(hwnd, WM_LBUTTONUP, 0, at);
    platform::SendMessage(hwnd, WM_LBUTTONDBLCLK, 0, at);
    platform::SendMessage(hwnd, WM_LBUTTONUP, 0, at);
    driver_->Pump();
}

// The button is looked up only after the hover and a second layout, when the bar is up and has its
// place. A failed ASSERT leaves this helper alone; the calling test goes on.
void LibraryPageTest::ClickCardButton(kit::CControlUI* card, const std::wstring& name) {
    ASSERT_NE(card, nullptr);
    auto* container = dynamic_cast<kit::CContainerUI*>(card);
    ASSERT_NE(container, nullptr);
    page_->GetPaintManager().UpdateLayout();
    const HWND hwnd = page_->GetHWND();
    ASSERT_TRUE(driver_->MoveTo(hwnd, Centre(card->GetPos())));
    page_->GetPaintManager().UpdateLayout();
    kit::CControlUI* button = container->FindSubControl(name);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsVisible()) << "the hover bar did not come up";
    ASSERT_TRUE(driver_->ClickAt(hwnd, Centre(button->GetPos())));
    driver_->Pump();
}

void LibraryPageTest::EnterFolder(const std::wstring& name) {
    DoubleClickCard(FolderCard(name));
    driver_->Advance(100);
    page_->GetPaintManager().UpdateLayout();
}

kit::CControlUI* LibraryPageTest::Control(const wchar_t* name) const {
    return page_ ? page_->GetPaintManager().FindControl(name) : nullptr;
}

// Counts log entries whose target contains `path`, case included, so "AddFolder" and
// "/api/resource/AddFolder" find the same requests.
int LibraryPageTest::Requests(const std::string& path) {
    int n = 0;
    for (const auto& r : server_.Requests())
        if (r.target.find(path) != std::string::npos) ++n;
    return n;
}

// Names stay in the service client's narrow encoding; compare them with a WStringToString result.
std::vector<std::string> LibraryPageTest::ServerFileNames(int folderId) {
    std::vector<ResourceFolderInfo> folders;
    std::vector<ResourceFileInfo> files;
    GetResourceFilesAndFolders(server_.Base(), folders, files, folderId);
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.Name);
    return names;
}
