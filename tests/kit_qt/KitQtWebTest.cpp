// The browser host and the preview host on a real X server (Xvfb): a page of the emulator
// read back as text, a window closed while its page still loads, the preview's native
// window still valid after a web view of the same window came up, and a texture-drawn
// window's repaints reusing their memory.
#include <sys/resource.h>

#include <QApplication>
#include <QGuiApplication>
#include <QOpenGLWidget>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "XWindowProbe.h"
#include "kit/core/controls/CWebBrowserUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/WindowStyles.h"
#include "kit/qt/KitWidget.h"
#include "kit/qt/PreviewHost.h"
#include "kit/qt/WebBrowserHost.h"
#include "platform/loop/LogSink.h"
#include "platform/loop/UiLoop.h"
#include "tests/fixtures/DevServer.h"

using namespace kitqt_test;

namespace {

const wchar_t kSkin[] =
    LR"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="640,400"><HorizontalLayout bkcolor="#ffffff">
  <WebBrowser name="web" width="400" />
  <Control name="preview" bkcolor="#000000" />
</HorizontalLayout></Window>)";

struct WebWindow {
    kit::test::SkinWindow* wnd = nullptr;
    kit::CWebBrowserUI* web = nullptr;
    WebWindow() {
        std::string dir = MakeTempDir();
        std::string path = dir + "/web.xml";
        FILE* f = fopen(path.c_str(), "w");
        std::string xml = QString::fromWCharArray(kSkin).toStdString();
        fwrite(xml.data(), 1, xml.size(), f);
        fclose(f);
        wnd =
            new kit::test::SkinWindow(QString::fromStdString(path).toStdWString(), L"KitQtWebWnd");
        wnd->Create(0, L"web", kit::WS_POPUP, 0, 0, 0, 640, 400);
        wnd->ShowWindow(true);
        EXPECT_TRUE(WaitShown(wnd->GetHWND()));
        web = dynamic_cast<kit::CWebBrowserUI*>(wnd->GetPaintManager().FindControl(L"web"));
    }
    ~WebWindow() {
        wnd->Close(kit::IDOK);
        RunUntilIdle();
        delete wnd;
    }
};

}  // namespace

long ThreadMinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Each repaint of a texture-drawn window copies its whole backing store on the way to the
// texture: a frame-sized window repainted for a meter's tick must not fault those pages in
// again every time (a page fault for each of them was most of an idle program's UI time).
// First in this program: a larger block freed before raises glibc's own bound and hides it.
TEST(KitQtWeb, ATextureDrawnWindowRepaintsWithoutFaultingItsCopiesIn) {
    // clang says so by __has_feature, g++ by __SANITIZE_ADDRESS__.
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own blocks";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own blocks";
#endif
#endif
    if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
        GTEST_SKIP() << "no texture path without a display";
    const std::string path = MakeTempDir() + "/meter.xml";
    FILE* f = fopen(path.c_str(), "w");
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="1280,1024"><VerticalLayout bkcolor="#203040">
  <Label name="level" height="30" text="0" textcolor="#ffffff" />
</VerticalLayout></Window>)";
    fwrite(xml.data(), 1, xml.size(), f);
    fclose(f);
    kit::test::SkinWindow wnd(QString::fromStdString(path).toStdWString(), L"KitQtMeterWnd");
    wnd.Create(0, L"meter", kit::WS_POPUP, 0, 0, 0, 1280, 1024);
    kit::qt::PreviewHost::DrawThroughTextures(wnd.GetHWND());
    // A texture-drawn child on screen (as a web view is) has Qt compose the window on the GPU.
    auto* view = new QOpenGLWidget(kit::qt::KitWidget::ForWindow(wnd.GetHWND()));
    view->setGeometry(0, 1000, 16, 16);
    view->show();
    wnd.ShowWindow(true);
    ASSERT_TRUE(WaitShown(wnd.GetHWND()));
    kit::CControlUI* level = wnd.GetPaintManager().FindControl(L"level");
    ASSERT_NE(level, nullptr);
    auto repaint = [&](int i) {
        level->SetText(std::to_wstring(i));
        RunUntilIdle();
    };
    for (int i = 0; i < 5; ++i) repaint(i);  // the first ones make what the later reuse
    constexpr int kRepaints = 20;
    const long before = ThreadMinorFaults();
    for (int i = 0; i < kRepaints; ++i) repaint(100 + i);
    const long perRepaint = (ThreadMinorFaults() - before) / kRepaints;
    // One copy of the backing store alone spans 1280 pages.
    EXPECT_LT(perRepaint, 300) << "page faults per repaint";
    wnd.Close(kit::IDOK);
    RunUntilIdle();
}

TEST(KitQtWeb, BrowserControlReadsTheTextOfAnEmulatorPage) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    WebWindow window;
    ASSERT_NE(window.web, nullptr);
    window.web->Navigate(QString::fromStdString(server.Base() + "no/such/page").toStdWString());
    kit::qt::WebBrowserHost* host = kit::qt::WebBrowserHost::For(*window.web);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(WaitFor([&] { return host->IsLoaded(); })) << "the page never finished loading";
    std::wstring text;
    bool read = false;
    host->ReadPageText([&](std::wstring t) { text = std::move(t), read = true; });
    ASSERT_TRUE(WaitFor([&] { return read; }));
    EXPECT_NE(text.find(L"您访问的页面不存在"), std::wstring::npos)
        << QString::fromStdWString(text).toStdString();
    std::wstring title;
    bool ran = false;
    host->RunScript(L"document.title", [&](std::wstring t) { title = std::move(t), ran = true; });
    ASSERT_TRUE(WaitFor([&] { return ran; }));
    EXPECT_EQ(title, L"404错误");
    host->SetVisible(false);
    Grab(window.wnd->GetHWND(), "web_window");
}

static int LiveWebViews() {
    int n = 0;
    for (QWidget* w : QApplication::allWidgets()) n += w->inherits("QWebEngineView");
    return n;
}

// The view goes some time after its host: the load's late signals must not reach the host.
TEST(KitQtWeb, AWindowClosedWhileItsPageLoads) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    for (int round = 0; round < 3; ++round) {
        WebWindow window;
        ASSERT_NE(window.web, nullptr);
        window.web->Navigate(
            QString::fromStdString(server.Base() + "Monitor/Index").toStdWString());
        ASSERT_NE(kit::qt::WebBrowserHost::For(*window.web), nullptr);
        RunFor(round * 20);  // closed at another point of the load each round
    }
    // The views go later, by deferred deletes, which a running loop takes and which are asked
    // for here, at the top of the test; once they are gone no signal of theirs can come.
    EXPECT_TRUE(WaitFor([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return LiveWebViews() == 0;
    })) << "a web view outlived its window";
    RunUntilIdle();
}

TEST(KitQtWeb, PreviewHostKeepsAValidNativeWindowAfterAWebViewCameUp) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    WebWindow window;
    ASSERT_NE(window.web, nullptr);
    window.web->Navigate(QString::fromStdString(server.Base() + "missing").toStdWString());
    kit::qt::WebBrowserHost* host = kit::qt::WebBrowserHost::For(*window.web);
    ASSERT_NE(host, nullptr);
    // Asked for while the web view is still coming up: the native window waits for it.
    const RECT& rc = window.wnd->GetPaintManager().FindControl(L"preview")->GetPos();
    auto preview = kit::qt::PreviewHost::Create(window.wnd->GetHWND(), rc);
    ASSERT_NE(preview, nullptr);
    std::vector<unsigned long> ids;
    preview->SetOnNativeWindow([&](unsigned long id) { ids.push_back(id); });
    ASSERT_TRUE(WaitFor([&] { return host->IsLoaded(); }));
    ASSERT_TRUE(WaitFor([&] { return preview->NativeId() != 0; }));
    // What could have remade the preview's window: the web view's own coming up.
    ASSERT_TRUE(
        WaitFor([&] { return kit::qt::WebBrowserHost::AllViewsUp(window.wnd->GetHWND()); }));
    RunUntilIdle();
    unsigned long id = preview->NativeId();
    EXPECT_TRUE(IsLiveWindow(id));
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.back(), id);
    // A second load of the page changes nothing about the preview's window.
    window.web->Navigate(QString::fromStdString(server.Base() + "again").toStdWString());
    ASSERT_TRUE(WaitFor([&] { return host->IsLoaded(); }));
    RunUntilIdle();
    EXPECT_EQ(preview->NativeId(), id);
    EXPECT_TRUE(IsLiveWindow(preview->NativeId()));
    Grab(window.wnd->GetHWND(), "preview_window");

    // The preview's native window destroyed and made again: the callback hands over the
    // new id, which is live.
    kit::qt::KitWidget* kitWidget = kit::qt::KitWidget::ForWindow(window.wnd->GetHWND());
    QWidget* area = nullptr;
    for (QWidget* child : kitWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (static_cast<unsigned long>(child->internalWinId()) == id) area = child;
    ASSERT_NE(area, nullptr);
    std::size_t before = ids.size();
    ASSERT_NE(area->windowHandle(), nullptr);
    area->windowHandle()->destroy();
    area->windowHandle()->create();
    area->show();
    ASSERT_TRUE(WaitFor([&] { return ids.size() > before; }));
    EXPECT_NE(ids.back(), id);
    EXPECT_EQ(preview->NativeId(), ids.back());
    EXPECT_TRUE(IsLiveWindow(ids.back()));
}

namespace {
std::wstring WriteSkin(const std::string& name, const std::wstring& xml) {
    const std::string path = MakeTempDir() + "/" + name;
    FILE* f = fopen(path.c_str(), "w");
    const std::string text = QString::fromStdWString(xml).toStdString();
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    return QString::fromStdString(path).toStdWString();
}
}  // namespace

// As in the main frame: the preview native inside one child page of a shown top-level, the
// first web view of that top-level in another page later. The view comes up, and the preview
// keeps its window (Qt does not remake the top-level around it).
TEST(KitQtWeb, PreviewInOnePageSurvivesTheFirstWebViewInAnother) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    const std::wstring plain = WriteSkin("plain.xml",
                                         LR"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="640,400"><VerticalLayout bkcolor="#ff203040" /></Window>)");
    kit::test::SkinWindow top(plain, L"KitQtTopWnd");
    ASSERT_NE(top.Create(0, L"top", kit::WS_POPUP, 0, 0, 0, 900, 500), 0u);
    top.ShowWindow(true);
    kit::test::SkinWindow livePage(plain, L"KitQtLivePageWnd");
    ASSERT_NE(livePage.Create(top.GetHWND(), L"live", kit::kPageStyle, 0, RECT{0, 50, 900, 500}),
              0u);
    livePage.ShowWindow(true);
    kit::test::SkinWindow playWnd(plain, L"KitQtPlayWnd");
    ASSERT_NE(
        playWnd.Create(livePage.GetHWND(), L"play", kit::kPageStyle, 0, RECT{20, 20, 420, 245}),
        0u);
    playWnd.ShowWindow(true);
    auto preview = kit::qt::PreviewHost::Create(playWnd.GetHWND(), RECT{0, 0, 400, 225});
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(WaitFor([&] { return preview->NativeId() != 0; }));
    RunUntilIdle();
    const unsigned long id = preview->NativeId();
    ASSERT_TRUE(IsLiveWindow(id));
    livePage.ShowWindow(false);

    kit::test::SkinWindow webPage(WriteSkin("web.xml", kSkin), L"KitQtWebPageWnd");
    ASSERT_NE(webPage.Create(top.GetHWND(), L"web", kit::kPageStyle, 0, RECT{0, 50, 900, 500}), 0u);
    webPage.ShowWindow(true);
    ASSERT_TRUE(WaitShown(webPage.GetHWND()));
    auto* web = dynamic_cast<kit::CWebBrowserUI*>(webPage.GetPaintManager().FindControl(L"web"));
    ASSERT_NE(web, nullptr);
    web->Navigate(QString::fromStdString(server.Base() + "missing").toStdWString());
    kit::qt::WebBrowserHost* host = kit::qt::WebBrowserHost::For(*web);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(WaitFor([&] { return host->IsLoaded(); }));
    // The view is up: what could have made Qt remake the top-level has happened.
    ASSERT_TRUE(WaitFor([&] { return kit::qt::WebBrowserHost::AllViewsUp(webPage.GetHWND()); }));
    RunUntilIdle();
    EXPECT_TRUE(host->IsViewVisible());
    EXPECT_GT(host->ViewRect().right - host->ViewRect().left, 300);
    EXPECT_EQ(preview->NativeId(), id);
    EXPECT_TRUE(IsLiveWindow(id));
    // Back on the preview's page, its window is still the same.
    webPage.ShowWindow(false);
    livePage.ShowWindow(true);
    RunUntilIdle();
    EXPECT_EQ(preview->NativeId(), id);
    Grab(top.GetHWND(), "preview_page_beside_web_page");

    preview.reset();
    webPage.Close(kit::IDCANCEL);
    playWnd.Close(kit::IDCANCEL);
    livePage.Close(kit::IDCANCEL);
    top.Close(kit::IDCANCEL);
    RunUntilIdle();
}

namespace {

enum class Act { OpensModal, Destroys };

// A modal dialog owned by the window, closed by a timer (nothing of a page is clicked here).
int RunTimedModal(HWND owner) {
    static const std::wstring skin = WriteSkin("modal.xml",
                                               LR"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="200,100"><VerticalLayout bkcolor="#f0f0f0" /></Window>)");
    kit::test::SkinWindow dialog(skin, L"KitQtWebModal");
    dialog.Create(owner, L"modal", 0, 0, 700, 100, 200, 100);
    HWND hwnd = dialog.GetHWND();
    QTimer::singleShot(300, [hwnd] {
        if (auto* w = kit::WindowImplBase::FromHandle(hwnd)) w->Close(1);
    });
    return dialog.ShowModal();
}

// The page's side: each callback of the row acts once (a modal loop, or the end of the window).
struct Acting : kit::CWebBrowserEventHandler {
    Act act;
    HWND hwnd = 0;
    int handled = 0;
    int modalCode = 0;
    std::function<void()> alsoGone;  // what the page drops with its window
    void Do() {
        ++handled;
        if (act == Act::OpensModal) {
            modalCode = RunTimedModal(hwnd);
            return;
        }
        if (alsoGone) alsoGone();
        platform::UiLoop::Instance().DestroyWindowHandle(hwnd);
    }
};

struct LoadEnds : Acting {
    void NavigateComplete2(kit::CWebBrowserUI*, const std::wstring&) override { Do(); }
    void NavigateError(kit::CWebBrowserUI*, const std::wstring&, bool&) override { Do(); }
};

struct NewWindowAsked : Acting {
    void NewWindow3(kit::CWebBrowserUI*, const std::wstring&, bool& cancel) override {
        cancel = true;  // not to the system browser
        Do();
    }
};

// Once the callback came: it acted once, and its modal loop ended or its window is gone. A
// second call would be queued behind the first: the loops run until idle before the count.
void ExpectActedOnce(const Acting& handler) {
    ASSERT_TRUE(WaitFor([&] { return handler.handled > 0; }));
    EXPECT_TRUE(WaitFor([] { return platform::UiLoop::Instance().ModalDepth() == 0; }));
    RunUntilIdle();
    EXPECT_EQ(handler.handled, 1);
    if (handler.act == Act::OpensModal)
        EXPECT_EQ(handler.modalCode, 1);
    else
        EXPECT_FALSE(platform::UiLoop::Instance().IsWindow(handler.hwnd));
}

}  // namespace

// The web view's and the preview's callbacks reach page code after the Qt signal that brought
// them has returned; the page may run a modal loop there or close the window (with the view
// and the preview in it).
TEST(KitQtWeb, APageHandlerOfAWebViewOrThePreviewOpensAModalLoopOrDestroysItsWindow) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    const std::string page = server.Base() + "no/such/page";
    for (Act act : {Act::OpensModal, Act::Destroys}) {
        const char* how = act == Act::OpensModal ? " / opens a modal loop" : " / destroys";
        {
            SCOPED_TRACE(std::string("the page's load ended") + how);
            WebWindow window;
            LoadEnds handler;
            handler.act = act;
            handler.hwnd = window.wnd->GetHWND();
            window.web->SetWebBrowserEventHandler(&handler);
            window.web->Navigate(QString::fromStdString(page).toStdWString());
            ExpectActedOnce(handler);
            if (act == Act::OpensModal) {
                EXPECT_TRUE(kit::qt::WebBrowserHost::For(*window.web)->IsLoaded());
                window.web->SetWebBrowserEventHandler(nullptr);
            }
        }
        {
            SCOPED_TRACE(std::string("the page asks for a new window") + how);
            WebWindow window;
            NewWindowAsked handler;
            handler.act = act;
            handler.hwnd = window.wnd->GetHWND();
            window.web->SetWebBrowserEventHandler(&handler);
            window.web->Navigate(QString::fromStdString(page).toStdWString());
            kit::qt::WebBrowserHost* host = kit::qt::WebBrowserHost::For(*window.web);
            ASSERT_TRUE(WaitFor([&] { return host->IsLoaded(); }));
            host->RunScript(
                QString::fromStdString("window.open('" + server.Base() + "other')").toStdWString(),
                nullptr);
            ExpectActedOnce(handler);
            if (act == Act::OpensModal) window.web->SetWebBrowserEventHandler(nullptr);
        }
        {
            SCOPED_TRACE(std::string("the preview's native window is made") + how);
            WebWindow window;
            Acting handler;
            handler.act = act;
            handler.hwnd = window.wnd->GetHWND();
            const RECT& rc = window.wnd->GetPaintManager().FindControl(L"preview")->GetPos();
            auto preview = kit::qt::PreviewHost::Create(handler.hwnd, rc);
            ASSERT_NE(preview, nullptr);
            // Closing the window, the page drops its preview inside the callback too.
            handler.alsoGone = [&preview] { preview.reset(); };
            preview->SetOnNativeWindow([&handler](unsigned long) { handler.Do(); });
            ExpectActedOnce(handler);
            if (act == Act::OpensModal) {
                ASSERT_NE(preview, nullptr);
                EXPECT_TRUE(IsLiveWindow(preview->NativeId()));
                preview.reset();
            } else {
                EXPECT_EQ(preview, nullptr);
            }
        }
    }
}

// A page that did not load is logged with its address, the login token in it masked.
TEST(KitQtWeb, APageThatDidNotLoadIsLoggedWithoutItsToken) {
    std::vector<std::string> records;
    const platform::LogSinkFn previous = platform::SetLogSink(
        [&](platform::LogLevel, const std::string& text) { records.push_back(text); });
    WebWindow window;
    ASSERT_NE(window.web, nullptr);
    window.web->Navigate(
        L"http://127.0.0.1:1/editor/liveSetting.html?userId=admin&qb_tk=f1a0c9d7e5");
    kit::qt::WebBrowserHost* host = kit::qt::WebBrowserHost::For(*window.web);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(WaitFor([&] { return host->IsLoaded(); }));
    platform::SetLogSink(previous);
    std::string failed;
    for (const std::string& r : records)
        if (r.find("web page did not load") != std::string::npos) failed = r;
    EXPECT_NE(failed.find("liveSetting.html?userId=admin&qb_tk=***"), std::string::npos) << failed;
    for (const std::string& r : records) EXPECT_EQ(r.find("f1a0c9d7e5"), std::string::npos) << r;
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
