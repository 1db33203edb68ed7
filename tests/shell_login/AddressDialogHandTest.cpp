// The first start's platform-address dialog under a user's hand (XTest on Xvfb): a wrong
// address typed and Enter pressed, the pointer far away and still; the red tip is on the
// screen at once, the dialog open for another try.

#include <QColor>
#include <QImage>
#include <cstdio>
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "RealHand.h"
#include "kit/core/window/WindowStyles.h"
#include "kit/qt/KitWidget.h"
#include "platform/loop/UiLoop.h"
#include "shell/login/CInputQBBaseAddrWndUI.h"

using namespace kitqt_test;

namespace {

class AddressDialog : public CInputQBBaseAddrWndUI {
public:
    using CInputQBBaseAddrWndUI::GetWindowClassName;
};

}  // namespace

TEST(AddressDialogByHand, EnterOnAWrongAddressShowsTheRedTipWithoutTheMouseMoving) {
    struct Case {
        const char* name;
        const char* typed;
        const wchar_t* tip;
    };
    // Not an address at all; an address where nothing answers (through the loading window).
    for (const Case& c : {Case{"malformed", "a:0", L"地址格式不正确"},
                          Case{"unreachable", "127.0.0.1:1", L"拒绝连接"}}) {
        SCOPED_TRACE(c.typed);
        AddressDialog dialog;
        ASSERT_NE(dialog.Create(0, L"InputQBBaseAddrWnd", kit::kDialogStyle, kit::kEdgeDropExStyle),
                  0u);
        dialog.CenterWindow();
        dialog.ShowWindow(true);
        ASSERT_TRUE(WaitShown(dialog.GetHWND()));
        kit::CPaintManagerUI& pm = dialog.GetPaintManager();
        kit::CControlUI* tip = pm.FindControl(L"check_tips");
        ASSERT_NE(tip, nullptr);
        HandClickControl(pm.FindControl(L"QBBaseAddrEdit"));
        HandType(c.typed);
        HandMoveToScreen(QPoint(5, 5));  // away from the dialog, and it stays there
        HandKey("Return");
        ASSERT_TRUE(WaitFor(
            [&] { return tip->IsVisible() && platform::UiLoop::Instance().ModalDepth() == 0; }));
        // Painted without any further input: the loop idle, the display synced.
        RunUntilIdle();
        EXPECT_NE(tip->GetText().find(c.tip), std::wstring::npos);
        EXPECT_TRUE(platform::UiLoop::Instance().IsWindow(dialog.GetHWND()));
        const QImage screen = ScreenOf(dialog.GetHWND(), std::string("address-tip-") + c.name);
        const RECT& rc = tip->GetPos();
        EXPECT_GT(PixelsNear(screen, QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top),
                             QColor(0xe0, 0x48, 0x48), 60),
                  40)
            << "the tip is not on the screen";
        dialog.Close(2);
        RunUntilIdle();
    }
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    if (!HandAvailable()) {
        std::fprintf(stderr, "no X server with XTest: the hand test is skipped\n");
        return 77;  // CTest shows it skipped
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
