// The target picker and the stream settings drawn by the real backend under Xvfb, against
// the emulator's seeded terminals. Each grab under artifacts/live is checked where a user
// reads it: the title, the count, the chosen terminals inside their list with their names
// and remove buttons, the tree's lit rows; the settings' values inside their fields and the
// buttons in their colours.

#include <gtest/gtest.h>

#include "CommonTools/IniSettings.h"
#include "CommonTools/StringConvert.h"
#include "GrabChecks.h"
#include "QtTestSupport.h"
#include "kit/core/controls/CTreeNodeUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "live/CLiveSettingWndUI.h"
#include "live/CSettingWndUI.h"
#include "platform/loop/UiLoop.h"
#include "platform/strings/Utf8Wide.h"
#include "service/AreaService.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

using namespace kitqt_test;

namespace {

const QColor kWhite(255, 255, 255);
const QColor kCyan(0x26, 0xfd, 0xfd);
const QColor kRemoveRed(0xe0, 0x4f, 0x4f);
const QColor kLitRow(0x0e, 0x44, 0x51);  // a ticked terminal in the tree
const QColor kFieldText(0x22, 0x22, 0x22);
const QColor kButtonBlue(0x3a, 0x74, 0xc8);

// Text inside the field and none past its right edge.
void ExpectValue(const QImage& grab, kit::CControlUI* field, QColor colour) {
    ASSERT_NE(field, nullptr);
    EXPECT_GT(PixelsNear(grab, RectOf(field), colour, 50), 30)
        << platform::WideToUtf8(field->GetName());
    EXPECT_EQ(PixelsNear(grab, PastRightEdge(field, 5), colour, 50), 0) << "drawn past its edge";
}

// Waits until the dialog's requests have returned and their results are shown: no worker
// runs, no loading window waits, and the loops are idle.
void Settle() {
    EXPECT_TRUE(WaitFor([] {
        return RunningBackgroundWork() == 0 && platform::UiLoop::Instance().ModalDepth() == 0;
    })) << "a request never returned";
    RunUntilIdle();
}

class LiveDialogsOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Started());
        g_strServerAddr = server_.Base();
    }
    fixtures::DevServer server_;
};

TEST_F(LiveDialogsOnScreen, Picker) {
    // A building whose name is longer than the tree's row.
    ASSERT_TRUE(UpdateArea(server_.Base(), "1",
                           CommonTools::WStringToString(
                               L"教学楼A（含东西两翼及地下一层多功能报告厅与音乐教室）"),
                           "校园", 5, "admin", "S-DEMO-01", 0));
    CLiveSettingWndUI picker({});
    picker.Create(0, L"", kit::kDialogStyle, kit::kEdgeExStyle);
    picker.CenterWindow();
    picker.ShowWindow(true);
    ASSERT_TRUE(WaitShown(picker.GetHWND()));
    RunPastTimer(100);  // the terminals are read from a timer
    Settle();
    kit::TNotifyUI msg;
    msg.sType = L"click";
    msg.pSender = picker.GetPaintManager().FindControl(L"cbAll");
    if (msg.pSender) static_cast<kit::WindowImplBase&>(picker).Notify(msg);
    Settle();
    const QImage grab = Grab(picker.GetHWND(), "live-target-picker");
    ASSERT_FALSE(grab.isNull());
    kit::CPaintManagerUI& pm = picker.GetPaintManager();
    EXPECT_GT(PixelsNear(grab, QRect(16, 8, 120, 28), kWhite, 60), 80) << "no title";
    auto* chosen = dynamic_cast<kit::CContainerUI*>(pm.FindControl(L"tlTerminal"));
    ASSERT_NE(chosen, nullptr);
    ASSERT_GT(chosen->GetCount(), 2);
    kit::CControlUI* count = pm.FindControl(L"labSelTerminalCount");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetText(), std::to_wstring(chosen->GetCount()));
    EXPECT_GT(PixelsNear(grab, RectOf(count), kCyan, 60), 8);
    // Every chosen terminal the list shows whole: its cyan name and red remove button.
    const QRect list = RectOf(chosen);
    int whole = 0;
    for (int i = 0; i < chosen->GetCount(); ++i) {
        auto* row = dynamic_cast<kit::CContainerUI*>(chosen->GetItemAt(i));
        ASSERT_NE(row, nullptr);
        const QRect r = RectOf(row);
        EXPECT_LE(r.right(), list.right()) << "terminal " << i << " past the list";
        if (!list.contains(r)) continue;
        ++whole;
        EXPECT_GT(PixelsNear(grab, r.adjusted(0, 0, -40, 0), kCyan, 60), 30) << "terminal " << i;
        EXPECT_GT(
            PixelsNear(grab, RectOf(row->FindSubControl(L"btnTerminalDelete")), kRemoveRed, 30), 60)
            << "terminal " << i;
        // The name has the row up to the remove button, its whole text in the tooltip.
        kit::CControlUI* name = row->GetItemAt(0);
        EXPECT_GE(RectOf(name).width(), r.width() - 30) << "terminal " << i << " name squeezed";
        EXPECT_EQ(name->GetToolTip(), name->GetText());
    }
    EXPECT_GE(whole, 12);
    // The tree lights each ticked terminal's row.
    auto* tree = dynamic_cast<kit::CContainerUI*>(pm.FindControl(L"treeTerminal_AddBroad"));
    ASSERT_NE(tree, nullptr);
    int lit = 0;
    for (int i = 0; i < tree->GetCount(); ++i) {
        auto* node = dynamic_cast<kit::CTreeNodeUI*>(tree->GetItemAt(i));
        if (node && node->GetTreeLevel() == 0) {
            // A building's name stays inside the tree, whole in its tooltip.
            EXPECT_LE(RectOf(node->GetItemButton()).right(), RectOf(tree).right()) << "building " << i;
            EXPECT_EQ(node->GetItemButton()->GetToolTip(), node->GetItemButton()->GetText());
        }
        if (!node || !node->IsVisible() || node->GetTreeLevel() == 0) continue;
        const QRect r = RectOf(node);
        if (!RectOf(tree).contains(r)) continue;
        EXPECT_GT(
            PixelsNear(grab, QRect(r.left() + 150, r.top() + 3, 30, r.height() - 6), kLitRow, 8),
            40)
            << "tree row " << i;
        ++lit;
    }
    EXPECT_GE(lit, 8);
    picker.Close(2);
    RunUntilIdle();
}

TEST_F(LiveDialogsOnScreen, StreamSettings) {
    CommonTools::WriteBasicSetting(L"StreamName", L"课堂直播");
    CSettingWndUI dialog;
    dialog.Create(0, L"设置", kit::kDialogStyle, kit::kEdgeExStyle);
    dialog.CenterWindow();
    dialog.ShowWindow(true);
    ASSERT_TRUE(WaitShown(dialog.GetHWND()));
    Settle();
    const QImage grab = Grab(dialog.GetHWND(), "live-stream-settings");
    ASSERT_FALSE(grab.isNull());
    kit::CPaintManagerUI& pm = dialog.GetPaintManager();
    EXPECT_GT(PixelsNear(grab, QRect(16, 8, 60, 24), kWhite, 60), 40) << "no title";
    EXPECT_TRUE(Near(grab.pixelColor(grab.width() / 2, 20), kButtonBlue, 12));
    ExpectValue(grab, pm.FindControl(L"editAddr"), QColor(0x5a, 0x62, 0x70));
    ExpectValue(grab, pm.FindControl(L"editStreamName"), kFieldText);
    EXPECT_EQ(pm.FindControl(L"editStreamName")->GetText(), L"课堂直播");
    ExpectValue(grab, pm.FindControl(L"editMediaSavedPath"), kFieldText);
    for (const auto& [name, back] :
         {std::pair{L"btnModifyMedia", kButtonBlue}, std::pair{L"btnOk", kButtonBlue},
          std::pair{L"btnCancel", QColor(0xe6, 0xe9, 0xee)}}) {
        const QRect r = RectOf(pm.FindControl(name));
        EXPECT_GT(PixelsNear(grab, r, back, 12), r.width() * r.height() / 2);
    }
    dialog.Close(2);
    RunUntilIdle();
}

}  // namespace

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
