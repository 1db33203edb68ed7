// The broadcast card's more-operations button under a user's hand: a real pointer through the
// X server (Xvfb with openbox) on the monitor page against the emulator, at the two common
// screen sizes. The click opens the card's menu; its three commands show the terminals the
// task runs on, open the task in the editor and delete it after the user's yes. Grabs under
// artifacts/monitor, checked where a user reads them.

#include <QColor>
#include <QImage>
#include <QRect>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "QtTestSupport.h"
#include "RealHand.h"
#include "broadcast/cards/CBroadcastPanelUI2.h"
#include "broadcast/editor/EditorHook.h"
#include "broadcast/monitor/CBroadcastMonitorWnd.h"
#include "kit/core/controls/CListUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/window/CMenuWnd.h"
#include "kit/core/window/WindowImplBase.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/ScreenMetrics.h"
#include "platform/strings/Utf8Wide.h"
#include "service/LoginGlobals.h"
#include "shell/dialogs/RunInBackground.h"
#include "shell/frame/ShellGlobals.h"
#include "tests/fixtures/DevServer.h"

using namespace kitqt_test;

namespace {

// Where the control stands in its window.
QRect ControlRect(const kit::CControlUI* c) {
    const RECT& rc = c->GetPos();
    return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
}

const QColor kMenuBack(0x12, 0x32, 0x5f);
const QColor kWhite(255, 255, 255);

// Runs `check` on the first modal window of that class once it is on the screen, painted;
// every other modal window (the loading window) is left alone.
class OnModal {
public:
    OnModal(std::wstring cls, std::function<void(HWND)> check)
        : cls_(std::move(cls)), check_(std::move(check)) {
        platform::UiLoop::Instance().SetModalHook([this](HWND box) {
            if (seen_ || platform::UiLoop::Instance().GetClassName(box) != cls_) return;
            seen_ = true;
            // In the dialog's own loop.
            platform::PostToLoop([this, box] {
                EXPECT_TRUE(WaitShown(box)) << "the dialog did not come on the screen";
                check_(box);
                done_ = true;
                // A click that missed would leave the test in the dialog's loop; a dialog
                // the hand closed is gone long before.
                QTimer::singleShot(kPatienceMs / 2, [box] {
                    if (!platform::UiLoop::Instance().IsWindow(box)) return;
                    ADD_FAILURE() << "the hand did not close the dialog";
                    if (auto* w = kit::WindowImplBase::FromHandle(box)) w->Close(2);
                });
            });
        });
    }
    ~OnModal() { platform::UiLoop::Instance().SetModalHook(nullptr); }
    bool Done() const { return done_ && platform::UiLoop::Instance().ModalDepth() == 0; }

private:
    std::wstring cls_;
    std::function<void(HWND)> check_;
    bool seen_ = false, done_ = false;
};

// The page's workers have returned and the loops have handled what they handed back.
bool Settle() {
    for (;;) {
        if (!WaitFor([] { return RunningBackgroundWork() == 0; })) return false;
        RunUntilIdle();
        if (RunningBackgroundWork() == 0) return true;
    }
}

kit::CControlUI* Named(HWND hwnd, const wchar_t* name) {
    auto* w = kit::WindowImplBase::FromHandle(hwnd);
    return w ? w->GetPaintManager().FindControl(name) : nullptr;
}

}  // namespace

class MonitorByHand : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HandAvailable()) GTEST_SKIP() << "no X server with XTest";
        saved_ = platform::GetScreenMetrics();
        InstallBroadcastEditor();  // as the program does
    }
    void TearDown() override {
        platform::SetScreenMetrics(saved_);
        g_strServerAddr.clear();
        g_strRMLoginClusterUserID.clear();
    }
    // Clicks the card's "more" button with the pointer; the menu that opened, painted.
    kit::CMenuWnd* OpenMenu(CBroadcastPanelUI2* card) {
        kit::CControlUI* more = card->FindSubControl(L"btnMoreOperation");
        EXPECT_NE(more, nullptr) << "the card has no more-operations button";
        if (!more) return nullptr;
        EXPECT_TRUE(more->IsVisible());
        HandClickControl(more);
        WaitFor([] { return !kit::CMenuWnd::OpenMenus().empty(); });
        EXPECT_EQ(kit::CMenuWnd::OpenMenus().size(), 1u) << "no menu";
        if (kit::CMenuWnd::OpenMenus().size() != 1) return nullptr;
        EXPECT_TRUE(WaitShown(kit::CMenuWnd::OpenMenus().front()->GetHWND()));
        return kit::CMenuWnd::OpenMenus().front();
    }
    kit::CControlUI* Item(kit::CMenuWnd* menu, const wchar_t* name) {
        kit::CControlUI* item = menu->GetPaintManager().FindControl(name);
        EXPECT_NE(item, nullptr) << platform::WideToUtf8(name);
        return item;
    }
    platform::ScreenMetrics saved_;
};

TEST_F(MonitorByHand, CardMenuRunsItsThreeCommands) {
    for (SIZE screen : {SIZE{1920, 1080}, SIZE{1366, 768}}) {
        const std::string size = std::to_string(screen.cx) + "x" + std::to_string(screen.cy);
        SCOPED_TRACE(size);
        fixtures::DevServer server;
        ASSERT_TRUE(server.Started());
        g_strServerAddr = server.Base();
        g_strRMLoginClusterUserID = "admin";
        platform::ScreenMetrics metrics = saved_;
        metrics.screen = screen;
        metrics.workArea = {0, 0, screen.cx, screen.cy - 40};
        platform::SetScreenMetrics(metrics);
        const RECT rc{0, 0, screen.cx, screen.cy - 58};
        CBroadcastMonitorWnd page(rc, 1);
        ASSERT_NE(page.Create(0, L"", kit::WS_POPUP, 0, rc), 0u);
        page.ShowWindow(true);
        SetMainFrameWindow(page.GetHWND());
        auto& pm = page.GetPaintManager();
        auto* grid = dynamic_cast<kit::CContainerUI*>(pm.FindControl(L"tlBroadcast"));
        ASSERT_TRUE(WaitShown(page.GetHWND()));
        ASSERT_TRUE(WaitFor([&] { return grid->GetCount() > 0; }));
        ASSERT_TRUE(Settle());
        // The first broadcasting task of the first row: it runs on terminals.
        CBroadcastPanelUI2* card = nullptr;
        for (int i = 0; i < grid->GetCount() && !card; ++i) {
            auto* c = dynamic_cast<CBroadcastPanelUI2*>(grid->GetItemAt(i));
            if (c && c->m_nState == 3 && c->m_info.DeviceNum > 0) card = c;
        }
        if (!card) card = dynamic_cast<CBroadcastPanelUI2*>(grid->GetItemAt(0));
        ASSERT_NE(card, nullptr);
        const int taskId = card->m_nID;
        const std::wstring taskName = card->m_strName;

        // The menu by the pointer, its three commands drawn on its own blue.
        kit::CMenuWnd* menu = OpenMenu(card);
        ASSERT_NE(menu, nullptr);
        {
            const QImage shot = ScreenOf(menu->GetHWND(), "monitor_more_menu_" + size);
            ASSERT_FALSE(shot.isNull());
            EXPECT_GT(PixelsNear(shot, shot.rect(), kMenuBack, 10), shot.width() * shot.height() / 3);
            for (const wchar_t* name : {L"menuMore_Terminal", L"menuMore_Edit", L"menuMore_Delete"}) {
                kit::CControlUI* item = Item(menu, name);
                ASSERT_NE(item, nullptr);
                EXPECT_GT(PixelsNear(shot, ControlRect(item), kWhite, 60), 30)
                    << platform::WideToUtf8(name) << ": no caption";
            }
        }

        // 运行终端: the dialog lists what the emulator says the task runs on.
        int rows = -1;
        {
            OnModal dialog(L"BroadDetailWndUI", [&](HWND box) {
                const QImage shot = ScreenOf(box, "monitor_running_devices_" + size);
                auto* list = dynamic_cast<kit::CListUI*>(Named(box, L"listRunDevices"));
                ASSERT_NE(list, nullptr);
                rows = list->GetCount();
                if (rows > 0) {
                    const QRect first = ControlRect(list->GetItemAt(0));
                    EXPECT_GT(PixelsNear(shot, first, kWhite, 70), 30) << "the first row is blank";
                } else {
                    EXPECT_TRUE(Named(box, L"hlRunDeviceNoContent")->IsVisible());
                }
                // The bottom button: on a screen narrower than the page the caption's close
                // button may lie past the display's edge.
                HandClickControl(Named(box, L"btnCancel"));
            });
            HandClickControl(Item(menu, L"menuMore_Terminal"));
            ASSERT_TRUE(WaitFor([&] { return dialog.Done(); })) << "no dialog";
        }
        EXPECT_TRUE(kit::CMenuWnd::OpenMenus().empty());
        EXPECT_EQ(rows, card->m_nState == 3 ? card->m_info.DeviceNum : 0);
        if (screen.cx == 1920) {
            EXPECT_GT(rows, 0) << "the seed broadcasts on terminals";
        }

        // 编辑: the task opens in the editor; closing it changes nothing.
        menu = OpenMenu(card);
        ASSERT_NE(menu, nullptr);
        std::wstring edited;
        {
            OnModal editor(L"AddBroadcastWnd", [&](HWND box) {
                ScreenOf(box, "monitor_more_edit_" + size);
                edited = Named(box, L"editBroadName")->GetText();
                HandClickControl(Named(box, L"btnCancel"));
            });
            HandClickControl(Item(menu, L"menuMore_Edit"));
            ASSERT_TRUE(WaitFor([&] { return editor.Done(); })) << "no editor";
        }
        EXPECT_EQ(edited, taskName);

        // 删除: asked first; the yes deletes the task and its card goes.
        menu = OpenMenu(card);
        ASSERT_NE(menu, nullptr);
        std::wstring asked;
        {
            OnModal box(L"MyMessageBoxWnd", [&](HWND b) {
                ScreenOf(b, "monitor_more_delete_" + size);
                asked = Named(b, L"content")->GetText();
                HandClickControl(Named(b, L"btnOk"));
            });
            HandClickControl(Item(menu, L"menuMore_Delete"));
            ASSERT_TRUE(WaitFor([&] { return box.Done(); })) << "no question";
        }
        EXPECT_EQ(asked, L"确定要删除该广播吗？");
        ASSERT_TRUE(WaitFor([&] {
            for (int i = 0; i < grid->GetCount(); ++i)
                if (auto* c = dynamic_cast<CBroadcastPanelUI2*>(grid->GetItemAt(i)))
                    if (c->m_nID == taskId) return false;
            return grid->GetCount() > 0;
        })) << "the deleted task's card stays";
        platform::DestroyWindow(page.GetHWND());
        RunUntilIdle();
        SetMainFrameWindow(0);
    }
}

int main(int argc, char** argv) {
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
