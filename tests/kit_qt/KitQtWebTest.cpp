// The browser host and the preview host on a real X server (Xvfb): a page of the emulator
// read back as text, a window closed while its page still loads, and the preview's native
// window still valid after a web view of the same window came up.
#include <QWindow>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "XWindowProbe.h"
#include "kit/core/controls/CWebBrowserUI.h"
#include "kit/core/test/Driver.h"
#include "kit/qt/KitWidget.h"
#include "kit/qt/PreviewHost.h"
#include "kit/qt/WebBrowserHost.h"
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
        RunFor(100);
        web = dynamic_cast<kit::CWebBrowserUI*>(wnd->GetPaintManager().FindControl(L"web"));
    }
    ~WebWindow() {
        wnd->Close(kit::IDOK);
        RunFor(50);
        delete wnd;
    }
};

}  // namespace

TEST(KitQtWeb, BrowserControlReadsTheTextOfAnEmulatorPage) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    WebWindow window;
    ASSERT_NE(window.web, nullptr);
    window.web->Navigate(QString::fromStdString(server.Base() + "no/such/page").toStdWString());
    kit::qt::WebBrowserHost* host = kit::qt::WebBrowserHost::For(*window.web);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(RunUntil([&] { return host->IsLoaded(); }, 30000))
        << "the page never finished loading";
    std::wstring text;
    bool read = false;
    host->ReadPageText([&](std::wstring t) { text = std::move(t), read = true; });
    ASSERT_TRUE(RunUntil([&] { return read; }, 5000));
    EXPECT_NE(text.find(L"您访问的页面不存在"), std::wstring::npos)
        << QString::fromStdWString(text).toStdString();
    std::wstring title;
    bool ran = false;
    host->RunScript(L"document.title", [&](std::wstring t) { title = std::move(t), ran = true; });
    ASSERT_TRUE(RunUntil([&] { return ran; }, 5000));
    EXPECT_EQ(title, L"404错误");
    host->SetVisible(false);
    Grab(window.wnd->GetHWND(), "web_window");
}

// The view goes some time after its host: the load's late signals must not reach the host.
TEST(KitQtWeb, AWindowClosedWhileItsPageLoads) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    for (int round = 0; round < 3; ++round) {
        WebWindow window;
        ASSERT_NE(window.web, nullptr);
        window.web->Navigate(QString::fromStdString(server.Base() + "Monitor/Index").toStdWString());
        ASSERT_NE(kit::qt::WebBrowserHost::For(*window.web), nullptr);
        RunFor(round * 20);
    }
    RunFor(1500);  // the late signals and the deferred deletes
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
    ASSERT_TRUE(RunUntil([&] { return host->IsLoaded(); }, 30000));
    ASSERT_TRUE(RunUntil([&] { return preview->NativeId() != 0; }, 3000));
    RunFor(500);
    unsigned long id = preview->NativeId();
    EXPECT_TRUE(IsLiveWindow(id));
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.back(), id);
    // A second load of the page changes nothing about the preview's window.
    window.web->Navigate(QString::fromStdString(server.Base() + "again").toStdWString());
    RunUntil([&] { return host->IsLoaded(); }, 30000);
    RunFor(300);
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
    ASSERT_TRUE(RunUntil([&] { return ids.size() > before; }, 3000));
    EXPECT_NE(ids.back(), id);
    EXPECT_EQ(preview->NativeId(), ids.back());
    EXPECT_TRUE(IsLiveWindow(ids.back()));
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
