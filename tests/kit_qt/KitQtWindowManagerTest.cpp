// Kit windows under a window manager (openbox on Xvfb), as a task bar meets them: a window
// minimised by its own button or by the window manager comes back when the task bar activates
// it, with the dialogs it owns, is drawn again and takes the hand.

#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "RealHand.h"
#include "XInput.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/test/Driver.h"
#include "kit/qt/KitWidget.h"
#include "platform/loop/UiLoop.h"

using namespace kitqt_test;

namespace {

std::string g_dir;

std::wstring SaveSkin(const std::string& name, const std::string& color, int w, int h) {
    const std::string path = g_dir + "/" + name + ".xml";
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?><Window size=")" +
                            std::to_string(w) + "," + std::to_string(h) +
                            R"("><VerticalLayout bkcolor=")" + color +
                            R"(" inset="20,20,20,20"><Button name="hit" bkcolor="#ffffff"/></VerticalLayout></Window>)";
    FILE* f = fopen(path.c_str(), "w");
    fwrite(xml.data(), 1, xml.size(), f);
    fclose(f);
    return QString::fromStdString(path).toStdWString();
}

// A kit window that counts the clicks on its one button.
struct Shown {
    std::unique_ptr<kit::test::SkinWindow> wnd;
    int clicks = 0;
    Shown(const std::wstring& skin, const wchar_t* cls, HWND owner, QPoint at, QSize size) {
        wnd = std::make_unique<kit::test::SkinWindow>(skin, cls);
        wnd->onNotify = [this](kit::TNotifyUI& msg) {
            if (msg.sType == kit::kNotifyClick) ++clicks;
        };
        wnd->Create(owner, cls, owner ? 0 : kit::WS_POPUP, 0, at.x(), at.y(), size.width(),
                    size.height());
    }
    ~Shown() {
        if (platform::UiLoop::Instance().IsWindow(wnd->GetHWND())) wnd->Close(kit::IDOK);
        RunUntilIdle();
    }
    HWND Hwnd() const { return wnd->GetHWND(); }
    QWidget* Widget() const { return kit::qt::KitWidget::ForWindow(Hwnd()); }
    unsigned long Id() const { return Widget() ? Widget()->winId() : 0; }
};

bool Iconic(const Shown& w) { return xinput::WmState(w.Id()) == 3; }
bool BackOnScreen(const Shown& w) {
    return xinput::WmState(w.Id()) == 1 && xinput::Viewable(w.Id()) && w.Widget()->isVisible() &&
           !(w.Widget()->windowState() & Qt::WindowMinimized);
}

// On screen, drawn in its own colour, known to the kit as not minimised, and a click on its
// button reaches it.
void ExpectBackAndAlive(Shown& w, QColor color, const std::string& grab) {
    ASSERT_TRUE(WaitFor([&] { return BackOnScreen(w); }))
        << "WM_STATE " << xinput::WmState(w.Id()) << ", viewable " << xinput::Viewable(w.Id());
    // Qt has read what the window manager did (a round trip after it).
    RunUntilIdle();
    EXPECT_FALSE(w.wnd->IsMinimized()) << "the kit still takes the window for minimised";
    EXPECT_TRUE(WaitFor([&] {
        return PixelsNear(ScreenOf(w.Hwnd()), QRect(2, 2, 14, 14), color, 12) > 150;
    })) << "not drawn again";
    ScreenOf(w.Hwnd(), grab);
    const int before = w.clicks;
    const kit::CControlUI* hit = w.wnd->GetPaintManager().FindControl(L"hit");
    HandClickControl(hit);
    EXPECT_TRUE(WaitFor([&] { return w.clicks > before; })) << "the click did not reach it";
}

const QColor kFrameColor(0x1e, 0x88, 0xe5), kDialogColor(0x43, 0xa0, 0x47);

}  // namespace

// How the window went away × which window the task bar activates.
TEST(KitQtWindowManager, AMinimisedWindowComesBackWhenTheTaskBarActivatesIt) {
    ASSERT_TRUE(HandAvailable());
    const std::wstring frameSkin = SaveSkin("frame", "#1e88e5", 420, 300);
    const std::wstring dialogSkin = SaveSkin("dialog", "#43a047", 220, 140);
    enum class How { OwnButton, WindowManager, DesktopTurned };
    struct Case {
        const char* name;
        How how;
        bool withDialog;      // an owned dialog is open over the frame
        bool dialogIconified;  // the dialog, not the frame, is what goes away
    };
    const std::vector<Case> cases = {
        {"frame by its own button", How::OwnButton, false, false},
        {"frame by the window manager", How::WindowManager, false, false},
        {"frame with its dialog, by its own button", How::OwnButton, true, false},
        {"frame with its dialog, by the window manager", How::WindowManager, true, false},
        {"the dialog by the window manager", How::WindowManager, true, true},
        {"frame and dialog on a desktop the wheel turned away", How::DesktopTurned, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown frame(frameSkin, L"KitQtWmFrame", 0, QPoint(80, 80), QSize(420, 300));
        frame.wnd->ShowWindow(true);
        std::unique_ptr<Shown> dialog;
        if (c.withDialog) {
            dialog = std::make_unique<Shown>(dialogSkin, L"KitQtWmDialog", frame.Hwnd(),
                                             QPoint(600, 200), QSize(220, 140));
            dialog->wnd->ShowWindow(true);
        }
        ASSERT_TRUE(
            WaitFor([&] { return BackOnScreen(frame) && (!dialog || BackOnScreen(*dialog)); }));
        ASSERT_TRUE(WaitShown(frame.Hwnd()));
        if (dialog) {
            ASSERT_TRUE(WaitShown(dialog->Hwnd()));
        }

        Shown& goes = c.dialogIconified ? *dialog : frame;
        if (c.how == How::OwnButton)
            goes.wnd->Minimize();
        else if (c.how == How::WindowManager)
            xinput::AskIconic(goes.Id());
        else {
            xinput::MoveTo(1250, 1000);  // the bare desktop
            xinput::Wheel(-1);
        }
        ASSERT_TRUE(WaitFor([&] { return Iconic(goes) && !xinput::Viewable(goes.Id()); }))
            << "not minimised";
        RunUntilIdle();  // Qt and the kit have taken in the window manager's change

        xinput::ActivateFromTaskBar(goes.Id());
        const std::string grab = "wm-restored-" + std::to_string(++n);
        ExpectBackAndAlive(goes, c.dialogIconified ? kDialogColor : kFrameColor, grab);
        // A dialog that went with its frame comes back with it, in front.
        if (dialog && !c.dialogIconified)
            ExpectBackAndAlive(*dialog, kDialogColor, grab + "-dialog");
    }
}

int main(int argc, char** argv) {
    g_dir = MakeTempDir();
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
