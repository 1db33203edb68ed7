// Every object of the Qt backend that calls into page code, under a real hand (XTest on Xvfb),
// with a page handler that opens a modal loop there, or destroys its window there. Nothing of
// the caller may be touched after the page's call unless it is known alive: the program goes
// on (the sanitizer stage turns any touch of freed memory into a failure), the handler runs
// once, a modal loop runs to its end and the window works on after it, a destroyed window
// leaves nothing of itself on the screen.

#include <QApplication>
#include <QCalendarWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "QtTestSupport.h"
#include "RealHand.h"
#include "XInput.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CDateTimeUI.h"
#include "kit/core/test/Driver.h"
#include "kit/core/window/CMenuWnd.h"
#include "kit/qt/ComboDropList.h"
#include "kit/qt/DatePopup.h"
#include "kit/qt/EditOverlay.h"
#include "kit/qt/FileDialogs.h"
#include "kit/qt/KitWidget.h"
#include "kit/qt/ToolTipWindow.h"
#include "platform/loop/UiLoop.h"

using namespace kitqt_test;

namespace {

const wchar_t kSkin[] =
    LR"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="420,330"><Font id="0" name="Noto Sans CJK SC" size="14" default="true" />
<VerticalLayout bkcolor="#ffffff" inset="10,10,10,10" childpadding="6">
  <Combo name="combo" height="28" bkcolor="#eeeeee"><ListLabelElement text="甲" height="28"/>
    <ListLabelElement text="乙" height="28"/><ListLabelElement text="丙" height="28"/></Combo>
  <DateTime name="date" height="28" bkcolor="#eeeeee"/>
  <Edit name="edit" height="28" bkcolor="#eeeeee"/>
  <Edit name="edit2" height="28" bkcolor="#eeeeee"/>
  <Button name="btn" height="28" text="按钮" tooltip="一个提示" bkcolor="#dddddd"/>
  <Label name="area" menu="true" height="28" text="右键菜单" bkcolor="#cccccc"/>
  <Button name="files" height="28" text="选择文件" bkcolor="#dddddd"/>
</VerticalLayout></Window>)";

const wchar_t kDialogSkin[] =
    LR"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="200,100"><HorizontalLayout bkcolor="#f0f0f0" inset="50,30,50,30">
  <Button name="dlgOk" text="确定" bkcolor="#1e88e5"/></HorizontalLayout></Window>)";

const wchar_t kMenu[] =
    LR"(<Menu><MenuElement name="cmd" width="120" text="命令" bkcolor="#ffffff"/></Menu>)";

enum class Handler { OpensModal, Destroys };

struct Outcome {
    int handled = 0;
    int modalCode = 0;
    bool gone = false;
};

class Page;

struct Row {
    const char* what;
    const wchar_t* type;    // the notification whose handler acts, or
    const wchar_t* sender;  //   its sender
    UINT message;           // the window message whose handler acts
    std::function<void(Page&)> trigger;
    // What the page shows once a handler's modal loop is over (checked then).
    std::function<void(Page&)> after;
};

std::wstring WriteSkin(const wchar_t* xml, const char* name) {
    std::string path = MakeTempDir() + "/" + name;
    FILE* f = fopen(path.c_str(), "w");
    std::string text = QString::fromWCharArray(xml).toStdString();
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    return QString::fromStdString(path).toStdWString();
}

// A page window as the program writes them: deleted when its handle dies.
class Page : public kit::WindowImplBase {
public:
    Page(const Row& row, Handler handler, Outcome& outcome)
        : m_row(row), m_handler(handler), m_outcome(outcome), m_skin(WriteSkin(kSkin, "p.xml")) {}
    ~Page() override { m_outcome.gone = true; }
    const wchar_t* GetWindowClassName() const override { return L"SafeCallsPage"; }
    std::wstring GetSkinFile() override { return m_skin; }
    void OnFinalMessage(HWND) override { delete this; }
    void Notify(kit::TNotifyUI& msg) override {
        if (msg.sType == kit::kNotifyMenu) {
            POINT at = msg.ptMouse;
            QPoint screen = ScreenPointOf(GetHWND(), QPoint(at.x, at.y));
            kit::CMenuWnd::CreateMenu(nullptr, kMenu, POINT{screen.x(), screen.y()},
                                      &GetPaintManager());
        }
        if (msg.sType == kit::kNotifyClick && msg.pSender->GetName() == L"files" &&
            m_row.message == WM_TIMER) {
            // The handler of this row runs from a kit timer while the chooser is open.
            platform::UiLoop::Instance().SetTimer(GetHWND(), kTimerId, 400);
            kit::qt::OpenFileDialog(GetHWND(), L"选择文件", L"/", std::wstring());
            return;
        }
        if (m_row.type && msg.sType == m_row.type && msg.pSender &&
            msg.pSender->GetName() == m_row.sender)
            Handle();
    }
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM, BOOL& handled) override {
        handled = FALSE;
        if (m_row.message && msg == m_row.message && (msg != WM_TIMER || wParam == kTimerId)) {
            if (msg == WM_TIMER) platform::UiLoop::Instance().KillTimer(GetHWND(), kTimerId);
            handled = TRUE;
            Handle();
        }
        return 0;
    }
    kit::CControlUI* Find(const wchar_t* name) { return GetPaintManager().FindControl(name); }
    static constexpr UINT_PTR kTimerId = 77;

private:
    void Handle() {
        ++m_outcome.handled;
        if (m_handler == Handler::Destroys) {
            platform::UiLoop::Instance().DestroyWindowHandle(GetHWND());  // deletes this
            return;
        }
        Outcome& outcome = m_outcome;
        kit::test::SkinWindow dialog(WriteSkin(kDialogSkin, "d.xml"), L"SafeCallsDialog");
        dialog.onNotify = [&dialog](kit::TNotifyUI& msg) {
            if (msg.sType == kit::kNotifyClick) dialog.Close(1);
        };
        dialog.Create(GetHWND(), L"确认", 0, 0);
        // Away from the page: the pointer that answers it comes back onto nothing of the page.
        dialog.MoveWindow(RECT{700, 100, 900, 200});
        outcome.modalCode = dialog.ShowModal();  // answered by the hand (the modal hook)
    }

    const Row& m_row;
    Handler m_handler;
    Outcome& m_outcome;
    std::wstring m_skin;
};

QWidget* ShownChooser() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QFileDialog")) return w;
    return nullptr;
}
bool ChooserShown() { return ShownChooser() != nullptr; }

// The hand answers each modal dialog with a click on its button once it is on the screen;
// a file chooser still open over everything (Qt keeps its input) is closed first, by Escape
// once it has the keyboard.
void AnswerModalsByHand() {
    platform::UiLoop::Instance().SetModalHook([](HWND modal) {
        if (platform::UiLoop::Instance().GetClassName(modal) != L"SafeCallsDialog") return;
        QTimer::singleShot(0, [modal] {
            if (QWidget* chooser = ShownChooser()) {
                QPointer<QWidget> alive(chooser);
                if (!HandEscapes(chooser)) {
                    ADD_FAILURE() << "the chooser stays";
                    if (alive) alive->close();
                }
            }
            auto* dialog = kit::WindowImplBase::FromHandle(modal);
            if (!dialog) return;
            HandClickControl(dialog->GetPaintManager().FindControl(L"dlgOk"));
            // A click that did not end it is a failure, not a hang.
            if (!WaitFor([modal] { return !platform::UiLoop::Instance().IsModal(modal); })) {
                ADD_FAILURE() << "the hand's click did not end the dialog";
                if (auto* still = kit::WindowImplBase::FromHandle(modal))
                    still->Close(kit::IDCANCEL);
            }
        });
    });
}

QPoint Center(kit::CControlUI* c) { return CenterOf(c); }

// The trigger's handler and any modal loop of it are over, and what they set off is done.
void WaitIdle() {
    EXPECT_TRUE(WaitFor([] { return platform::UiLoop::Instance().ModalDepth() == 0; }))
        << "a modal loop is still open";
    RunUntilIdle();
}

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"button click (the window itself)", kit::kNotifyClick, L"btn", 0,
         [](Page& p) { HandClickControl(p.Find(L"btn")); }, nullptr},
        {"drop list pick", kit::kNotifyItemSelect, L"combo", 0,
         [](Page& p) {
             kit::CControlUI* combo = p.Find(L"combo");
             HandClickControl(combo);
             auto* widget = kit::qt::KitWidget::ForWindow(p.GetHWND());
             ASSERT_TRUE(WaitFor([&] { return widget->IsDropListOpen(); }));
             const RECT rc = combo->GetPos();
             HandClick(p.GetHWND(), QPoint(rc.left + 40, rc.bottom + 28 + 14));
         },
         [](Page& p) { EXPECT_EQ(p.Find(L"combo")->GetText(), L"乙"); }},
        {"date pop-up pick", kit::kNotifyDateTimeChange, L"date", 0,
         [](Page& p) {
             HandClickControl(p.Find(L"date"));
             auto* widget = kit::qt::KitWidget::ForWindow(p.GetHWND());
             ASSERT_TRUE(WaitFor([&] { return widget->OpenDatePopup() != nullptr; }));
             // Qt hands the keys to the calendar once its pop-up is the active one on the screen.
             ASSERT_TRUE(WaitFor([&] {
                 QWidget* popup = widget->OpenDatePopup();
                 return popup && QApplication::activePopupWidget() == popup &&
                        popup->windowHandle() && popup->windowHandle()->isExposed();
             }));
             RunUntilIdle();
             HandKey("Right");
             HandKey("Return");
         },
         nullptr},
        {"menu command", nullptr, nullptr, WM_MENUCLICK,
         [](Page& p) {
             HandClick(p.GetHWND(), Center(p.Find(L"area")), 3);
             ASSERT_TRUE(WaitFor([] { return !kit::CMenuWnd::OpenMenus().empty(); }));
             // HandClickControl waits for the menu to be on the screen.
             kit::CMenuWnd* menu = kit::CMenuWnd::OpenMenus().front();
             HandClickControl(menu->GetPaintManager().FindControl(L"cmd"));
         },
         nullptr},
        {"typing in the line editor", kit::kNotifyTextChanged, L"edit", 0,
         [](Page& p) {
             HandClickControl(p.Find(L"edit"));
             HandType("a");
         },
         [](Page& p) { EXPECT_EQ(p.Find(L"edit")->GetText(), L"a"); }},
        {"Enter in the line editor", kit::kNotifyReturn, L"edit", 0,
         [](Page& p) {
             HandClickControl(p.Find(L"edit"));
             HandType("b");
             HandKey("Return");
         },
         [](Page& p) { EXPECT_EQ(p.Find(L"edit")->GetText(), L"b"); }},
        {"Tab in the line editor", kit::kNotifySetFocus, L"edit2", 0,
         [](Page& p) {
             HandClickControl(p.Find(L"edit"));
             HandKey("Tab");
         },
         nullptr},
        {"tooltip of the control entered", kit::kNotifyMouseEnter, L"btn", 0,
         [](Page& p) {
             HandMove(p.GetHWND(), Center(p.Find(L"btn")));
             // The tooltip's own timer, started by the move, fires before this one.
             RunPastTimer(kit::qt::ToolTipWindow::kInitialDelayMs);
         },
         nullptr},
        {"file chooser open while a page timer runs", nullptr, nullptr, WM_TIMER,
         [](Page& p) {
             HWND hwnd = p.GetHWND();
             HandClickControl(p.Find(L"files"));
             // The click ran the chooser's loop, and the timer's handler acted inside it.
             if (platform::UiLoop::Instance().IsWindow(hwnd)) HandKey("Escape");
         },
         nullptr},
    };
    return rows;
}

}  // namespace

TEST(KitQtSafeCalls, APageHandlerOpensAModalLoopOrDestroysItsWindow) {
    if (!HandAvailable()) GTEST_SKIP() << "no X server with XTest";
    AnswerModalsByHand();
    for (Handler handler : {Handler::OpensModal, Handler::Destroys}) {
        for (const Row& row : Rows()) {
            SCOPED_TRACE(std::string(row.what) + (handler == Handler::OpensModal
                                                      ? " / opens a modal loop"
                                                      : " / destroys the window"));
            Outcome outcome;
            auto* page = new Page(row, handler, outcome);
            HWND hwnd = page->Create(0, L"page", kit::WS_POPUP, 0, 100, 100, 420, 330);
            ASSERT_NE(hwnd, 0u);
            page->ShowWindow(true);
            ASSERT_TRUE(WaitShown(hwnd));
            row.trigger(*page);
            WaitIdle();
            EXPECT_EQ(outcome.handled, 1);
            if (handler == Handler::OpensModal) {
                EXPECT_EQ(outcome.modalCode, 1) << "the modal loop was not answered";
                ASSERT_FALSE(outcome.gone);
                if (row.after) row.after(*page);
                auto* widget = kit::qt::KitWidget::ForWindow(hwnd);
                ASSERT_NE(widget, nullptr);
                EXPECT_FALSE(widget->IsDropListOpen());
                EXPECT_EQ(widget->OpenDatePopup(), nullptr);
                EXPECT_FALSE(ChooserShown());
                // The window still takes the hand: a click puts the focus where it lands.
                kit::CMenuWnd::CloseAll();
                RunUntilIdle();
                HandClickControl(page->Find(L"edit2"));
                EXPECT_EQ(page->GetPaintManager().GetFocus(), page->Find(L"edit2"));
                page->Close(kit::IDOK);
                RunUntilIdle();
            } else {
                EXPECT_TRUE(outcome.gone);
                EXPECT_FALSE(platform::UiLoop::Instance().IsWindow(hwnd));
                EXPECT_EQ(kit::qt::KitWidget::ForWindow(hwnd), nullptr);
                // Nothing of the dead window stays on the screen.
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (!w->isVisible()) continue;
                    EXPECT_TRUE(!dynamic_cast<kit::qt::KitWidget*>(w) &&
                                !dynamic_cast<QLabel*>(w) && !w->inherits("QFileDialog") &&
                                !dynamic_cast<kit::qt::ComboDropList*>(w))
                        << "still shown: " << w->metaObject()->className() << " "
                        << w->objectName().toStdString();
                }
            }
            kit::CMenuWnd::CloseAll();
            RunUntilIdle();
            if (!outcome.gone) {
                platform::UiLoop::Instance().DestroyWindowHandle(hwnd);
                RunUntilIdle();
            }
        }
    }
    platform::UiLoop::Instance().SetModalHook(nullptr);
}
