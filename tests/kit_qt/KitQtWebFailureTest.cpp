// A web page that did not load, under openbox with a real hand, against the emulator: the view's
// place tells what failed (the server's status, or that nothing answered) and the address
// without its query, never white; the hand's 重试 loads the page again and the page shows.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "QtTestSupport.h"
#include "RealHand.h"
#include "kit/core/controls/CWebBrowserUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/WindowStyles.h"
#include "kit/qt/KitWidget.h"
#include "kit/qt/WebBrowserHost.h"
#include "tests/fixtures/DevServer.h"
#include "tests/fixtures/FaultRows.h"

using namespace kitqt_test;

namespace {

// A failure widget that exists but is hidden does not count, so null means that no failure is on
// screen. The waits for the failure and for the retried page both rest on that.
QWidget* FailureShown(QWidget* window) {
    for (QWidget* w : window->findChildren<QWidget*>(QStringLiteral("KitWebFailure")))
        if (w->isVisible()) return w;
    return nullptr;
}

// A missing widget or label gives an empty string, so the checks for the reason and the address
// fail with a message instead of a null pointer being followed.
std::string FailureText(QWidget* failure) {
    auto* text =
        failure ? failure->findChild<QLabel*>(QStringLiteral("KitWebFailureText")) : nullptr;
    return text ? text->text().toStdString() : std::string();
}

// A loopback port that refuses: bound once, then closed.
int RefusingPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, the port stays 0, which asks the kernel to pick a free one at bind; getsockname then
    // tells which it was.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) == 0)
        port = ntohs(at.sin_port);
    // The socket never listened and is now gone, so a connection to this port finds nobody. If
    // bind or getsockname failed, the port returned is 0.
    close(fd);
    return port;
}

// The text comes through a callback, so the wait turns it into a return value. When the wait runs
// out, a failure is recorded and the text returned is empty.
std::wstring PageText(kit::qt::WebBrowserHost& host) {
    std::wstring text;
    bool read = false;
    host.ReadPageText([&](std::wstring t) { text = std::move(t), read = true; });
    EXPECT_TRUE(WaitFor([&] { return read; }));
    return text;
}

}  // namespace

TEST(KitQtWebFailure, AFailedPageTellsWhatFailedAndTheHandsRetryLoadsIt) {
    ASSERT_TRUE(HandAvailable());
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    const std::string dir = MakeTempDir();
    const std::string skin = dir + "/web.xml";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the window reads it as its skin.
    std::ofstream(skin) << R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="640,420"><Font id="0" name="Noto Sans CJK SC" size="14" default="true" />
<VerticalLayout bkcolor="#1d2735" inset="20,20,20,20"><WebBrowser name="web" /></VerticalLayout></Window>)";
    kit::test::SkinWindow wnd(QString::fromStdString(skin).toStdWString(), L"KitQtWebFailure");
    wnd.Create(0, L"web", kit::WS_POPUP, 0, 200, 150, 640, 420);
    wnd.ShowWindow(true);
    ASSERT_TRUE(WaitShown(wnd.GetHWND()));
    QWidget* window = kit::qt::KitWidget::ForWindow(wnd.GetHWND());
    auto* web = dynamic_cast<kit::CWebBrowserUI*>(wnd.GetPaintManager().FindControl(L"web"));
    ASSERT_NE(web, nullptr);

    struct Case {
        const char* name;
        std::string url;
        bool refuse;         // a 404 with an empty body for the first load
        const char* reason;  // in the text shown
        bool retry;
    };
    const Case cases[] = {
        {"no answer",
         "http://127.0.0.1:" + std::to_string(RefusingPort()) +
             "/editor/liveSetting.html?qb_tk=f1a0c9d7e5",
         false, "ERR_CONNECTION_REFUSED", false},
        {"the server has no such page", server.Base() + "Monitor/Index?qb_tk=f1a0c9d7e5", true,
         "HTTP 404", true},
    };
    // Both cases run in the same window and web control. An ASSERT that fails leaves the whole
    // test, so the later case does not run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refuse) {
            // Set before Navigate, so that the first request meets the 404; the retry then gets
            // the real page.
            ASSERT_TRUE(server.SetFault("/Monitor/Index", fixtures::StatusReply(404, "", {}, 1)));
        }
        web->Navigate(QString::fromStdString(c.url).toStdWString());
        kit::qt::WebBrowserHost* host = kit::qt::WebBrowserHost::For(*web);
        ASSERT_NE(host, nullptr);
        // IsLoaded turns true for a failed load too, so it cannot tell failure from success
        // without the second condition.
        ASSERT_TRUE(WaitFor([&] { return host->IsLoaded() && FailureShown(window); }))
            << "no word of the failure";
        QWidget* failure = FailureShown(window);
        const std::string told = FailureText(failure);
        EXPECT_NE(told.find(c.reason), std::string::npos) << told;
        EXPECT_NE(told.find(c.url.substr(0, c.url.find('?'))), std::string::npos) << told;
        EXPECT_EQ(told.find("f1a0c9d7e5"), std::string::npos) << "the token is shown: " << told;
        const RECT view = host->ViewRect();
        // QRect takes a width and a height while RECT holds edges: a left of 20 and a right of 620
        // make a width of 600.
        EXPECT_EQ(failure->geometry(),
                  QRect(view.left, view.top, view.right - view.left, view.bottom - view.top))
            << "not in the view's place";
        RunUntilIdle();
        const QImage shot =
            ScreenOf(wnd.GetHWND(), std::string("web_failure_") + (c.refuse ? "404" : "no_answer"));
        // Not white: the words and the blue button are drawn.
        EXPECT_GT(PixelsNear(shot, failure->geometry(), QColor(0x3a, 0x74, 0xc8), 30), 200);
        EXPECT_GT(PixelsNear(shot, failure->geometry(), QColor(0x33, 0x33, 0x33), 60), 50);
        // Nothing answers at the refusing port on a second try either, so that case ends with the
        // failure shown.
        if (!c.retry) continue;
        auto* again = failure->findChild<QPushButton*>(QStringLiteral("KitWebRetry"));
        ASSERT_NE(again, nullptr);
        // The button's centre is in its own coordinates and is mapped to the window's, which the
        // click is given relative to.
        HandClick(wnd.GetHWND(), again->mapTo(window, again->rect().center()));
        // The failed load had already ended, so it is the failure's going that shows the retry
        // worked.
        ASSERT_TRUE(WaitFor([&] { return host->IsLoaded() && !FailureShown(window); }))
            << "the retry did not load the page";
        EXPECT_NE(PageText(*host).find(L"数据统计"), std::wstring::npos);
    }
    wnd.Close(kit::IDOK);
    RunUntilIdle();
}

int main(int argc, char** argv) {
    // The test needs a real X display for the hand and the screen shots, hence Qt's xcb platform.
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
