// The web engine's first start under openbox, judged by the UI heartbeat: a window is shown
// (the frame), the engine starts by itself once the loop is left alone, then a second window
// opens a page of the emulator (the editor's first web view). From the first window's showing
// to the page drawn the UI loop never stands a second or more of its own making (LoopPauses:
// what the machine's other work took of a pause is not the program's); the heartbeat's record
// of pauses is printed beside it. The longest turn of the loop in each stretch is printed,
// measured by a 10-ms timer.

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <string>

#include "LoopPauses.h"
#include "QtTestSupport.h"
#include "kit/core/controls/CWebBrowserUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/WindowStyles.h"
#include "kit/qt/UiHeartbeat.h"
#include "kit/qt/WebBrowserHost.h"
#include "tests/fixtures/DevServer.h"

using namespace kitqt_test;

namespace {

// A second is felt; under the sanitizers the engine's own start computes several times as
// long, and there the case judges only that it starts by itself and leaves no long stall.
constexpr qint64 kPauseMs = kUnderSanitizers ? 5000 : 1000;

std::string g_beats;

std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

long long LastBeat() {
    std::istringstream line(Slurp(g_beats + "/heartbeat-" + std::to_string(getpid())));
    long long stamp = 0;
    line >> stamp;
    return stamp;
}

// The longest time between two ticks of a 10-ms timer while it runs.
class LoopTurns {
public:
    LoopTurns() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (clock_.isValid())
                longest_ = std::max(longest_, clock_.restart());
            else
                clock_.start();
        });
        timer_.start(10);
    }
    qint64 Longest() const { return longest_; }
    void Reset() {
        longest_ = 0;
        clock_.invalidate();
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

std::wstring SaveSkin(const std::string& name, const std::string& body) {
    const std::string path = MakeTempDir() + "/" + name + ".xml";
    std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?><Window size="640,420">)"
                        << R"(<Font id="0" name="Noto Sans CJK SC" size="14" default="true" />)"
                        << body << "</Window>";
    return QString::fromStdString(path).toStdWString();
}

}  // namespace

TEST(KitQtWebStart, TheFirstWebViewLeavesNoPauseOfASecond) {
    fixtures::DevServer server;
    ASSERT_TRUE(server.Started());
    LoopTurns turns;
    LoopPauses pauses;
    pauses.Start();
    kit::test::SkinWindow frame(
        SaveSkin("frame",
                 R"(<VerticalLayout bkcolor="#1d2735"><Label text="框架" /></VerticalLayout>)"),
        L"KitQtWebStartFrame");
    frame.Create(0, L"frame", kit::WS_POPUP, 0, 0, 0, 900, 600);
    frame.ShowWindow(true);
    ASSERT_TRUE(WaitShown(frame.GetHWND()));
    RunUntilIdle();
    const qint64 whileFrameShows = turns.Longest();
    // The engine starts while nobody waits, before any page is asked for.
    ASSERT_TRUE(WaitFor([] { return kit::qt::WebBrowserHost::IsEngineStarted(); }))
        << "the engine never started by itself";
    RunUntilIdle();
    const qint64 whileEngineStarts = turns.Longest();
    turns.Reset();

    kit::test::SkinWindow editor(
        SaveSkin(
            "editor",
            R"(<VerticalLayout bkcolor="#ffffff" inset="10,10,10,10"><WebBrowser name="web" /></VerticalLayout>)"),
        L"KitQtWebStartEditor");
    editor.Create(frame.GetHWND(), L"editor", kit::kDialogStyle, 0, 100, 80, 640, 420);
    editor.ShowWindow(true);
    ASSERT_TRUE(WaitShown(editor.GetHWND()));
    auto* web = dynamic_cast<kit::CWebBrowserUI*>(editor.GetPaintManager().FindControl(L"web"));
    ASSERT_NE(web, nullptr);
    web->Navigate(QString::fromStdString(server.Base() + "Monitor/Index").toStdWString());
    kit::qt::WebBrowserHost* host = kit::qt::WebBrowserHost::For(*web);
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(WaitFor([&] { return host->IsLoaded(); })) << "the page never loaded";
    RunUntilIdle();
    // A beat after the page came: any pause before it is in the record now.
    const long long loaded = LastBeat();
    ASSERT_TRUE(WaitFor([&] { return LastBeat() > loaded; }));
    std::cout << "longest turn of the UI loop: " << whileFrameShows
              << " ms until the frame showed, " << whileEngineStarts
              << " ms until the engine had started, " << turns.Longest()
              << " ms while the first page view came" << std::endl;
    const qint64 own = pauses.Stop();
    std::cout << "longest pause of its own: " << own << " ms (raw " << pauses.Raw()
              << " ms, computing " << pauses.Cpu() << " ms)" << std::endl;
    const std::string gaps = Slurp(g_beats + "/gaps-" + std::to_string(getpid()));
    if (!gaps.empty()) std::cout << "the heartbeat's record of pauses (ms, from, to):\n" << gaps;
    EXPECT_LT(own, kPauseMs) << Slurp(g_beats + "/stacks-" + std::to_string(getpid()));
    editor.Close(kit::IDOK);
    frame.Close(kit::IDOK);
    RunUntilIdle();
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    g_beats = MakeTempDir();
    setenv("PELIMOR_UI_HEARTBEAT", g_beats.c_str(), 1);
    kit::qt::StartUiHeartbeat();
    kit::qt::WebBrowserHost::StartEngineWhenIdle();  // as the program does
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
