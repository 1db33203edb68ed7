// The embedded browser control on the headless engine against the emulator: work asked for
// before the first load, the page text handed to the editor window, which pop-ups reach the
// system browser. Menus, drags and the host handler's framing are asked by the real engine
// only: tests/shell_frame_qt checks them there, on what the page shows.

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit/core/controls/CControlUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/WindowImplBase.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/WindowMessages.h"
#include "platform/shell/ShellOpen.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/browser/CCefClientHandler.h"
#include "shell/browser/ClientTaskWindow.h"
#include "shell/browser/CreateCefControl.h"
#include "tests/fixtures/DevServer.h"

namespace {

// Stands for the broadcast editor: the window the page text is meant for.
class EditorWindow : public kit::WindowImplBase {
public:
    explicit EditorWindow(std::wstring skin) : skin_(std::move(skin)) {}
    const wchar_t* GetWindowClassName() const override { return L"AddBroadcastWnd"; }
    std::wstring GetSkinFile() override { return skin_; }
    // Turns the CefWebKit element of the skin into the browser control that Browser() looks up
    // later.
    kit::CControlUI* CreateControl(const std::wstring& cls) override {
        return CreateCefControl(cls);
    }
    // The message carries no text, only a signal: the text is read from the control's
    // m_strPageText when the signal arrives. Only a wParam that repeats the message number
    // together with an lParam of 1 is recorded; other values are taken as handled and ignored. A
    // missing control records an empty string, so the arrival still counts.
    LRESULT HandleCustomMessage(UINT msg, WPARAM w, LPARAM l, BOOL& handled) override {
        if (msg == WM_RICHTEXT_READY) {
            handled = TRUE;
            if (w == WM_RICHTEXT_READY && l == 1) {
                auto* web = dynamic_cast<CCefBrowserUI*>(m_PaintManager.FindControl(L"richText"));
                received.push_back(web ? web->m_strPageText : L"");
            }
            return 0;
        }
        return kit::WindowImplBase::HandleCustomMessage(msg, w, l, handled);
    }
    // One entry for each accepted signal, in order of arrival; an empty list means that none came.
    std::vector<std::wstring> received;

private:
    std::wstring skin_;
};

// The name richText is the key by which both the editor window and Browser() find the control, so
// it has to change in all these places together.
const wchar_t kSkin[] =
    L"<Window size=\"800,600\"><VerticalLayout><CefWebKit name=\"richText\" "
    L"/></VerticalLayout></Window>";

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Started());
        driver_ = std::make_unique<kit::test::Driver>();
        // Keeps the last argument of each launch, which is the address to open, and starts
        // nothing. A launch without arguments is stored as an empty string so that it is still
        // counted.
        previousLauncher_ =
            platform::SetShellLauncher([this](const std::vector<std::string>& argv) {
                opened_.push_back(argv.empty() ? std::string() : argv.back());
                return true;
            });
    }
    // The order matters: windows are destroyed first, the pump then handles what that left in the
    // queue, and only afterwards are the window objects and the driver freed. The IsWindow check
    // allows for a test that has already destroyed its own window.
    void TearDown() override {
        for (auto& w : windows_)
            if (platform::IsWindow(w->GetHWND())) platform::DestroyWindow(w->GetHWND());
        driver_->Pump();
        windows_.clear();
        driver_.reset();
        platform::SetShellLauncher(previousLauncher_);
    }

    // The reference stays valid when more editors are opened, because the vector moves only the
    // owning pointers.
    EditorWindow& OpenEditor(const std::wstring& skin = kSkin) {
        windows_.push_back(std::make_unique<EditorWindow>(skin));
        windows_.back()->Create(0, L"新建广播", 0, 0);
        windows_.back()->ShowWindow(true, false);
        return *windows_.back();
    }
    CCefBrowserUI* Browser(EditorWindow& w) {
        return dynamic_cast<CCefBrowserUI*>(w.GetPaintManager().FindControl(L"richText"));
    }
    // Runs the UI loop until `done`; the limit only ends a hung run.
    bool WaitFor(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            driver_->Pump();
            // Asked after each pump and before the time check, so a condition met in the last
            // round still counts. The condition may run many times, and one test uses that to
            // repeat its request.
            if (done()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::vector<std::string> PageRequests() {
        std::vector<std::string> out;
        for (const auto& r : server_.Requests()) out.push_back(r.target);
        return out;
    }

    fixtures::DevServer server_;
    std::unique_ptr<kit::test::Driver> driver_;
    std::vector<std::unique_ptr<EditorWindow>> windows_;
    std::vector<std::string> opened_;
    platform::ShellLauncher previousLauncher_;
};

// The three loads are asked for without pumping in between, so they have to wait in the control.
// Two different pages and three ids make a lost, doubled or swapped load visible in the request
// list.
TEST_F(BrowserTest, WorkAskedBeforeTheFirstLoadRunsInOrderAfterIt) {
    EditorWindow& editor = OpenEditor();
    CCefBrowserUI* web = Browser(editor);
    ASSERT_NE(web, nullptr);
    const std::string b = server_.Base();
    const std::wstring base(b.begin(), b.end());
    web->LoadURL(base + L"editor/editor.html?id=1");
    web->LoadURL(base + L"preview/preview.html?id=2");
    web->LoadURL(base + L"editor/editor.html?id=3");
    web->GetPageText();  // no browser yet: nothing happens
    EXPECT_FALSE(web->HasBrowser());
    // Waits for at least three requests rather than exactly three; the full comparison below then
    // also catches an extra one seen by that time.
    ASSERT_TRUE(WaitFor([&] { return PageRequests().size() >= 3; }));
    EXPECT_TRUE(web->HasBrowser());
    EXPECT_EQ(web->PendingTasks(), 0u);
    EXPECT_EQ(PageRequests(),
              (std::vector<std::string>{"/editor/editor.html?id=1", "/preview/preview.html?id=2",
                                        "/editor/editor.html?id=3"}));
    EXPECT_TRUE(editor.received.empty());
}

TEST_F(BrowserTest, UrlAttributeLoadsOnceTheBrowserExists) {
    // Built at run time because the server's address is known only once it has started. Base()
    // ends in a slash, so the path follows it directly.
    const std::string skin =
        "<Window size=\"800,600\"><VerticalLayout><CefWebKit name=\"richText\" url=\"" +
        server_.Base() + "Monitor/Index\" /></VerticalLayout></Window>";
    OpenEditor(std::wstring(skin.begin(), skin.end()));
    ASSERT_TRUE(WaitFor([&] { return !PageRequests().empty(); }));
    EXPECT_EQ(PageRequests().front(), "/Monitor/Index");
}

TEST_F(BrowserTest, PageTextReachesTheEditorOnTheUiThread) {
    EditorWindow& editor = OpenEditor();
    CCefBrowserUI* web = Browser(editor);
    const std::string b = server_.Base();
    const std::wstring base(b.begin(), b.end());
    web->LoadURL(base + L"editor/editor.html?id=77");
    ASSERT_TRUE(WaitFor([&] { return web->HasBrowser() && !PageRequests().empty(); }));
    // The load of the page ends on the engine's thread after its request; ask until the
    // text is that page's.
    ASSERT_TRUE(WaitFor([&] {
        // Asks again in each round only until something has arrived. Several requests may be under
        // way by then, so the newest entry is the one compared.
        if (editor.received.empty()) web->GetPageText();
        return !editor.received.empty() &&
               editor.received.back().find(L"广播内容 77") != std::wstring::npos;
    }));
    EXPECT_NE(web->m_strPageText.find(L"消防演练"), std::wstring::npos);
}

TEST_F(BrowserTest, AnEditorClosedFirstReceivesNothing) {
    EditorWindow& editor = OpenEditor();
    CCefBrowserUI* web = Browser(editor);
    ASSERT_TRUE(WaitFor([&] { return web->HasBrowser(); }));
    web->GetPageText();
    // Copied beforehand, so the handle can still be checked after the window is destroyed. The
    // control pointer must not be used from then on, while the editor object itself lives on in
    // windows_ and its list can be read.
    const HWND hwnd = editor.GetHWND();
    platform::DestroyWindow(hwnd);  // the control goes with its window
    // Closing the control joins the engine's thread: whatever it handed back is queued now.
    driver_->Pump();
    EXPECT_FALSE(platform::IsWindow(hwnd));
    EXPECT_TRUE(editor.received.empty());
}

TEST_F(BrowserTest, PopupsOpenOnlyWebAddressesInTheSystemBrowser) {
    auto handler = std::make_shared<CCefClientHandler>(nullptr);
    struct Case {
        std::string url;
        bool opened;
    } cases[] = {
        {"http://127.0.0.1/help.html", true}, {"https://example.invalid/a?b=1", true},
        {"file:///etc/passwd", false},        {"javascript:alert(1)", false},
        {"/tmp/local.html", false},           {"", false},
    };
    for (const auto& c : cases) {
        opened_.clear();
        EXPECT_TRUE(handler->OnBeforePopup(c.url)) << c.url;  // the pop-up itself never opens
        EXPECT_EQ(opened_.size(), c.opened ? 1u : 0u) << c.url;
        // The count check above does not stop the test, so the list is tested again before its
        // first entry is read.
        if (c.opened && !opened_.empty()) {
            EXPECT_EQ(opened_[0], c.url);
        }
    }
}

TEST_F(BrowserTest, WorkFromAnotherThreadIsCarriedToTheUiThread) {
    EditorWindow& editor = OpenEditor();
    CCefBrowserUI* web = Browser(editor);
    ASSERT_TRUE(WaitFor([&] { return web->HasBrowser(); }));
    auto handler = std::make_shared<CCefClientHandler>(web);
    std::thread::id ranOn;
    std::thread([&] {
        handler->RunOnUIThread([&] { ranOn = std::this_thread::get_id(); });
    }).join();
    // The join guarantees that the work has been posted, and this thread has not pumped since. A
    // default thread id therefore still means that the work has not run, neither on the posting
    // thread nor here.
    EXPECT_EQ(ranOn, std::thread::id());
    ASSERT_TRUE(WaitFor([&] { return ranOn != std::thread::id(); }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // Once the owner is gone, posted work is dropped on arrival.
    bool ran = false;
    // Posted while the owner is still set and delivered after it is cleared, so the owner has to
    // be looked at when the work arrives, not only when it is posted.
    std::thread([&] { handler->RunOnUIThread([&] { ran = true; }); }).join();
    handler->ClearOwner();
    driver_->Pump();
    EXPECT_FALSE(ran);
    // A renderer message reaches the control's message handler.
    auto own = std::make_shared<CCefClientHandler>(web);
    // Uses a second handler because the first one has lost its owner. The wait is needed since the
    // message is sent from another thread.
    std::thread([&] { own->OnProcessMessageReceived("ping", "[1]"); }).join();
    ASSERT_TRUE(WaitFor([&] { return web->GetMessageHandler().LastName() == "ping"; }));
}

// The cases stand on both sides of two limits. A bottom of 620 is kept, while 621 is cut back to
// 600, giving 600 - 50 = 550. A top of 574 keeps its height of 26, while 575 takes off 300, giving
// 25 - 300 = -275, so a negative height is passed on as it is. With 600 to 1000 both limits are
// passed and the top decides: 400 - 300 = 100.
TEST(BrowserPlacement, BottomOfThePageIsCut) {
    struct Case {
        RECT rc;
        int height;
    } cases[] = {
        {{0, 100, 800, 700}, 500}, {{0, 600, 800, 1000}, 100}, {{0, 0, 800, 620}, 620},
        {{0, 50, 800, 621}, 550},  {{0, 575, 800, 600}, -275}, {{0, 574, 800, 600}, 26},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCefBrowserUI::BrowserHeight(c.rc), c.height) << c.rc.top << "-" << c.rc.bottom;
}

}  // namespace
