// The embedded browser control on the real web-view host against the emulator: work asked
// for before the first load runs in order after it, the editor page reaches the editor
// window; pop-ups go to the system browser, no context menu, no link drops, the bottom cut
// and the hidden browser; the kit's own browser control with the program's host handler.

#include <QApplication>
#include <QDragEnterEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "GrabChecks.h"
#include "QtTestSupport.h"
#include "kit/core/controls/CWebBrowserUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/WindowImplBase.h"
#include "kit/qt/KitWidget.h"
#include "kit/qt/WebBrowserHost.h"
#include "platform/loop/WindowMessages.h"
#include "platform/shell/ShellOpen.h"
#include "shell/browser/CCefBrowserUI.h"
#include "shell/browser/CCustomWebEventHandler.h"
#include "shell/browser/CreateCefControl.h"
#include "shell/qt/QtCefBrowserEngine.h"
#include "tests/fixtures/DevServer.h"

using namespace kitqt_test;

namespace {

class EditorWindow : public kit::WindowImplBase {
public:
    static std::wstring DefaultSkin() {
        return L"<Window size=\"800,600\"><VerticalLayout bkcolor=\"#ffffff\">"
               L"<CefWebKit name=\"richText\" /></VerticalLayout></Window>";
    }
    explicit EditorWindow(std::wstring skin = DefaultSkin()) : skin_(std::move(skin)) {}
    const wchar_t* GetWindowClassName() const override { return L"AddBroadcastWnd"; }
    std::wstring GetSkinFile() override { return skin_; }
    kit::CControlUI* CreateControl(const std::wstring& cls) override {
        return CreateCefControl(cls);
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

private:
    std::wstring skin_;
};

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

QWidget* InputOf(kit::qt::WebBrowserHost* host) {
    return static_cast<QWidget*>(host->InputWidget());
}

// Runs a script in the page and waits for its value.
std::wstring Script(kit::qt::WebBrowserHost* host, const std::wstring& script) {
    bool done = false;
    std::wstring value;
    host->RunScript(script, [&](std::wstring v) {
        value = std::move(v);
        done = true;
    });
    WaitFor([&] { return done; });
    return value;
}

// The page's renderer has done everything it was given before (a click, a drop, a request
// for a menu or a pop-up), and what it asked of us has been handled: the answer of a script
// comes after those on the same channel.
void RoundTripThroughThePage(kit::qt::WebBrowserHost* host) {
    EXPECT_EQ(Script(host, L"'through'"), L"through");
    RunUntilIdle();
}

// Grabs the window until the picture shows what `shows` looks for (the grab is kept).
QImage GrabShowing(HWND hwnd, const std::string& name,
                   const std::function<bool(const QImage&)>& shows) {
    QImage grab;
    WaitFor([&] {
        grab = Grab(hwnd, name);
        return !grab.isNull() && shows(grab);
    });
    return grab;
}

// The centre of the first element that matches, in the page's coordinates.
QPoint CenterOfElement(kit::qt::WebBrowserHost* host, const std::wstring& selector) {
    std::wstring json =
        Script(host, L"(function(){var r=document.querySelector('" + selector +
                         L"').getBoundingClientRect();return "
                         L"JSON.stringify({x:r.x+r.width/2,y:r.y+r.height/2});})()");
    QJsonObject o = QJsonDocument::fromJson(QString::fromStdWString(json).toUtf8()).object();
    return QPoint(int(o.value("x").toDouble()), int(o.value("y").toDouble()));
}

void MouseClick(QWidget* w, QPoint pt, Qt::MouseButton button) {
    QPointF global(w->mapToGlobal(pt));
    QMouseEvent move(QEvent::MouseMove, QPointF(pt), global, Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pt), global, button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pt), global, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

bool AnyMenuShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(w) && w->isVisible()) return true;
    return false;
}

// The system browser as the tests see it: the addresses handed to the launcher.
struct Launcher {
    std::vector<std::string> opened;
    platform::ShellLauncher previous;
    Launcher() {
        previous = platform::SetShellLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.empty() ? std::string() : argv.back());
            return true;
        });
    }
    ~Launcher() { platform::SetShellLauncher(previous); }
};

// A browser window with a loaded page; the host once its page is up.
struct LoadedBrowser {
    EditorWindow editor;
    CCefBrowserUI* web = nullptr;
    kit::qt::WebBrowserHost* host = nullptr;
    LoadedBrowser(const std::wstring& url, std::wstring skin = std::wstring(), int cx = 800,
                  int cy = 600)
        : editor(skin.empty() ? EditorWindow::DefaultSkin() : std::move(skin)) {
        editor.Create(0, L"新建广播", kit::WS_POPUP, 0, 0, 0, cx, cy);
        web = editor.Browser();
        if (!web) return;
        web->LoadURL(url);
        editor.ShowWindow(true);
        WaitFor([&] {
            host = kit::qt::WebBrowserHost::For(*web);
            return web->HasBrowser() && host && host->IsLoaded() && host->CurrentUrl() == url;
        });
    }
    ~LoadedBrowser() {
        editor.Close(kit::IDOK);
        RunUntilIdle();
    }
    bool Ready() const { return web && host && host->IsLoaded(); }
};

std::string FormatRectForTest(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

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
    ASSERT_TRUE(WaitFor([&] {
        auto t = targets();
        return !t.empty() && t.back() == last;
    })) << "the queued pages were never asked for; browser "
        << web->HasBrowser() << ", pending " << web->PendingTasks();
    EXPECT_TRUE(web->HasBrowser());
    EXPECT_EQ(web->PendingTasks(), 0u);
    for (const std::string& t : targets())
        EXPECT_TRUE(t == last || t == "/preview/preview.html?id=6") << t;
    kit::qt::WebBrowserHost* host = kit::qt::WebBrowserHost::For(*web);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(WaitFor([&] { return host->IsLoaded(); }));
    web->GetPageText();
    ASSERT_TRUE(WaitFor([&] { return !editor.received.empty(); }));
    EXPECT_NE(editor.received.back().find(L"广播内容 5"), std::wstring::npos);
    EXPECT_NE(editor.received.back().find(L"contenteditable"), std::wstring::npos);
    Grab(editor.GetHWND(), "browser_editor");
    editor.Close(kit::IDOK);
    RunUntilIdle();
}

TEST(BrowserOnWebView, ANewWindowLinkGoesToTheSystemBrowserAndTheViewKeepsItsPage) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    Launcher launcher;
    const std::wstring page = Wide(server.Base() + "editor/electric.html?userId=u1");
    LoadedBrowser b(page);
    ASSERT_TRUE(b.Ready());
    QPoint link = CenterOfElement(b.host, L"a[target=_blank]");
    ASSERT_NE(InputOf(b.host), nullptr);
    MouseClick(InputOf(b.host), link, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !launcher.opened.empty(); }))
        << "no pop-up reached the system browser";
    EXPECT_EQ(launcher.opened.front(), server.Base() + "HelpInfo/K47-M.html");
    // A second open or a window of its own would have come from the click by now.
    RoundTripThroughThePage(b.host);
    EXPECT_EQ(launcher.opened.size(), 1u);
    EXPECT_EQ(b.host->CurrentUrl(), page);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QWebEngineView*>(w) && w->isVisible())
            << "a pop-up window opened";
}

TEST(BrowserOnWebView, ARightClickReachesThePageButOpensNoMenu) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    LoadedBrowser b(Wide(server.Base() + "Monitor/Index"));
    ASSERT_TRUE(b.Ready());
    Script(b.host,
           L"document.addEventListener('contextmenu',function(){document.title='menu asked';});1");
    MouseClick(InputOf(b.host), QPoint(60, 60), Qt::RightButton);
    ASSERT_TRUE(WaitFor([&] { return Script(b.host, L"document.title") == L"menu asked"; }))
        << "the right click never reached the page";
    RoundTripThroughThePage(b.host);  // the page's request for a menu has been handled
    EXPECT_FALSE(AnyMenuShown());
}

TEST(BrowserOnWebView, ADroppedLinkIsRefusedAndThePageStays) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    const std::wstring page = Wide(server.Base() + "Monitor/Index");
    LoadedBrowser b(page);
    ASSERT_TRUE(b.Ready());
    QMimeData data;
    data.setUrls({QUrl(QString::fromStdString(server.Base() + "preview/preview.html?id=9"))});
    QWidget* input = InputOf(b.host);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(input, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(input, &drop);
    EXPECT_FALSE(drop.isAccepted());
    // A navigation to the dropped link would have begun by now.
    RoundTripThroughThePage(b.host);
    EXPECT_TRUE(b.host->IsLoaded());
    EXPECT_EQ(b.host->CurrentUrl(), page);
    for (const auto& r : server.Requests())
        EXPECT_EQ(r.target.find("preview"), std::string::npos) << r.target;
    // Plain text (no link) may still be dragged in.
    QMimeData text;
    text.setText(QStringLiteral("广播"));
    QDragEnterEvent textEnter(QPoint(50, 50), Qt::CopyAction, &text, Qt::LeftButton,
                              Qt::NoModifier);
    QApplication::sendEvent(input, &textEnter);
    EXPECT_TRUE(textEnter.isAccepted());
}

TEST(BrowserOnWebView, TheViewIsCutAtTheWindowsBottomAndHideShrinksItUntilTheNextLayout) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    struct Case {
        int top, windowHeight;
        RECT expected;
    } cases[] = {
        {100, 700, RECT{0, 100, 800, 600}},   // bottom 700: cut to 600
        {600, 1000, RECT{0, 600, 800, 700}},  // top past 574: 300 less
        {50, 600, RECT{0, 50, 800, 600}},     // fits: no cut
    };
    for (const Case& c : cases) {
        std::wstring skin = L"<Window size=\"800," + std::to_wstring(c.windowHeight) +
                            L"\"><VerticalLayout bkcolor=\"#ffffff\"><Control height=\"" +
                            std::to_wstring(c.top) +
                            L"\" /><CefWebKit name=\"richText\" /></VerticalLayout></Window>";
        LoadedBrowser b(Wide(server.Base() + "Monitor/Index"), skin, 800, c.windowHeight);
        ASSERT_TRUE(b.Ready()) << c.top;
        const std::string expected = FormatRectForTest(c.expected);
        auto viewRect = [&] { return FormatRectForTest(b.host->ViewRect()); };
        WaitFor([&] { return viewRect() == expected; });
        EXPECT_EQ(viewRect(), expected) << "top " << c.top;
        if (c.top != 100) continue;
        Grab(b.editor.GetHWND(), "browser_bottom_cut");
        b.web->HideBrowser();
        WaitFor([&] { return viewRect() == "0,0,1,1"; });
        EXPECT_EQ(viewRect(), "0,0,1,1");
        // Input elsewhere in the window does not place it again; the next layout does.
        MouseClick(kit::qt::KitWidget::ForWindow(b.editor.GetHWND()), QPoint(10, 10),
                   Qt::LeftButton);
        RunUntilIdle();
        EXPECT_EQ(viewRect(), "0,0,1,1");
        b.editor.GetPaintManager().NeedUpdate();
        WaitFor([&] { return viewRect() == expected; });
        EXPECT_EQ(viewRect(), expected);
    }
}

// The data-count view's page with the program's host handler: a page taller than the view
// shows no scroll bar (the same page without the handler does), a right click opens no menu,
// a new-window link goes to the system browser.
TEST(BrowserOnWebView, TheKitsBrowserControlFramesThePageWithTheProgramsHostHandler) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    Launcher launcher;
    const std::wstring page = Wide(server.Base() + "editor/electric.html?userId=u2");
    for (const bool programs : {false, true}) {
        SCOPED_TRACE(programs ? "the program's handler" : "no handler");
        kit::test::SkinWindow wnd(
            L"<Window size=\"640,400\"><VerticalLayout bkcolor=\"#ffffff\">"
            L"<WebBrowser name=\"oneWebBrowser\" /></VerticalLayout></Window>",
            L"DataCountWnd");
        wnd.Create(0, L"data", kit::WS_POPUP, 0, 0, 0, 640, 400);
        wnd.ShowWindow(true);
        ASSERT_TRUE(WaitShown(wnd.GetHWND()));
        auto* web =
            dynamic_cast<kit::CWebBrowserUI*>(wnd.GetPaintManager().FindControl(L"oneWebBrowser"));
        ASSERT_NE(web, nullptr);
        if (programs) web->SetWebBrowserEventHandler(&CCustomWebEventHandler::Shared());
        web->Navigate(page);
        kit::qt::WebBrowserHost* host = kit::qt::WebBrowserHost::For(*web);
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(WaitFor([&] { return host->IsLoaded(); }));
        // The tall page and a red mark at its top left come in one frame: a picture with the
        // mark shows the page laid out tall.
        Script(host,
               L"document.body.style.background='#ffffff';"
               L"document.body.style.minHeight='3000px';"
               L"var m=document.createElement('div');m.style.cssText='position:fixed;left:0;"
               L"top:0;width:20px;height:20px;background:#ff0000';document.body.appendChild(m);1");
        const QPoint mark(host->ViewRect().left + 10, host->ViewRect().top + 10);
        const QImage grab = GrabShowing(
            wnd.GetHWND(),
            programs ? "browser_host_handler_tall_page" : "browser_no_handler_tall_page",
            [&](const QImage& g) {
                return PixelsNear(g, QRect(mark - QPoint(2, 2), QSize(5, 5)), QColor(255, 0, 0),
                                  30) == 25;
            });
        ASSERT_FALSE(grab.isNull());
        // The view's right edge: the page's white, or a scroll bar's greys.
        const RECT v = host->ViewRect();
        const QRect edge(v.right - 14, v.top + 20, 12, v.bottom - v.top - 40);
        const int scrollBar = Ink(grab, edge, QColor(255, 255, 255), 6);
        if (programs)
            EXPECT_EQ(scrollBar, 0) << "a scroll bar on the data-count page";
        else
            EXPECT_GT(scrollBar, edge.width() * edge.height() / 2) << "no scroll bar to compare";
        if (programs) {
            Script(host,
                   L"document.addEventListener('contextmenu',function(){document.title="
                   L"'menu asked';});1");
            MouseClick(InputOf(host), QPoint(60, 60), Qt::RightButton);
            ASSERT_TRUE(WaitFor([&] { return Script(host, L"document.title") == L"menu asked"; }));
            RoundTripThroughThePage(host);
            EXPECT_FALSE(AnyMenuShown());
            MouseClick(InputOf(host), CenterOfElement(host, L"a[target=_blank]"), Qt::LeftButton);
            ASSERT_TRUE(WaitFor([&] { return !launcher.opened.empty(); }));
            EXPECT_EQ(launcher.opened.front(), server.Base() + "HelpInfo/K47-M.html");
            EXPECT_EQ(host->CurrentUrl(), page);
        }
        wnd.Close(kit::IDOK);
        RunUntilIdle();
    }
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    InstallQtCefBrowserEngine();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
