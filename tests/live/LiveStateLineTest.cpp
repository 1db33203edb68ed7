// The live page's skin drawn by the real backend under openbox: the stream's state line shown
// beside every optional row of the start column (the chosen terminals, the relay's settings)
// keeps to one line above the start button and moves nothing; a text wider than the column
// ends in "…". The grab is kept under artifacts/live.

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>
#include <string>

#include "QtTestSupport.h"
#include "RealHand.h"
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"

using namespace kitqt_test;

namespace {

constexpr int kPageWidth = 1280, kPageHeight = 966;

QRect RectOf(const kit::CControlUI* c) {
    const RECT& rc = c->GetPos();
    return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
}

}  // namespace

TEST(LiveStateLine, AReconnectingStreamsStateKeepsToItsLineAndMovesNoButton) {
    kit::test::SkinWindow page(SkinDir() + L"LivingWnd.xml", L"LiveStateLine");
    page.Create(0, L"直播", kit::WS_POPUP, 0, 0, 0, kPageWidth, kPageHeight);
    kit::CPaintManagerUI& pm = page.GetPaintManager();
    kit::CControlUI* start = pm.FindControl(L"btnStartLiving");
    auto* state = dynamic_cast<kit::CLabelUI*>(pm.FindControl(L"labStreamState"));
    ASSERT_NE(start, nullptr);
    ASSERT_NE(state, nullptr);
    start->SetText(L"停止直播");
    // Every optional row of the column shows, as in a relay to chosen terminals.
    pm.FindControl(L"hl_livingObject")->SetVisible(true);
    pm.FindControl(L"lb_livingObjectNum")->SetText(L"12");
    kit::CControlUI* relay = pm.FindControl(L"btnOtherLive");
    relay->SetVisible(true);
    page.ShowWindow(true);
    ASSERT_TRUE(WaitShown(page.GetHWND()));
    RunUntilIdle();
    const QRect before = RectOf(start);
    ASSERT_GT(before.height(), 0);

    // As the page shows a reconnection, its longest form.
    const std::wstring text = L"推流中断，正在重连（第 20/20 次）…";
    state->SetText(text);
    state->SetToolTip(text);
    state->SetVisible(true);
    RunUntilIdle();
    EXPECT_EQ(RectOf(start), before) << "the button moved to " << RectOf(start).y();
    const QRect line = RectOf(state);
    EXPECT_LE(line.height(), 20) << "more than one line";
    EXPECT_LE(line.bottom(), before.top()) << "over the button";
    EXPECT_GE(line.top(), RectOf(relay).bottom()) << "over the relay's settings";
    EXPECT_TRUE(state->IsTextCut()) << "a text this wide fits the column?";

    // On the screen: the state's colour in its line, none below it down to the button, and
    // the button whole inside its column.
    const QImage shot = ScreenOf(page.GetHWND(), "live-state-line");
    const QColor orange(0xff, 0xb8, 0x6b);
    EXPECT_GT(PixelsNear(shot, line, orange, 40), 20) << "the state line is not drawn";
    const QRect below(line.left(), line.bottom() + 1, line.width(), before.top() - line.bottom());
    EXPECT_EQ(PixelsNear(shot, below, orange, 40), 0) << "a second line";
    const QRect column = RectOf(start->GetParent());
    EXPECT_TRUE(column.contains(before)) << "the button leaves its column";
    page.Close(kit::IDOK);
    RunUntilIdle();
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
