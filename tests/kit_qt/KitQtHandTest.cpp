// The kit as a user's hand meets it on the real backend (Xvfb, pointer and keys through XTest,
// pictures read back from the X server): disabled containers and controls, prompts, hover
// across modal loops and windows opened over a control, the line editor over a moving edit,
// long lists and the wheel, Qt's own dialogs in Chinese, a field set while the window idles,
// and the titles a task bar shows.

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "RealHand.h"
#include "XInput.h"
#include "kit/core/NotifyTypes.h"
#include "kit/core/controls/CButtonUI.h"
#include "kit/core/controls/CCheckBoxUI.h"
#include "kit/core/controls/CEditUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/layout/CTileLayoutUI.h"
#include "kit/core/layout/CVerticalLayoutUI.h"
#include "kit/core/test/Driver.h"
#include "kit/qt/Backend.h"
#include "kit/qt/EditOverlay.h"
#include "kit/qt/FileDialogs.h"
#include "kit/qt/KitWidget.h"
#include "platform/loop/UiLoop.h"

using namespace kitqt_test;

namespace {

std::string g_dir;

std::wstring SaveSkin(const std::string& xml) {
    static int n = 0;
    std::string path = g_dir + "/skin" + std::to_string(++n) + ".xml";
    FILE* f = fopen(path.c_str(), "w");
    fwrite(xml.data(), 1, xml.size(), f);
    fclose(f);
    return QString::fromStdString(path).toStdWString();
}

// A plain picture of one colour, for skins that need images.
std::string Picture(const char* name, QColor color) {
    std::string path = g_dir + "/" + name + ".png";
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(color);
    image.save(QString::fromStdString(path));
    return path;
}

struct Window {
    kit::test::SkinWindow* wnd = nullptr;
    std::vector<std::wstring> trail;  // "type:sender"
    // focus: a control focused before the window shows (as InitWindow does).
    Window(const std::string& xml, const wchar_t* cls = L"KitQtHandWnd",
           const wchar_t* title = L"hand", QPoint at = QPoint(60, 60),
           const wchar_t* focus = nullptr) {
        wnd = new kit::test::SkinWindow(SaveSkin(xml), cls);
        wnd->onNotify = [this](kit::TNotifyUI& msg) {
            if (msg.sType == kit::kNotifyWindowInit || msg.sType == kit::kNotifyTimer) return;
            trail.push_back(msg.sType + L":" + (msg.pSender ? msg.pSender->GetName() : L""));
        };
        wnd->Create(0, title, kit::WS_POPUP, 0, at.x(), at.y(), 0, 0);
        if (focus) wnd->GetPaintManager().FindControl(focus)->SetFocus();
        wnd->ShowWindow(true);
        EXPECT_TRUE(WaitShown(wnd->GetHWND())) << "the window never came on the screen";
    }
    ~Window() {
        if (platform::UiLoop::Instance().IsWindow(wnd->GetHWND())) wnd->Close(kit::IDOK);
        RunUntilIdle();
        delete wnd;
    }
    HWND Hwnd() const { return wnd->GetHWND(); }
    kit::CControlUI* Find(const wchar_t* name) { return wnd->GetPaintManager().FindControl(name); }
    bool Saw(const std::wstring& entry) const {
        return std::find(trail.begin(), trail.end(), entry) != trail.end();
    }
};

QRect RectOf(const kit::CControlUI* c) {
    const RECT& rc = c->GetPos();
    return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
}

int Darkest(const QImage& image, const QRect& area) {
    int darkest = 255;
    QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

const char kFont[] = R"(<Font id="0" name="Noto Sans CJK SC" size="14" default="true" />)";

// A modal dialog owned by owner, placed at a screen point, closed with 1 by a timer, the hand
// or the test.
class Modal : public kit::test::SkinWindow {
public:
    explicit Modal(const std::wstring& skin) : SkinWindow(skin, L"KitQtHandModal") {
        onNotify = [this](kit::TNotifyUI& msg) {
            if (msg.sType == kit::kNotifyClick) Close(1);
        };
    }
    int Run(HWND owner, QPoint at, int closeAfterMs) {
        Create(owner, L"确认", 0, 0, at.x(), at.y(), 200, 100);
        HWND self = GetHWND();
        if (closeAfterMs > 0)
            QTimer::singleShot(closeAfterMs, [self] {
                if (auto* w = kit::WindowImplBase::FromHandle(self)) w->Close(1);
            });
        return ShowModal();
    }
};

std::wstring ModalSkin() {
    static std::wstring skin = SaveSkin(
        R"(<?xml version="1.0" encoding="UTF-8"?><Window size="200,100">
<HorizontalLayout bkcolor="#f0f0f0" inset="50,30,50,30"><Button name="dlgOk" bkcolor="#1e88e5"/>
</HorizontalLayout></Window>)");
    return skin;
}

}  // namespace

// The locked rows of a form: nothing inside a disabled container takes the hand.
TEST(KitQtHand, ADisabledContainerHandsNoClickKeyOrFocusToItsChildren) {
    Window w(std::string(R"(<?xml version="1.0" encoding="UTF-8"?><Window size="460,150">)") +
             kFont + R"(
<VerticalLayout bkcolor="#ffffff" inset="10,10,10,10" childpadding="8">
  <Edit name="before" height="28" bkcolor="#eeeeee"/>
  <HorizontalLayout name="locked" height="28" childpadding="6" enabled="false" menu="true">
    <Button name="lockedBtn" width="80" text="按钮" bkcolor="#1e88e5"/>
    <CheckBox name="lockedChk" width="80" text="周一"/>
    <Edit name="lockedEdit" width="100" bkcolor="#eeeeee"/>
    <Combo name="lockedCombo" width="100" bkcolor="#eeeeee"><ListLabelElement text="a"/></Combo>
  </HorizontalLayout>
  <Edit name="after" height="28" bkcolor="#eeeeee"/>
</VerticalLayout></Window>)");
    auto* chk = dynamic_cast<kit::CCheckBoxUI*>(w.Find(L"lockedChk"));
    kit::CPaintManagerUI& pm = w.wnd->GetPaintManager();
    auto* widget = kit::qt::KitWidget::ForWindow(w.Hwnd());
    for (const wchar_t* name : {L"lockedBtn", L"lockedChk", L"lockedEdit", L"lockedCombo"}) {
        HandClickControl(w.Find(name));
        EXPECT_NE(pm.GetFocus(), w.Find(name)) << QString::fromWCharArray(name).toStdString();
    }
    HandType("x");
    HandClick(w.Hwnd(), CenterOf(w.Find(L"lockedBtn")), 3);  // no menu either
    EXPECT_FALSE(w.Saw(L"menu:locked"));
    EXPECT_FALSE(chk->GetCheck());
    EXPECT_FALSE(widget->IsDropListOpen());
    EXPECT_EQ(w.Find(L"lockedEdit")->GetText(), L"");
    EXPECT_FALSE(widget->Editor()->IsShowing());
    // The row itself is under the pointer (it enters and leaves); what it holds hears nothing.
    for (const std::wstring& entry : w.trail)
        EXPECT_TRUE(entry.find(L":locked") == std::wstring::npos ||
                    entry.size() == entry.find(L":locked") + 7)
            << "reached: " << QString::fromStdWString(entry).toStdString();
    // Tab goes past the locked row.
    HandClickControl(w.Find(L"before"));
    HandKey("Tab");
    EXPECT_EQ(pm.GetFocus(), w.Find(L"after"));
    // The row drawn faded: its blue button is not the enabled blue.
    QImage locked = ScreenOf(w.Hwnd(), "hand-locked-row");
    const QRect button = RectOf(w.Find(L"lockedBtn"));
    EXPECT_EQ(PixelsNear(locked, button, QColor(0x1e, 0x88, 0xe5), 12), 0);

    // Unlocked, the same hand reaches them.
    w.Find(L"locked")->SetEnabled(true);
    RunUntilIdle();
    HandClickControl(chk);
    EXPECT_TRUE(chk->GetCheck());
    HandClickControl(w.Find(L"lockedEdit"));
    EXPECT_EQ(pm.GetFocus(), w.Find(L"lockedEdit"));
    QImage open = ScreenOf(w.Hwnd(), "hand-unlocked-row");
    EXPECT_GT(PixelsNear(open, button, QColor(0x1e, 0x88, 0xe5), 12), 100);

    // Disabled while it holds the focus: the keys stop there too.
    w.Find(L"locked")->SetEnabled(false);
    EXPECT_EQ(pm.GetFocus(), nullptr);
    HandType("y");
    EXPECT_EQ(w.Find(L"lockedEdit")->GetText(), L"");
}

// Each disabled control next to its enabled twin: the skin's disabled picture or colour where
// it has one, faded where it has none.
TEST(KitQtHand, DisabledControlsLookDisabled) {
    const std::string blue = Picture("blue", QColor(0x1e, 0x88, 0xe5));
    const std::string grey = Picture("grey", QColor(0x90, 0x90, 0x90));
    auto pair = [](const std::string& tag, const std::string& attrs, const std::string& body) {
        std::string row = "<HorizontalLayout height=\"34\" childpadding=\"20\">";
        for (const char* state : {"true", "false"})
            row += "<" + tag + " name=\"" + tag + state + "\" width=\"120\" enabled=\"" + state +
                   "\" " + attrs + ">" + body + "</" + tag + ">";
        return row + "</HorizontalLayout>";
    };
    const std::string image = "normalimage=\"file='" + blue + "'\"";
    std::string xml =
        std::string(R"(<?xml version="1.0" encoding="UTF-8"?><Window size="300,330">)") + kFont +
        R"(<VerticalLayout bkcolor="#ffffff" inset="10,10,10,10" childpadding="6">)";
    struct Case {
        const char* what;
        std::string tag;
        std::string attrs;
        std::string body;
        QColor enabled;   // at the probe, enabled
        QColor disabled;  // what the disabled twin shows there (invalid: just not enabled's)
        bool text;        // probe the text's darkest pixel instead
    };
    const std::vector<Case> cases = {
        {"button without a disabled picture", "Button", image, "", QColor(0x1e, 0x88, 0xe5),
         QColor(), false},
        {"button with its disabled picture", "Button",
         image + " disabledimage=\"file='" + grey + "'\"", "", QColor(0x1e, 0x88, 0xe5),
         QColor(0x90, 0x90, 0x90), false},
        {"option, selected", "Option", "selected=\"true\" selectedimage=\"file='" + blue + "'\"",
         "", QColor(0x1e, 0x88, 0xe5), QColor(), false},
        {"combo", "Combo", image, "<ListLabelElement text=\"a\"/>", QColor(0x1e, 0x88, 0xe5),
         QColor(), false},
        {"edit without a disabled colour", "Edit", "text=\"文字\" textcolor=\"#000000\"", "",
         QColor(), QColor(), true},
        {"edit with its disabled colour", "Edit",
         "text=\"文字\" textcolor=\"#000000\" disabledtextcolor=\"#ff0000\"", "", QColor(),
         QColor(0xff, 0, 0), true},
        {"check box with the plain mark", "CheckBox", "selected=\"true\" text=\"周一\"", "",
         QColor(0x1e, 0x7b, 0xe0), QColor(), false},
    };
    for (const Case& c : cases) xml += pair(c.tag, c.attrs, c.body);
    xml += "</VerticalLayout></Window>";
    // The tags repeat between cases: each row's pair is found by position.
    Window w(xml);
    QImage screen = ScreenOf(w.Hwnd(), "hand-disabled-controls");
    auto* root = dynamic_cast<kit::CContainerUI*>(w.wnd->GetPaintManager().GetRoot());
    ASSERT_NE(root, nullptr);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        auto* row = dynamic_cast<kit::CContainerUI*>(root->GetItemAt(static_cast<int>(i)));
        ASSERT_NE(row, nullptr);
        const QRect on = RectOf(row->GetItemAt(0)), off = RectOf(row->GetItemAt(1));
        if (c.text) {
            EXPECT_LT(Darkest(screen, on), 80);  // the enabled text is black
            if (c.disabled.isValid())
                EXPECT_GT(PixelsNear(screen, off, c.disabled, 60), 10);
            else
                EXPECT_GT(Darkest(screen, off), 110) << "the disabled text is drawn like enabled";
            continue;
        }
        const int enabledPixels = PixelsNear(screen, on, c.enabled, 14);
        EXPECT_GT(enabledPixels, 8);
        if (c.disabled.isValid()) {
            EXPECT_GT(PixelsNear(screen, off, c.disabled, 14), enabledPixels / 2);
        }
        EXPECT_EQ(PixelsNear(screen, off, c.enabled, 14), 0) << "looks like the enabled one";
    }
}

// An empty edit shows its prompt, focused or not; text hides it.
TEST(KitQtHand, PromptTextIsDrawnWhileTheEditIsEmpty) {
    Window w(std::string(R"(<?xml version="1.0" encoding="UTF-8"?><Window size="320,100">)") +
             kFont + R"(
<VerticalLayout bkcolor="#ffffff" inset="10,10,10,10" childpadding="8">
  <Edit name="search" height="30" textcolor="#000000" prompttext="请输入名称" prompttextcolor="#ff0000"/>
  <Edit name="pass" height="30" password="true" textcolor="#000000" prompttext="密码" prompttextcolor="#ff0000"/>
</VerticalLayout></Window>)");
    const QColor red(0xff, 0, 0);
    const QRect search = RectOf(w.Find(L"search")), pass = RectOf(w.Find(L"pass"));
    QImage idle = ScreenOf(w.Hwnd(), "hand-prompt-idle");
    EXPECT_GT(PixelsNear(idle, search, red, 60), 20);
    EXPECT_GT(PixelsNear(idle, pass, red, 60), 10);
    HandClickControl(w.Find(L"search"));
    QImage focused = ScreenOf(w.Hwnd(), "hand-prompt-focused");
    EXPECT_GT(PixelsNear(focused, search, red, 60), 20) << "the prompt went with the focus";
    HandType("ab");
    QImage typed = ScreenOf(w.Hwnd(), "hand-prompt-typed");
    EXPECT_EQ(PixelsNear(typed, search, red, 60), 0);
    EXPECT_LT(Darkest(typed, search), 80);
    HandKey("BackSpace");
    HandKey("BackSpace");
    EXPECT_EQ(w.Find(L"search")->GetText(), L"");
    EXPECT_GT(PixelsNear(ScreenOf(w.Hwnd()), search, red, 60), 20);
}

// A modal loop takes the window's input: hover, hot and pushed end; when the loop is over
// the control under the pointer is hot again without the mouse moving.
TEST(KitQtHand, HoverEndsWhenAModalLoopStartsAndIsFoundAgainAfterIt) {
    Window w(std::string(R"(<?xml version="1.0" encoding="UTF-8"?><Window size="300,120">)") +
             kFont + R"(
<VerticalLayout bkcolor="#ffffff" inset="20,20,20,20">
  <Button name="alarm" height="60" bkcolor="#1e88e5" hotbkcolor="#ff8800" pushedbkcolor="#ff0000" text="报警"/>
</VerticalLayout></Window>)");
    auto* alarm = dynamic_cast<kit::CButtonUI*>(w.Find(L"alarm"));
    const QRect rect = RectOf(alarm);
    const QColor hot(0xff, 0x88, 0x00), normal(0x1e, 0x88, 0xe5);
    HandMove(w.Hwnd(), rect.center());
    ASSERT_TRUE(alarm->GetButtonState() & kit::UISTATE_HOT);
    EXPECT_GT(PixelsNear(ScreenOf(w.Hwnd()), rect, hot, 10), 1000);

    // A timer opens a dialog elsewhere; the pointer stays on the button all along. The dialog
    // is closed once what the loop's start ends has been seen.
    bool checked = false;
    QTimer::singleShot(100, [&] {
        Modal modal(ModalSkin());
        platform::UiLoop::Instance().SetModalHook([&](HWND self) {
            QTimer::singleShot(0, [&, self] {
                EXPECT_TRUE(WaitFor([&] { return !(alarm->GetButtonState() & kit::UISTATE_HOT); }));
                EXPECT_TRUE(w.Saw(L"mouseleave:alarm"));
                EXPECT_TRUE(WaitFor([&] {
                    return PixelsNear(ScreenOf(w.Hwnd()), rect, normal, 10) > 1000;
                })) << "still drawn hot";
                ScreenOf(w.Hwnd(), "hand-hover-during-modal");
                checked = true;
                if (auto* dialog = kit::WindowImplBase::FromHandle(self)) dialog->Close(1);
            });
        });
        EXPECT_EQ(modal.Run(w.Hwnd(), QPoint(700, 600), 0), 1);
        platform::UiLoop::Instance().SetModalHook(nullptr);
    });
    ASSERT_TRUE(WaitFor([&] { return checked && platform::UiLoop::Instance().ModalDepth() == 0; }));
    EXPECT_TRUE(WaitFor([&] { return alarm->GetButtonState() & kit::UISTATE_HOT; }))
        << "not found again under the pointer";
    EXPECT_TRUE(WaitFor([&] { return PixelsNear(ScreenOf(w.Hwnd()), rect, hot, 10) > 1000; }));
    ScreenOf(w.Hwnd(), "hand-hover-after-modal");

    // Pressed when the loop begins: the press ends with it, the later release clicks nothing.
    w.trail.clear();
    xinput::Press(1);
    HandSettle();
    ASSERT_TRUE(alarm->GetButtonState() & kit::UISTATE_PUSHED);
    bool over = false;
    QTimer::singleShot(50, [&] {
        Modal modal(ModalSkin());
        modal.Run(w.Hwnd(), QPoint(700, 600), 300);
        over = true;
    });
    const bool ran = WaitFor([&] { return over; });
    EXPECT_TRUE(ran) << "the modal loop did not end";
    EXPECT_FALSE(alarm->GetButtonState() & kit::UISTATE_PUSHED);
    xinput::Release(1);  // not held on into the cases after this one, whatever happened
    ASSERT_TRUE(ran);
    HandSettle();
    EXPECT_FALSE(w.Saw(L"click:alarm"));

    // A window opened over the control under the pointer ends its hover too.
    HandMove(w.Hwnd(), rect.center() + QPoint(3, 0));
    ASSERT_TRUE(alarm->GetButtonState() & kit::UISTATE_HOT);
    QWidget cover(nullptr, Qt::Window | Qt::FramelessWindowHint);
    const QPoint at = ScreenPointOf(w.Hwnd(), rect.topLeft());
    cover.setGeometry(at.x() - 10, at.y() - 10, rect.width() + 20, rect.height() + 20);
    cover.show();
    EXPECT_TRUE(WaitFor([&] { return !(alarm->GetButtonState() & kit::UISTATE_HOT); }));
    cover.hide();
    RunUntilIdle();
}

// The "×" of a search appears and the box moves: the line editor goes with it, and a box with
// a default text shows it.
TEST(KitQtHand, TheLineEditorFollowsItsEditWhenLayoutMovesItAndAnEditShowsItsText) {
    Window w(std::string(R"(<?xml version="1.0" encoding="UTF-8"?><Window size="400,100">)") +
             kFont + R"(
<VerticalLayout bkcolor="#ffffff" inset="10,10,10,10" childpadding="8">
  <HorizontalLayout height="30">
    <Control name="spacer" width="0"/>
    <Edit name="search" width="200" textcolor="#000000" bkcolor="#eeeeee" textpadding="4,0,4,0"/>
  </HorizontalLayout>
</VerticalLayout></Window>)");
    auto* widget = kit::qt::KitWidget::ForWindow(w.Hwnd());
    kit::CControlUI* search = w.Find(L"search");
    HandClickControl(search);
    ASSERT_TRUE(widget->Editor()->IsShowing());
    QLineEdit* line = widget->Editor()->LineEdit();
    EXPECT_EQ(line->geometry().left(), RectOf(search).left() + 4);
    // Layout moves the box from code (no input): the field follows before anything else.
    w.Find(L"spacer")->SetFixedWidth(32);
    RunUntilIdle();
    EXPECT_EQ(RectOf(search).left(), 10 + 32);
    EXPECT_EQ(line->geometry().left(), RectOf(search).left() + 4);
    // What is left of the box is the spacer's again: a click there reaches the window.
    HandClick(w.Hwnd(), QPoint(10 + 16, RectOf(search).center().y()));
    EXPECT_NE(w.wnd->GetPaintManager().GetFocus(), search);

    // The new-folder box of the library, focused as it opens (its default text and the
    // login's remembered name): the text is on the screen, and typing goes after it visibly.
    Window folder(
        std::string(R"(<?xml version="1.0" encoding="UTF-8"?><Window size="300,60">)") + kFont +
            R"(<Default name="Edit" value="font=&quot;0&quot; textcolor=&quot;#333333&quot; bkcolor=&quot;#ffffff&quot; textpadding=&quot;8,0,8,0&quot; height=&quot;32&quot;" />
<VerticalLayout bkcolor="#ffffff" inset="10,10,10,10"><Edit name="editNewFileName" text="新建文件夹" maxchar="32"/>
</VerticalLayout></Window>)",
        L"KitQtHandWnd", L"hand", QPoint(60, 300), L"editNewFileName");
    kit::CControlUI* name = folder.Find(L"editNewFileName");
    auto* folderWidget = kit::qt::KitWidget::ForWindow(folder.Hwnd());
    ASSERT_TRUE(folderWidget->Editor()->IsShowing());
    QLineEdit* field = folderWidget->Editor()->LineEdit();
    EXPECT_EQ(field->text(), QStringLiteral("新建文件夹"));
    EXPECT_EQ(field->geometry(), RectOf(name).adjusted(8, 0, -8, 0));
    EXPECT_LT(Darkest(ScreenOf(folder.Hwnd(), "hand-default-text"), RectOf(name)), 110);
}

// 601 rows of 40: the last one can be reached; one wheel notch moves one row (and its gap).
TEST(KitQtHand, NoSizeCapAndAWheelNotchScrollsOneRow) {
    Window w(std::string(R"(<?xml version="1.0" encoding="UTF-8"?><Window size="300,300">)") +
             kFont + R"(
<VerticalLayout bkcolor="#ffffff" inset="10,10,10,10">
  <VerticalLayout name="box" vscrollbar="true" childpadding="4"/>
</VerticalLayout></Window>)");
    auto* box = dynamic_cast<kit::CContainerUI*>(w.Find(L"box"));
    for (int i = 0; i < 601; ++i) {
        auto* row = new kit::CButtonUI;
        row->SetFixedHeight(40);
        row->SetText(L"第" + std::to_wstring(i + 1) + L"行");
        row->SetName(L"row" + std::to_wstring(i));
        box->Add(row);
    }
    RunUntilIdle();
    EXPECT_EQ(box->GetScrollRange().cy, 601 * 44 - 4 - box->GetHeight());
    HandWheel(w.Hwnd(), RectOf(box).center(), -1);
    EXPECT_EQ(box->GetScrollPos().cy, 44);
    HandWheel(w.Hwnd(), RectOf(box).center(), -2);
    EXPECT_EQ(box->GetScrollPos().cy, 3 * 44);
    HandWheel(w.Hwnd(), RectOf(box).center(), 1);
    EXPECT_EQ(box->GetScrollPos().cy, 2 * 44);
    box->EndDown();
    RunUntilIdle();
    kit::CControlUI* last = w.Find(L"row600");
    EXPECT_EQ(last->GetPos().bottom, box->GetPos().bottom);
    HandClickControl(last);
    EXPECT_TRUE(w.Saw(L"click:row600"));

    // The library's cards: 601 tiles in a tile layout whose height the page sets (past 9,999),
    // inside a scrolling box; a notch is one row of tiles, and the last tile can be reached.
    Window tiles(std::string(R"(<?xml version="1.0" encoding="UTF-8"?><Window size="300,300">)") +
                     kFont + R"(
<VerticalLayout bkcolor="#ffffff" inset="10,10,10,10">
  <VerticalLayout name="scroller" vscrollbar="true"><TileLayout name="grid" itemsize="60,70" childpadding="6"/></VerticalLayout>
</VerticalLayout></Window>)",
                 L"KitQtHandWnd", L"hand", QPoint(400, 60));
    auto* grid = dynamic_cast<kit::CContainerUI*>(tiles.Find(L"grid"));
    auto* scroller = dynamic_cast<kit::CContainerUI*>(tiles.Find(L"scroller"));
    for (int i = 0; i < 601; ++i) {
        auto* tile = new kit::CButtonUI;
        tile->SetBkColor(0xFF1E88E5);
        tile->SetName(L"tile" + std::to_wstring(i));
        grid->Add(tile);
    }
    const int columns = 4, rows = (601 + columns - 1) / columns;
    grid->SetFixedHeight(rows * 76 - 6);
    RunUntilIdle();
    ASSERT_EQ(dynamic_cast<kit::CTileLayoutUI*>(grid)->GetCurrentColumns(), columns);
    HandWheel(tiles.Hwnd(), RectOf(scroller).center(), -1);
    EXPECT_EQ(scroller->GetScrollPos().cy, 76);
    scroller->EndDown();
    RunUntilIdle();
    kit::CControlUI* lastTile = tiles.Find(L"tile600");
    EXPECT_EQ(grid->GetHeight(), rows * 76 - 6);
    EXPECT_LE(lastTile->GetPos().bottom, scroller->GetPos().bottom);
    EXPECT_GE(lastTile->GetPos().top, scroller->GetPos().top);
    HandClickControl(lastTile);
    EXPECT_TRUE(tiles.Saw(L"click:tile600"));
}

// Qt's file chooser and folder picker in Chinese, as Debian's translations give them.
TEST(KitQtHand, QtsOwnDialogsSpeakChinese) {
    auto hasCjk = [](const QString& s) {
        for (QChar c : s)
            if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
        return false;
    };
    for (int folderPicker = 0; folderPicker < 2; ++folderPicker) {
        std::vector<QString> texts;
        // Read once the dialog is on the screen with the keyboard, then closed by the hand.
        QTimer::singleShot(0, [&] {
            QFileDialog* dialog = nullptr;
            EXPECT_TRUE(WaitFor([&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QFileDialog*>(top); d && d->isVisible()) dialog = d;
                return dialog != nullptr;
            })) << "no dialog shown";
            if (!dialog) return;
            for (QLabel* l : dialog->findChildren<QLabel*>())
                if (l->isVisible() && !l->text().isEmpty()) texts.push_back(l->text());
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->isVisible() && !b->text().isEmpty()) texts.push_back(b->text());
            QPointer<QFileDialog> alive(dialog);
            if (!HandEscapes(dialog)) {
                ADD_FAILURE() << "Escape did not close the dialog";
                if (alive) alive->reject();
            }
        });
        if (folderPicker)
            kit::qt::PickFolder(0, L"选择文件夹", QDir::tempPath().toStdWString());
        else
            kit::qt::OpenFileDialog(0, L"选择文件", QDir::tempPath().toStdWString(), L"");
        ASSERT_GE(texts.size(), 3u);
        for (const QString& t : texts) {
            if (t.contains(QDir::tempPath()) || t == QStringLiteral("/")) continue;  // paths
            EXPECT_TRUE(hasCjk(t)) << "English in Qt's dialog: " << t.toStdString();
        }
    }
}

// Changes made while nothing happens on the screen are drawn at once: the address dialog's red
// tip shown after Enter (a change of layout only), then the remembered name filled in.
TEST(KitQtHand, AFieldSetWhileTheWindowIdlesIsPaintedAtOnce) {
    Window w(std::string(R"(<?xml version="1.0" encoding="UTF-8"?><Window size="320,110">)") +
             kFont + R"(
<VerticalLayout bkcolor="#ffffff" inset="10,10,10,10" childpadding="6">
  <Edit name="user" height="30" textcolor="#0000ff" bkcolor="#ffffff"/>
  <Label name="tip" height="26" text="无法从该地址获取广播服务器" textcolor="#e04848" visible="false"/>
</VerticalLayout></Window>)");
    HandMoveToScreen(QPoint(900, 900));  // the pointer far away, still
    // No input comes meanwhile: the wait ends only if the change alone is painted.
    QTimer::singleShot(50, [&] { w.Find(L"tip")->SetVisible(true); });
    EXPECT_TRUE(WaitFor([&] {
        return PixelsNear(ScreenOf(w.Hwnd()), RectOf(w.Find(L"tip")), QColor(0xe0, 0x48, 0x48),
                          50) > 30;
    })) << "the tip is not drawn";
    ScreenOf(w.Hwnd(), "hand-idle-tip");
    QTimer::singleShot(50, [&] { w.Find(L"user")->SetText(L"admin"); });
    EXPECT_TRUE(WaitFor([&] {
        return PixelsNear(ScreenOf(w.Hwnd()), RectOf(w.Find(L"user")), QColor(0, 0, 0xff), 90) > 10;
    })) << "the name is not drawn";
    ScreenOf(w.Hwnd(), "hand-idle-name");
}

// The task bar reads the product's name or a dialog's own heading; look-ups keep the names.
TEST(KitQtHand, WindowTitlesAreTheProductsAndLookUpsKeepTheirNames) {
    kit::qt::Backend::SetProductName(L"Pelimor");
    struct Case {
        const wchar_t* cls;
        const wchar_t* title;
        std::string skin;
        std::string shown;
    };
    const std::string heading = std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="300,120" caption="0,0,0,40">)") +
                                kFont + R"(<VerticalLayout bkcolor="#ffffff">
<HorizontalLayout height="40"><Label text="设置平台地址"/></HorizontalLayout><Control/></VerticalLayout></Window>)";
    const std::string plain = std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="200,100">)") + kFont +
                              R"(<VerticalLayout bkcolor="#ffffff"/></Window>)";
    const std::vector<Case> cases = {
        {L"InputQBBaseAddrWndUI", L"InputQBBaseAddrWnd", heading, "设置平台地址"},
        {L"LoadingGifWndUI", L"LoadingGifWnd", plain, "Pelimor"},
        {L"AddAreaWndUI", L"", heading, "设置平台地址"},
        {L"CMainFrameWnd", L"Pelimor", plain, "Pelimor"},
        {L"AddBroadcastWnd", L"新建广播", heading, "新建广播"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.cls).toStdString());
        Window w(c.skin, c.cls, c.title);
        auto* widget = kit::qt::KitWidget::ForWindow(w.Hwnd());
        WaitFor([&] { return xinput::WindowTitle(widget->winId()) == c.shown; });
        EXPECT_EQ(xinput::WindowTitle(widget->winId()), c.shown);
        EXPECT_EQ(widget->windowRole().toStdWString(), std::wstring(c.cls));
        EXPECT_EQ(platform::UiLoop::Instance().FindWindow(c.cls, c.title), w.Hwnd());
    }
}

int main(int argc, char** argv) {
    g_dir = MakeTempDir();
    StartBackend(argc, argv, "xcb");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
