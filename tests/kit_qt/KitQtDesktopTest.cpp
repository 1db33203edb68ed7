// Kit windows as a desktop user handles them (openbox on Xvfb, pointer and keys through XTest):
// a window manager's close of a window a modal loop blocks, Escape and Enter.

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "RealHand.h"
#include "WmRequests.h"
#include "XInput.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowStyles.h"
#include "kit/qt/KitWidget.h"
#include "platform/loop/UiLoop.h"
#include "shell/dialogs/CMyMessageBox.h"

using namespace kitqt_test;

namespace {

std::string g_dir;

std::wstring SaveSkin(const std::string& xml) {
    static int n = 0;
    const std::string path = g_dir + "/skin" + std::to_string(++n) + ".xml";
    FILE* f = fopen(path.c_str(), "w");
    fwrite(xml.data(), 1, xml.size(), f);
    fclose(f);
    return QString::fromStdString(path).toStdWString();
}

const char kFont[] = R"(<Font id="0" name="Noto Sans CJK SC" size="14" default="true" />)";

// A kit window, its clicks counted.
struct Shown {
    std::unique_ptr<kit::test::SkinWindow> wnd;
    int clicks = 0;
    std::vector<std::wstring> clicked;
    Shown(const std::wstring& skin, const wchar_t* cls, HWND owner, QPoint at, QSize size) {
        wnd = std::make_unique<kit::test::SkinWindow>(skin, cls);
        wnd->onNotify = [this](kit::TNotifyUI& msg) {
            if (msg.sType != kit::kNotifyClick) return;
            ++clicks;
            clicked.push_back(msg.pSender ? msg.pSender->GetName() : L"");
        };
        wnd->Create(owner, cls, owner ? kit::kDialogStyle : kit::WS_POPUP, 0, at.x(), at.y(),
                    size.width(), size.height());
    }
    ~Shown() {
        if (Alive()) wnd->Close(kit::IDOK);
        RunUntilIdle();
    }
    bool Alive() const { return platform::UiLoop::Instance().IsWindow(wnd->GetHWND()); }
    HWND Hwnd() const { return wnd->GetHWND(); }
    QWidget* Widget() const { return kit::qt::KitWidget::ForWindow(Hwnd()); }
    unsigned long Id() const { return Widget() ? Widget()->winId() : 0; }
    kit::CControlUI* Find(const wchar_t* name) const {
        return wnd->GetPaintManager().FindControl(name);
    }
    void Show() {
        wnd->ShowWindow(true);
        ASSERT_TRUE(WaitShown(Hwnd())) << "the window never came on the screen";
    }
};

std::wstring PlainSkin(const char* color) {
    return SaveSkin(std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="360,220">)") +
                    kFont + R"(
<VerticalLayout bkcolor=")" +
                    color + R"(">
  <HorizontalLayout height="40" bkcolor="#204060"><Label text="标题" textcolor="#ffffff"/></HorizontalLayout>
  <VerticalLayout inset="30,30,30,30"><Button name="hit" bkcolor="#ffffff" text="按钮"/></VerticalLayout>
</VerticalLayout></Window>)");
}

// Counts the close requests that reach a native window (the window manager's, Alt+F4's).
class CloseCounter : public QObject {
public:
    explicit CloseCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int closes = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) ++closes;
        return false;
    }
};

// The window manager gives the window the keyboard, as a task bar's click does: the hand's
// clicks then reach it and not the window manager's change of focus.
void Activate(const Shown& w) {
    xinput::ActivateFromTaskBar(w.Id());
    EXPECT_TRUE(WaitFor([&] {
        RunUntilIdle();
        return QApplication::activeWindow() == w.Widget();
    })) << "the window never became active";
}

// Clicks the edit until it holds the focus: a window just shown may let its first click go
// to the window manager's focus change. A second click on the same spot would be a double
// click: each click has its own spot.
void FocusByHand(kit::CControlUI* edit) {
    kit::CPaintManagerUI* pm = edit->GetManager();
    const HWND hwnd = pm->GetPaintWindow();
    int tries = 0;
    EXPECT_TRUE(WaitFor([&] {
        if (pm->GetFocus() != edit) HandClick(hwnd, CenterOf(edit) + QPoint(10 * (tries++ % 5), 0));
        return pm->GetFocus() == edit;
    })) << "the click never focused the field";
}

}  // namespace

// The window manager's close of each window while the dialog's modal loop runs: the blocked
// owner refuses it, the dialog itself closes as its close button would; with no loop the
// owner closes.
TEST(KitQtDesktop, AWindowManagersCloseOfAWindowAModalLoopBlocksIsRefused) {
    ASSERT_TRUE(HandAvailable());
    const std::wstring skin = PlainSkin("#1e88e5");
    struct Case {
        const char* name;
        bool modal;        // the dialog runs a modal loop
        bool closeDialog;  // the close is asked of the dialog, not of the owner
        bool ownerStays, dialogStays;
    };
    const std::vector<Case> cases = {
        {"the owner, while the dialog's loop runs", true, false, true, true},
        {"the dialog, while its loop runs", true, true, true, false},
        {"the owner, with no loop", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown frame(skin, L"KitQtDeskOwner", 0, QPoint(200, 150), QSize(360, 220));
        frame.Show();
        auto dialog = std::make_unique<Shown>(PlainSkin("#43a047"), L"KitQtDeskDialog",
                                              frame.Hwnd(), QPoint(700, 500), QSize(360, 220));
        HWND dialogHwnd = dialog->Hwnd();
        bool checked = false, loopOver = false;
        auto ask = [&] {
            Shown& target = c.closeDialog ? *dialog : frame;
            auto* counter = new CloseCounter(target.Widget());
            wm::AskClose(target.Id());
            // The request has reached the program, and what it set off has run.
            EXPECT_TRUE(WaitFor([&] { return counter->closes > 0; })) << "no close arrived";
            RunUntilIdle();
            EXPECT_EQ(frame.Alive(), c.ownerStays);
            EXPECT_EQ(platform::UiLoop::Instance().IsWindow(dialogHwnd), c.dialogStays);
            checked = true;
        };
        if (c.modal) {
            QTimer::singleShot(0, [&] {
                platform::UiLoop::Instance().SetModalHook([&](HWND) {
                    QTimer::singleShot(0, [&] {
                        ASSERT_TRUE(WaitShown(dialogHwnd));
                        ask();
                        if (platform::UiLoop::Instance().IsWindow(dialogHwnd))
                            dialog->wnd->Close(1);
                    });
                });
                dialog->wnd->ShowModal();
                platform::UiLoop::Instance().SetModalHook(nullptr);
                loopOver = true;
            });
            ASSERT_TRUE(WaitFor([&] { return loopOver; }));
        } else {
            dialog->Show();
            ask();
        }
        EXPECT_TRUE(checked);
        dialog.reset();
    }
}

// Escape and Enter on a dialog: Escape is its close button, Enter its default button (the
// skin's or a message box's OK), also from a line of text; a focused button keeps its own
// Enter, and a window with no close button keeps Escape to its controls.
TEST(KitQtDesktop, EscapeClosesADialogAndEnterPressesItsDefaultButton) {
    ASSERT_TRUE(HandAvailable());
    const std::wstring frameSkin = PlainSkin("#1e88e5");
    const std::string dialogXml = std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="360,220" caption="0,0,0,40" defaultbutton="btnSave">)") +
                                  kFont + R"(
<VerticalLayout bkcolor="#ffffff">
  <HorizontalLayout height="40" bkcolor="#204060"><Control/><Button name="btnClose" width="40" bkcolor="#ff0000"/></HorizontalLayout>
  <VerticalLayout inset="20,20,20,20" childpadding="10">
    <Edit name="name" height="30" bkcolor="#eeeeee"/>
    <HorizontalLayout height="36" childpadding="10">
      <Button name="btnSave" bkcolor="#1e88e5" text="确定"/><Button name="btnOther" bkcolor="#888888" text="其他"/>
    </HorizontalLayout>
  </VerticalLayout>
</VerticalLayout></Window>)";
    const std::wstring dialogSkin = SaveSkin(dialogXml);
    std::string plainXml = dialogXml;
    plainXml.replace(plainXml.find(R"( defaultbutton="btnSave")"), 24, "");
    plainXml.replace(plainXml.find("btnClose"), 8, "btnShut");
    const std::wstring plainSkin = SaveSkin(plainXml);
    struct Case {
        const char* name;
        std::wstring skin;
        const wchar_t* focus;   // clicked first, or none
        const wchar_t* button;  // or a button focused (as a dialog's start does)
        const char* key;
        std::vector<std::wstring> clicked;
    };
    const std::vector<Case> cases = {
        {"Escape with nothing focused", dialogSkin, nullptr, nullptr, "Escape", {L"btnClose"}},
        {"Escape from the line editor", dialogSkin, L"name", nullptr, "Escape", {L"btnClose"}},
        {"Enter with nothing focused", dialogSkin, nullptr, nullptr, "Return", {L"btnSave"}},
        {"Enter from the line editor", dialogSkin, L"name", nullptr, "Return", {L"btnSave"}},
        {"Enter on another button", dialogSkin, nullptr, L"btnOther", "Return", {L"btnOther"}},
        {"Escape with no close button", plainSkin, nullptr, nullptr, "Escape", {}},
        {"Enter with no default button", plainSkin, nullptr, nullptr, "Return", {}},
    };
    Shown frame(frameSkin, L"KitQtDeskKeysFrame", 0, QPoint(100, 100), QSize(360, 220));
    frame.Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown dialog(c.skin, L"KitQtDeskKeys", frame.Hwnd(), QPoint(600, 400), QSize(360, 220));
        dialog.Show();
        Activate(dialog);
        if (c.focus) FocusByHand(dialog.Find(c.focus));
        if (c.button) {
            dialog.Find(c.button)->SetFocus();
            RunUntilIdle();
        }
        const int before = dialog.clicks;
        HandKey(c.key);
        const std::vector<std::wstring> got(dialog.clicked.begin() + before, dialog.clicked.end());
        EXPECT_EQ(got, c.clicked);
        EXPECT_TRUE(dialog.Alive());  // its own click handler decides
    }
}

// The program's message box: Escape gives the answer that changes nothing, Enter its OK.
TEST(KitQtDesktop, AMessageBoxAnswersEscapeWithCancelAndEnterWithOk) {
    ASSERT_TRUE(HandAvailable());
    Shown frame(PlainSkin("#1e88e5"), L"KitQtDeskBoxFrame", 0, QPoint(100, 100), QSize(360, 220));
    frame.Show();
    struct Case {
        const char* name;
        MessageBoxKind kind;
        const char* key;
        int answer;
    };
    const std::vector<Case> cases = {
        {"OK and Cancel, Escape", MSGBOX_OKCANCEL, "Escape", 2},
        {"OK and Cancel, Enter", MSGBOX_OKCANCEL, "Return", 1},
        {"OK only, Escape", MSGBOX_OK, "Escape", 2},
        {"OK only, Enter", MSGBOX_OK, "Return", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int answer = -100;
        bool over = false;
        QTimer::singleShot(0, [&] {
            CMyMessageBox box(c.kind);
            box.Create(frame.Hwnd(), L"提示", 0, 0, 0, 0, 0, 0);
            box.SetContent(L"确定要删除吗?", L"提示", 0);
            box.CenterWindow();
            platform::UiLoop::Instance().SetModalHook([&](HWND self) {
                QTimer::singleShot(0, [&, self] {
                    ASSERT_TRUE(WaitShown(self));
                    QWidget* widget = kit::qt::KitWidget::ForWindow(self);
                    ASSERT_TRUE(WaitFor([&] {
                        RunUntilIdle();
                        return QApplication::activeWindow() == widget;
                    })) << "the box never took the keyboard";
                    HandKey(c.key);
                    // Handled by now: a box still there did not answer the key.
                    if (auto* still = kit::WindowImplBase::FromHandle(self)) still->Close(-1);
                });
            });
            answer = box.ShowModal();
            platform::UiLoop::Instance().SetModalHook(nullptr);
            over = true;
        });
        ASSERT_TRUE(WaitFor([&] { return over; })) << "the box stayed";
        EXPECT_EQ(answer, c.answer);
    }
}

int main(int argc, char** argv) {
    g_dir = MakeTempDir();
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
