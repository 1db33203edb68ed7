// The embedded browser control on the real web-view host: work asked for before the first
// load runs in order after it, and the emulator's editor page reaches the editor window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "kit/core/window/WindowImplBase.h"
#include "kit/qt/WebBrowserHost.h"
#include "platform/loop/WindowMessages.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/qt/QtCefBrowserEngine.h"
#include "tests/fixtures/DevServer.h"

using namespace kitqt_test;

namespace {

class EditorWindow : public kit::WindowImplBase {
public:
    const wchar_t* GetWindowClassName() const override { return L"AddBroadcastWnd"; }
    std::wstring GetSkinFile() override {
        return L"<Window size=\"800,600\"><VerticalLayout bkcolor=\"#ffffff\">"
               L"<CefWebKit name=\"richText\" /></VerticalLayout></Window>";
    }
    kit::CControlUI* CreateControl(const std::wstring& cls) override {
        return cls == L"CefWebKit" ? new CCefBrowserUI : nullptr;
    }
    LRESULT HandleCustomMessage(UINT msg, WPARAM w, LPARAM l, BOOL& handled) override {
        if (msg == WM_RICHTEXT_READY && w == WM_RICHTEXT_READY && l == 1) {
            handled = TRUE;
            received.push_back(Browser()->m_strPageText);
            return 0;
        }
        return kit::WindowImplBase::HandleCustomMessage(msg, w, l, handled);
    }
    CCefBrowserUI* Browser() {
        return dynamic_cast<CCefBrowserUI*>(m_PaintManager.FindControl(L"richText"));
    }
    std::vector<std::wstring> received;
};

std::vector<std::string> PageTargets(fixtures::DevServer& server) {
    std::vector<std::string> out;
    for (const auto& r : server.Requests())
        if (r.target.find("favicon") == std::string::npos) out.push_back(r.target);
    return out;
}

}  // namespace

TEST(BrowserOnWebView, QueuedLoadsRunInOrderAndThePageTextReachesTheEditor) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    const std::string b = server.Base();
    const std::wstring base(b.begin(), b.end());
    EditorWindow editor;
    editor.Create(0, L"新建广播", kit::WS_POPUP, 0, 0, 0, 800, 600);
    CCefBrowserUI* web = editor.Browser();
    ASSERT_NE(web, nullptr);
    web->LoadURL(base + L"preview/preview.html?id=6");
    web->LoadURL(base + L"editor/editor.html?id=5");
    editor.ShowWindow(true);
    // A real browser drops a navigation that the next one overtakes: the page asked for last
    // is the one that stays, and nothing asked for earlier comes after it.
    const std::string last = "/editor/editor.html?id=5";
    auto targets = [&] { return PageTargets(server); };
    ASSERT_TRUE(RunUntil([&] { auto t = targets(); return !t.empty() && t.back() == last; }, 30000))
        << "the queued pages were never asked for; browser " << web->HasBrowser() << ", pending "
        << web->PendingTasks();
    EXPECT_TRUE(web->HasBrowser());
    EXPECT_EQ(web->PendingTasks(), 0u);
    for (const std::string& t : targets())
        EXPECT_TRUE(t == last || t == "/preview/preview.html?id=6") << t;
    kit::qt::WebBrowserHost* host = kit::qt::WebBrowserHost::For(*web);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(RunUntil([&] { return host->IsLoaded(); }, 30000));
    web->GetPageText();
    ASSERT_TRUE(RunUntil([&] { return !editor.received.empty(); }, 10000));
    EXPECT_NE(editor.received.back().find(L"广播内容 5"), std::wstring::npos);
    EXPECT_NE(editor.received.back().find(L"contenteditable"), std::wstring::npos);
    Grab(editor.GetHWND(), "browser_editor");
    editor.Close(kit::IDOK);
    RunFor(50);
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    InstallQtCefBrowserEngine();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
