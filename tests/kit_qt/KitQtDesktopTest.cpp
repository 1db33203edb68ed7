// Kit windows as a desktop user handles them (openbox on Xvfb, pointer and keys through XTest):
// a window manager's close of a window a modal loop blocks, Escape and Enter, Tab, a tall menu,
// moves by the caption.

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QScreen>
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
#include "kit/core/controls/CLabelUI.h"
#include "kit/core/controls/CMenuUI.h"
#include "kit/core/layout/CTabLayoutUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/CMenuWnd.h"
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

// The program's message box over owner in its modal loop; once the box is on the screen,
// inLoop has the hand on it. A box still there afterwards closes with -1. Its answer.
int ShowBoxWith(HWND owner, MessageBoxKind kind, const std::function<void(HWND)>& inLoop) {
    int answer = -100;
    bool over = false;
    QTimer::singleShot(0, [&] {
        CMyMessageBox box(kind);
        box.Create(owner, L"提示", 0, 0, 0, 0, 0, 0);
        box.SetContent(L"确定要删除吗?", L"提示", 0);
        box.CenterWindow();
        platform::UiLoop::Instance().SetModalHook([&](HWND self) {
            QTimer::singleShot(0, [&, self] {
                if (WaitShown(self))
                    inLoop(self);
                else
                    ADD_FAILURE() << "the box never came on the screen";
                if (auto* still = kit::WindowImplBase::FromHandle(self)) still->Close(-1);
            });
        });
        answer = box.ShowModal();
        platform::UiLoop::Instance().SetModalHook(nullptr);
        over = true;
    });
    EXPECT_TRUE(WaitFor([&] { return over; })) << "the box stayed";
    return answer;
}

// Counts the releases of the left button that reach a native window.
class ReleaseCounter : public QObject {
public:
    explicit ReleaseCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int releases = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            ++releases;
        return false;
    }
};

// Where the X server has the window now, once the window manager has done what it was asked.
QPoint OriginOnScreen(QWidget* widget) {
    EXPECT_TRUE(wm::WindowManagerCaughtUp()) << "the window manager did not answer";
    int x = -1, y = -1;
    EXPECT_TRUE(wm::ScreenOrigin(widget->winId(), x, y));
    return QPoint(x, y);
}

// The hand on a window's caption, each case from where the window is then, and after it the
// pointer moved away with no button held: the window stays where the case left it.
struct CaptionCase {
    const char* name;
    enum { kClick, kDoubleClick, kDrag } action;
    QPoint drag;  // of a drag: how far the pointer goes with the button held
    bool moves;   // the window follows the drag
    std::vector<UINT> kitGets;  // the window's own mouse buttons, where it is watched
};

std::vector<CaptionCase> CaptionCases() {
    const int distance = QApplication::startDragDistance();
    return {
        {"a quick click", CaptionCase::kClick, {}, false, {WM_LBUTTONUP}},
        {"a double click", CaptionCase::kDoubleClick, {}, false,
         {WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"a drag short of the drag distance", CaptionCase::kDrag,
         {distance / 2, distance / 3}, false, {WM_LBUTTONUP}},
        {"a drag past the drag distance", CaptionCase::kDrag, {150, 80}, true, {WM_LBUTTONUP}},
        {"a quick click after the drag", CaptionCase::kClick, {}, false, {WM_LBUTTONUP}},
        {"a drag back", CaptionCase::kDrag, {-120, -60}, true, {WM_LBUTTONUP}},
    };
}

void RunCaptionCases(HWND hwnd, QPoint caption, std::vector<UINT>* kitGot) {
    QWidget* widget = kit::qt::KitWidget::ForWindow(hwnd);
    ASSERT_NE(widget, nullptr);
    ASSERT_GT(QApplication::startDragDistance(), 3);
    auto* counter = new ReleaseCounter(widget);
    for (const CaptionCase& c : CaptionCases()) {
        SCOPED_TRACE(c.name);
        if (kitGot) kitGot->clear();
        const QPoint before = OriginOnScreen(widget);
        const int released = counter->releases;
        if (c.action == CaptionCase::kClick) HandClick(hwnd, caption);
        if (c.action == CaptionCase::kDoubleClick) {
            // The second click once the window has the first: openbox may hold back a press
            // that comes at once until the next button's.
            HandMove(hwnd, caption);
            xinput::Click(1);
            EXPECT_TRUE(WaitFor([&] { return counter->releases > released; }));
            xinput::Click(1);
            HandSettle();
        }
        if (c.action == CaptionCase::kDrag) {
            HandMove(hwnd, caption);
            const QPoint from = ScreenPointOf(hwnd, caption);
            xinput::Press(1);
            HandSettle();
            for (int step = 1; step <= 4; ++step) HandMoveToScreen(from + c.drag * step / 4);
            xinput::Release(1);
            HandSettle();
        }
        // The hand goes on with no button held.
        wm::WindowManagerCaughtUp();
        const QPoint from = ScreenPointOf(hwnd, caption);
        for (int step = 1; step <= 4; ++step) HandMoveToScreen(from + QPoint(-40, 60) * step);
        // The window manager's own binding takes each press first: the case is over once the
        // window has the last release.
        const int releases = released + (c.action == CaptionCase::kDoubleClick ? 2 : 1);
        EXPECT_TRUE(WaitFor([&] { return counter->releases >= releases; }))
            << "the hand's release never reached the window";
        const QPoint after = before + (c.moves ? c.drag : QPoint());
        if (c.moves) {
            EXPECT_TRUE(WaitFor([&] { return OriginOnScreen(widget) == after; }))
                << "the drag did not move the window";
        }
        const QPoint at = OriginOnScreen(widget);
        EXPECT_EQ(at, after) << "the window went to " << at.x() << "," << at.y() << " from "
                             << before.x() << "," << before.y();
        const bool held = wm::PointerHeldByAnother();
        EXPECT_FALSE(held) << "the window manager holds the pointer in a move";
        if (held) {
            wm::CancelMove(widget->winId());
            WaitFor([] { return !wm::PointerHeldByAnother(); });
        }
        if (kitGot) {
            EXPECT_EQ(*kitGot, c.kitGets);
        }
    }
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

// The program's dialogs as their skins stand: Enter presses the confirm button of the step
// shown (the editor's steps each name theirs), also from a line of text; Tab and Shift+Tab go
// through the fields in their order.
TEST(KitQtDesktop, TheDialogsSkinsNameTheButtonEnterPressesAndTabGoesInOrder) {
    ASSERT_TRUE(HandAvailable());
    Shown frame(PlainSkin("#1e88e5"), L"KitQtDeskSkinFrame", 0, QPoint(20, 20), QSize(360, 220));
    frame.Show();
    struct Case {
        const char* name;
        const wchar_t* skin;
        int step;              // the editor's step shown, or -1
        const wchar_t* focus;  // clicked first, or none
        const wchar_t* pressed;
        const wchar_t* pressedText;
    };
    const std::vector<Case> cases = {
        {"the area dialog", L"AddArea.xml", -1, nullptr, L"btnOk", L"确定"},
        {"the area dialog, from its name", L"AddArea.xml", -1, L"editAddAreaName", L"btnOk",
         L"确定"},
        {"the editor's first step", L"AddBroadcast.xml", 0, L"editBroadName", L"btnSecondStep",
         L"下一步"},
        {"the editor's second step", L"AddBroadcast.xml", 1, nullptr, L"btnThirdStep", L"下一步"},
        {"the editor's last step", L"AddBroadcast.xml", 2, nullptr, L"btnComplete", L"完成"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown dialog(c.skin, L"KitQtDeskSkin", frame.Hwnd(), QPoint(200, 0),
                     QSize(c.step < 0 ? 460 : 960, c.step < 0 ? 320 : 760));
        std::vector<std::wstring> texts;
        dialog.wnd->onNotify = [&](kit::TNotifyUI& msg) {
            if (msg.sType != kit::kNotifyClick || !msg.pSender) return;
            dialog.clicked.push_back(msg.pSender->GetName());
            texts.push_back(msg.pSender->GetText());
        };
        dialog.Show();
        if (c.step >= 0) {
            auto* steps = dynamic_cast<kit::CTabLayoutUI*>(dialog.Find(L"tabStep"));
            ASSERT_NE(steps, nullptr);
            steps->SelectItem(c.step);
            RunUntilIdle();
        }
        Activate(dialog);
        if (c.focus) FocusByHand(dialog.Find(c.focus));
        HandKey("Return");
        // From the line editor the key is handed on once its own handling is over.
        EXPECT_TRUE(WaitFor([&] { return !dialog.clicked.empty(); })) << "Enter pressed nothing";
        RunUntilIdle();
        EXPECT_EQ(dialog.clicked, std::vector<std::wstring>{c.pressed});
        EXPECT_EQ(texts, std::vector<std::wstring>{c.pressedText});
    }
    // Tab from the area's name through its fields and buttons, and Shift+Tab back.
    Shown dialog(L"AddArea.xml", L"KitQtDeskTab", frame.Hwnd(), QPoint(200, 100), QSize(460, 320));
    dialog.Show();
    Activate(dialog);
    kit::CPaintManagerUI& pm = dialog.wnd->GetPaintManager();
    FocusByHand(dialog.Find(L"editAddAreaName"));
    auto focused = [&] { return pm.GetFocus() ? pm.GetFocus()->GetName() : std::wstring(); };
    const std::vector<std::wstring> order = {L"editAddAreaName", L"editAddAreaAddr",
                                             L"editAddFloorNumber", L"btnOk", L"btnCancel"};
    // The keys go where Qt has the keyboard: the field's line editor once it is shown there.
    EXPECT_TRUE(WaitFor([&] {
        RunUntilIdle();
        QWidget* at = QApplication::focusWidget();
        return at && at != dialog.Widget() && dialog.Widget()->isAncestorOf(at);
    })) << "the name's line editor never took the keyboard";
    for (std::size_t i = 1; i < order.size(); ++i) {
        HandKey("Tab");
        EXPECT_TRUE(WaitFor([&] { return focused() == order[i]; }))
            << "Tab went to " << QString::fromStdWString(focused()).toStdString();
    }
    for (std::size_t i = order.size() - 1; i-- > 0;) {
        HandKey("Tab", true);
        EXPECT_TRUE(WaitFor([&] { return focused() == order[i]; }))
            << "Shift+Tab went to " << QString::fromStdWString(focused()).toStdString();
    }
}

// A menu of 30 areas of 45 px, as the monitor's "more areas" builds it: taller than the
// screen, it keeps to the screen, and each item can be reached by the wheel and chosen by a
// click; Down and Enter choose the last one.
TEST(KitQtDesktop, AMenuTallerThanTheScreenKeepsToItAndScrolls) {
    ASSERT_TRUE(HandAvailable());
    Shown owner(PlainSkin("#1e88e5"), L"KitQtDeskMenuOwner", 0, QPoint(100, 100), QSize(360, 220));
    std::vector<std::wstring> chosen;
    owner.wnd->onMessage = [&](UINT msg, WPARAM, LPARAM l, BOOL&) -> LRESULT {
        if (msg == WM_MENUCLICK) chosen.push_back(reinterpret_cast<kit::MenuCmd*>(l)->szName);
        return 0;
    };
    owner.Show();
    const int kItems = 30;
    const QRect screen = QApplication::primaryScreen()->geometry();
    ASSERT_GT(kItems * 45, screen.height()) << "the menu must be taller than the screen";
    auto open = [&]() -> kit::CMenuWnd* {
        kit::CMenuWnd* menu = kit::CMenuWnd::CreateMenu(
            nullptr, L"MenuMoreArea.xml",
            POINT{int(ScreenPointOf(owner.Hwnd(), QPoint(40, 60)).x()), 0},
            &owner.wnd->GetPaintManager());
        EXPECT_NE(menu, nullptr);
        if (!menu) return nullptr;
        for (int i = 0; i < kItems; ++i) {
            auto* item = new kit::CMenuElementUI;
            item->SetName(L"area" + std::to_wstring(i + 1));
            item->SetFixedWidth(150);
            item->SetFixedHeight(45);
            auto* text = new kit::CLabelUI;
            text->SetText(L"区域" + std::to_wstring(i + 1));
            text->SetAttribute(L"mouse", L"false");
            item->Add(text);
            menu->GetMenuUI()->Add(item);
        }
        EXPECT_TRUE(WaitShown(menu->GetHWND()));
        RunUntilIdle();
        return menu;
    };
    for (int i = 0; i < kItems; ++i) {
        SCOPED_TRACE("item " + std::to_string(i + 1));
        kit::CMenuWnd* menu = open();
        ASSERT_NE(menu, nullptr);
        const HWND hwnd = menu->GetHWND();
        QWidget* widget = kit::qt::KitWidget::ForWindow(hwnd);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(screen.contains(widget->geometry()))
            << "the menu passes the screen: " << widget->geometry().height() << " px";
        kit::CControlUI* item = menu->GetMenuUI()->GetItemAt(i);
        auto shown = [&] {
            const RECT& rc = item->GetPos();
            return rc.top >= 0 && rc.bottom <= widget->height();
        };
        EXPECT_TRUE(WaitFor([&] {
            if (!shown()) HandWheel(hwnd, QPoint(75, widget->height() / 2), -1);
            return shown();
        })) << "the wheel never brought it into view";
        const std::size_t before = chosen.size();
        HandClickControl(item);
        EXPECT_TRUE(WaitFor([&] { return chosen.size() > before; })) << "no choice arrived";
        if (chosen.size() > before) {
            EXPECT_EQ(chosen.back(), L"area" + std::to_wstring(i + 1));
        }
        WaitFor([&] { return !platform::UiLoop::Instance().IsWindow(hwnd); });
    }
    // By keys: Down to the last item, which scrolls into view, and Enter.
    kit::CMenuWnd* menu = open();
    ASSERT_NE(menu, nullptr);
    const HWND hwnd = menu->GetHWND();
    xinput::ActivateFromTaskBar(kit::qt::KitWidget::ForWindow(hwnd)->winId());
    EXPECT_TRUE(WaitFor([&] {
        RunUntilIdle();
        return QApplication::activeWindow() == kit::qt::KitWidget::ForWindow(hwnd);
    }));
    for (int i = 0; i < kItems; ++i) HandKey("Down");
    const RECT& last = menu->GetMenuUI()->GetItemAt(kItems - 1)->GetPos();
    EXPECT_LE(last.bottom, kit::qt::KitWidget::ForWindow(hwnd)->height());
    const std::size_t before = chosen.size();
    HandKey("Return");
    EXPECT_TRUE(WaitFor([&] { return chosen.size() > before; })) << "Enter chose nothing";
    if (chosen.size() > before) {
        EXPECT_EQ(chosen.back(), L"area30");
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
        const int answer = ShowBoxWith(frame.Hwnd(), c.kind, [&](HWND self) {
            QWidget* widget = kit::qt::KitWidget::ForWindow(self);
            ASSERT_TRUE(WaitFor([&] {
                RunUntilIdle();
                return QApplication::activeWindow() == widget;
            })) << "the box never took the keyboard";
            // Handled once it returns: a box still there after it did not answer the key.
            HandKey(c.key);
        });
        EXPECT_EQ(answer, c.answer);
    }
}

// A caption moves its window only while the left button is held on it, past the drag distance:
// a frame-like window and a message box in its modal loop, each by the same hand.
TEST(KitQtDesktop, ACaptionMovesItsWindowOnlyWhileTheButtonIsHeld) {
    ASSERT_TRUE(HandAvailable());
    const std::wstring skin = SaveSkin(std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="420,260" caption="0,0,0,40">)") + kFont + R"(
<VerticalLayout bkcolor="#1e88e5">
  <HorizontalLayout height="40" bkcolor="#204060"><Label text="标题" textcolor="#ffffff"/><Button name="btnClose" width="40" bkcolor="#ff0000"/></HorizontalLayout>
  <VerticalLayout inset="30,30,30,30"><Button name="hit" bkcolor="#ffffff" text="按钮"/></VerticalLayout>
</VerticalLayout></Window>)");
    Shown frame(skin, L"KitQtDeskCaption", 0, QPoint(300, 150), QSize(420, 260));
    std::vector<UINT> kitGot;
    frame.wnd->onMessage = [&](UINT msg, WPARAM, LPARAM, BOOL&) -> LRESULT {
        if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_LBUTTONDBLCLK)
            kitGot.push_back(msg);
        return 0;
    };
    frame.Show();
    Activate(frame);
    {
        SCOPED_TRACE("the frame-like window");
        RunCaptionCases(frame.Hwnd(), QPoint(60, 20), &kitGot);
    }
    EXPECT_EQ(frame.clicks, 0);
    EXPECT_EQ(ShowBoxWith(frame.Hwnd(), MSGBOX_OKCANCEL,
                          [](HWND self) {
                              SCOPED_TRACE("the message box");
                              RunCaptionCases(self, QPoint(60, 20), nullptr);
                          }),
              -1)
        << "the hand answered the box";
}

int main(int argc, char** argv) {
    g_dir = MakeTempDir();
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
