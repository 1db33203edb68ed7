// The backend's newer drawing and input on the offscreen platform, with grabs kept under
// artifacts/kit_qt: gradients, tiled pictures, round corners cut smoothly, horizontal scroll
// bars, list header pictures, default check marks, the combo list's skinned scroll bar; the
// tooltip, the date field's calendar and the wheel-less slider under real events; the kit's
// posted work and timers while a file dialog is open.
#include <QApplication>
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>

#include "QtTestSupport.h"
#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CDateTimeUI.h"
#include "kit/core/controls/CSliderUI.h"
#include "kit/core/test/Driver.h"
#include "kit/qt/ComboDropList.h"
#include "kit/qt/DatePopup.h"
#include "kit/qt/FileDialogs.h"
#include "kit/qt/KitWidget.h"
#include "kit/qt/ToolTipWindow.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/CursorPos.h"

using namespace kitqt_test;

namespace {

// Each test makes its own Fixture, so the skin and the pictures it writes go into a directory made
// for that test. Path gives a name inside it as the wide string the kit's calls take, while the
// plain string in dir serves the skin text and Qt's file calls.
struct Fixture {
    std::string dir = MakeTempDir();
    std::wstring Path(const std::string& name) const {
        return QString::fromStdString(dir + "/" + name).toStdWString();
    }
};

// Writes the skin to a file, opens a window on it at the top left of the screen and waits until it
// is shown. The file name is fixed, so a second call with the same dir overwrites the first skin.
// The caller owns the window and hands it to Close. A window that never shows is reported with
// EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
kit::test::SkinWindow* OpenXml(const std::string& dir, const std::string& xml, int cx, int cy) {
    std::string path = dir + "/skin.xml";
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // whole skin is on disk before the window is given its path.
    std::ofstream(path) << xml;
    auto* wnd =
        new kit::test::SkinWindow(QString::fromStdString(path).toStdWString(), L"KitQtFeatureWnd");
    wnd->Create(0, L"features", kit::WS_POPUP, 0, 0, 0, cx, cy);
    wnd->ShowWindow(true);
    EXPECT_TRUE(WaitShown(wnd->GetHWND()));
    return wnd;
}

// Ends a window from OpenXml. The loop runs until idle between the close and the delete, so that
// work queued by the closing is done while the object still exists.
void Close(kit::test::SkinWindow* wnd) {
    wnd->Close(kit::IDOK);
    RunUntilIdle();
    delete wnd;
}

// The control's rectangle in window coordinates, which the tests use directly as pixel positions
// in a grab. RECT's right and bottom lie one past the last pixel, while a QRect built from two
// points includes both, hence the - 1: left 10 and right 110 give right() 109 and a width of 100.
// An unknown name gives a null QRect.
QRect RectOf(kit::CPaintManagerUI& pm, const wchar_t* name) {
    kit::CControlUI* c = pm.FindControl(name);
    if (!c) return QRect();
    const RECT& rc = c->GetPos();
    return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
}

// Compares channel by channel, so a colour passes only if red, green and blue are each within the
// tolerance, the limit itself included. Alpha is not looked at.
bool Near(QColor a, QColor b, int tolerance = 30) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string Hex(QColor c) { return c.name().toStdString(); }

// Delivers a mouse move with no button held straight to the widget. sendEvent returns after the
// handlers have run, so a test can check their immediate effects on the next line.
void SendMove(QWidget* w, QPoint pt) {
    QMouseEvent move(QEvent::MouseMove, QPointF(pt), QPointF(w->mapToGlobal(pt)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// Searches the top-level widgets by object name, because the tests hold no pointer to the tooltip.
// A tooltip that exists but is hidden counts as none, so nullptr means that nothing is on show.
QLabel* ShownToolTip() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("KitToolTip") && w->isVisible())
            return qobject_cast<QLabel*>(w);
    return nullptr;
}

// When the tooltip was shown, on the clock of the test (QElapsedTimer), -1 until then.
class ToolTipShowTime : public QObject {
public:
    // The filter sits on the application and not on the tooltip, so it works even if the tooltip's
    // widget is created only after this object.
    explicit ToolTipShowTime(const QElapsedTimer& clock) : clock_(clock) {
        QApplication::instance()->installEventFilter(this);
    }
    ~ToolTipShowTime() override { QApplication::instance()->removeEventFilter(this); }
    // Holds the first showing only; later ones do not change it.
    qint64 at = -1;

protected:
    // Only watches: it returns false for each event, so delivery goes on as usual. The time is
    // taken as the Show event is delivered, which is more exact than the moment a polling wait
    // notices the tooltip.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && at < 0 &&
            object->objectName() == QStringLiteral("KitToolTip"))
            at = clock_.elapsed();
        return false;
    }

private:
    // A reference, so the clock must outlive this object; the test declares the clock first.
    const QElapsedTimer& clock_;
};

void SaveArtifact(QWidget* w, const std::string& name) {
    std::string path = ArtifactDir() + "/" + name + ".png";
    w->grab().save(QString::fromStdString(path), "PNG");
    std::cout << "grabbed: " << path << std::endl;
}

}  // namespace

// One skin holds all the features and one grab is probed for all of them. Probe points are worked
// out from the controls' laid-out rectangles, so most changes of layout need no new coordinates,
// but the sizes that the offsets below rely on must stay.
TEST(KitQtDrawing, GradientsTilesRoundCornersScrollBarsHeadersAndCheckMarks) {
    Fixture f;
    // Left five columns black, right five white: the colour at a given x then tells whether the
    // picture was repeated or spread.
    QImage halves(10, 10, QImage::Format_ARGB32);
    halves.fill(Qt::white);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x) halves.setPixelColor(x, y, Qt::black);
    halves.save(QString::fromStdString(f.dir + "/halves.png"));
    QImage green(8, 8, QImage::Format_ARGB32);
    green.fill(QColor(0, 0xA0, 0));
    green.save(QString::fromStdString(f.dir + "/green.png"));
    QImage blue(8, 8, QImage::Format_ARGB32);
    blue.fill(QColor(0x20, 0x40, 0xC0));
    blue.save(QString::fromStdString(f.dir + "/blue.png"));
    QImage sep(2, 8, QImage::Format_ARGB32);
    sep.fill(QColor(0xFF, 0xC0, 0x00));
    sep.save(QString::fromStdString(f.dir + "/sep.png"));
    const std::string d = f.dir + "/";
    // The hscroll row has at most 400 pixels (420 less the insets) for two children of 300, so its
    // content overflows and a scroll bar is called for.
    std::string xml =
        "<Window size=\"420,330\"><VerticalLayout bkcolor=\"#ffffff\" inset=\"10,10,10,10\">"
        "<HorizontalLayout height=\"60\">"
        "<Control name=\"grad\" width=\"100\" bkcolor=\"#ff0000\" bkcolor2=\"#0000ff\"/>"
        "<Control width=\"10\"/>"
        "<Control name=\"tiled\" width=\"60\" height=\"20\" bkimage=\"file='" +
        d +
        "halves.png' xtiled='true'\"/>"
        "<Control width=\"10\"/>"
        "<Control name=\"stretched\" width=\"60\" height=\"20\" bkimage=\"file='" +
        d +
        "halves.png'\"/>"
        "<Control width=\"10\"/>"
        "<VerticalLayout name=\"round\" width=\"80\" borderround=\"40,40\" bkimage=\"file='" +
        d +
        "green.png'\">"
        "<Control name=\"roundChild\" bkcolor=\"#ff0000\" height=\"30\"/></VerticalLayout>"
        "</HorizontalLayout>"
        "<Control height=\"10\"/>"
        "<HorizontalLayout name=\"hscroll\" height=\"40\" hscrollbar=\"true\" bkcolor=\"#ffffff\">"
        "<Control width=\"300\"/><Control width=\"300\"/></HorizontalLayout>"
        "<Control height=\"10\"/>"
        "<List name=\"list\" height=\"80\" header=\"true\">"
        "<ListHeader height=\"28\" bkcolor=\"#dddddd\">"
        "<ListHeaderItem name=\"col1\" width=\"150\" text=\"名称\" normalimage=\"file='" +
        d + "blue.png'\" sepimage=\"file='" + d +
        "sep.png'\" sepwidth=\"2\"/>"
        "<ListHeaderItem name=\"col2\" width=\"150\" text=\"状态\"/></ListHeader>"
        "</List>"
        "<Control height=\"10\"/>"
        "<HorizontalLayout height=\"24\">"
        "<CheckBox name=\"on\" width=\"100\" text=\"已选\" selected=\"true\" "
        "textcolor=\"#333333\"/>"
        "<CheckBox name=\"offBox\" width=\"100\" text=\"未选\" textcolor=\"#333333\"/>"
        "</HorizontalLayout>"
        "</VerticalLayout></Window>";
    kit::test::SkinWindow* wnd = OpenXml(f.dir, xml, 420, 330);
    kit::CPaintManagerUI& pm = wnd->GetPaintManager();
    QImage grab = Grab(wnd->GetHWND(), "drawing_features");
    ASSERT_FALSE(grab.isNull());

    // Gradient: red at the top, blue at the bottom, a mix half way.
    QRect g = RectOf(pm, L"grad");
    // The row is 60 high, so a full gradient changes each channel by about 4 per pixel row; one
    // row inside the edge is still well within 20 of the pure colour.
    EXPECT_TRUE(Near(grab.pixelColor(g.center().x(), g.top() + 1), QColor(0xff, 0, 0), 20))
        << Hex(grab.pixelColor(g.center().x(), g.top() + 1));
    EXPECT_TRUE(Near(grab.pixelColor(g.center().x(), g.bottom() - 1), QColor(0, 0, 0xff), 20));
    QColor mid = grab.pixelColor(g.center());
    // An even mix has about 128 of red and of blue; above 60 for both rules out either end colour.
    EXPECT_GT(mid.red(), 60);
    EXPECT_GT(mid.blue(), 60);

    // Tiled repeats the picture at its size; stretched spreads one copy.
    QRect t = RectOf(pm, L"tiled"), s = RectOf(pm, L"stretched");
    // Each probe gives the grey expected at x in both controls. At x=27 the tiled picture is at
    // its column 27 % 10 = 7, white, while the stretched one, six times as wide, is at column 27 /
    // 6 = 4, black. At x=52 it is the other way round: tiled column 2 is black, stretched column 8
    // white. At x=2 both are black. The tolerance of 60 leaves room for smoothing near the
    // stretched edge at x=30.
    struct Probe {
        int x;
        int tiledGray;
        int stretchedGray;
    } probes[] = {{2, 0, 0}, {27, 255, 0}, {52, 0, 255}};
    for (const Probe& p : probes) {
        EXPECT_NEAR(qGray(grab.pixel(t.left() + p.x, t.center().y())), p.tiledGray, 60)
            << "tiled x=" << p.x;
        EXPECT_NEAR(qGray(grab.pixel(s.left() + p.x, s.center().y())), p.stretchedGray, 60)
            << "stretched x=" << p.x;
    }

    // Round corners: the window's white outside the arc, the child's red inside, and a
    // blended pixel on the arc (antialiased, not jagged).
    QRect r = RectOf(pm, L"round");
    EXPECT_TRUE(Near(grab.pixelColor(r.topLeft()), Qt::white, 10))
        << Hex(grab.pixelColor(r.topLeft()));
    // The child covers the top 30 rows, so 15 down is its red, and 10 above the bottom is the
    // container's own green picture.
    EXPECT_TRUE(Near(grab.pixelColor(r.center().x(), r.top() + 15), QColor(0xff, 0, 0), 10));
    EXPECT_TRUE(Near(grab.pixelColor(r.center().x(), r.bottom() - 10), QColor(0, 0xA0, 0), 10));
    int blended = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            QColor c = grab.pixelColor(r.left() + x, r.top() + y);
            // From white to red the red channel stays high while green falls from 255 to 0, so a
            // middling green with a high red can only be a mix of the two. Plain white, plain red
            // and the green picture, which has no red, are all left out. Each match adds 1.
            blended += c.green() > 40 && c.green() < 215 && c.red() > 200;
        }
    EXPECT_GE(blended, 5) << "no partly covered pixels along the corner's arc";

    // Horizontal scroll bar along the bottom of the scrolling row.
    QRect h = RectOf(pm, L"hscroll");
    // Both probes are needed: the first finds the bar near the bottom edge, the second shows that
    // it does not cover the row, whose white background is untouched near the top.
    EXPECT_LT(qGray(grab.pixel(h.left() + 5, h.bottom() - 2)), 235);
    EXPECT_EQ(qGray(grab.pixel(h.left() + 5, h.top() + 5)), 255);

    // Header item's own picture and its separator at the right edge.
    QRect c1 = RectOf(pm, L"col1");
    EXPECT_TRUE(Near(grab.pixelColor(c1.left() + 5, c1.top() + 3), QColor(0x20, 0x40, 0xC0), 10));
    // right() is the last column inside the item, so it falls within the separator, which is two
    // pixels wide.
    EXPECT_TRUE(Near(grab.pixelColor(c1.right(), c1.center().y()), QColor(0xFF, 0xC0, 0x00), 10));
    QRect c2 = RectOf(pm, L"col2");
    // The second item has no picture of its own, so the header's background shows there; the first
    // item's picture must not spill over.
    EXPECT_TRUE(Near(grab.pixelColor(c2.left() + 5, c2.top() + 3), QColor(0xdd, 0xdd, 0xdd), 10));

    // Default check marks: a box on the left, ticked only when selected; text after it.
    QRect on = RectOf(pm, L"on"), off = RectOf(pm, L"offBox");
    // Counts bluish pixels in a strip 14 wide and 15 high at the control's left, where the mark is
    // drawn. White fails on its red and the #333333 of text on its blue, so only the tick's colour
    // is counted.
    auto tickPixels = [&](QRect box) {
        int n = 0;
        for (int y = box.center().y() - 7; y <= box.center().y() + 7; ++y)
            for (int x = box.left() + 2; x < box.left() + 16; ++x) {
                QColor c = grab.pixelColor(x, y);
                if (c.blue() > 150 && c.red() < 120) ++n;
            }
        return n;
    };
    EXPECT_GT(tickPixels(on), 8);
    EXPECT_EQ(tickPixels(off), 0);
    // Without this the zero ticks above would also pass if the unselected box were not drawn at
    // all.
    EXPECT_LT(qGray(grab.pixel(off.left() + 2, off.center().y())), 200) << "the box's frame";
    Close(wnd);
}

// A character the skin's font lacks (CJK Extension B) is drawn from a fallback font that holds
// it, not as the box of a missing glyph (a code point no font holds shows that box).
TEST(KitQtDrawing, ARareHanCharacterIsDrawnAsAGlyphNotABox) {
    Fixture f;
    kit::test::SkinWindow* wnd = OpenXml(f.dir, R"(<?xml version="1.0" encoding="UTF-8"?>
<Window size="240,80"><Font id="0" name="Noto Sans CJK SC" size="40" default="true" />
<HorizontalLayout bkcolor="#ffffff">
  <Label name="rare" width="80" text="𪚥" textcolor="#000000" align="center"/>
  <Label name="none" width="80" text="􏿽" textcolor="#000000" align="center"/>
  <Label name="common" width="80" text="龍" textcolor="#000000" align="center"/>
</HorizontalLayout></Window>)",
                                         240, 80);
    kit::CPaintManagerUI& pm = wnd->GetPaintManager();
    QImage grab = Grab(wnd->GetHWND(), "rare_han_character");
    const QRect rare = RectOf(pm, L"rare"), none = RectOf(pm, L"none");
    // Counts the dark pixels of a label, its black text on white.
    auto ink = [&](const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(grab.pixel(x, y)) < 128) ++n;
        return n;
    };
    // Pixels where the rare character and the missing glyph's box differ.
    int differ = 0;
    // The labels have the same size, so moving x by the distance between their left edges compares
    // the same spot in both. Were the rare character drawn as the missing glyph's box, the two
    // would match and differ would stay near 0.
    for (int y = rare.top(); y <= rare.bottom(); ++y)
        for (int x = rare.left(); x <= rare.right(); ++x)
            if ((qGray(grab.pixel(x, y)) < 128) !=
                (qGray(grab.pixel(x + none.left() - rare.left(), y)) < 128))
                ++differ;
    const int inkRare = ink(rare);
    // If the missing glyph drew nothing, differ would simply equal the rare character's ink and
    // the next check would prove little.
    EXPECT_GT(ink(none), 0) << "the missing glyph draws nothing to compare with";
    EXPECT_GT(differ, inkRare / 2) << "𪚥 drew as the missing glyph";
    Close(wnd);
}

TEST(KitQtDrawing, ComboDropListScrollBarUsesTheSkinImages) {
    Fixture f;
    std::string items;
    for (int i = 0; i < 12; ++i)
        items += "<ListLabelElement text=\"项目" + std::to_string(i) + "\"/>";
    kit::test::SkinWindow* wnd =
        OpenXml(f.dir,
                "<Window size=\"240,320\"><VerticalLayout bkcolor=\"#ffffff\"><Combo "
                "name=\"combo\" height=\"28\">" +
                    items + "</Combo><Control/></VerticalLayout></Window>",
                240, 320);
    kit::CControlUI* combo = wnd->GetPaintManager().FindControl(L"combo");
    ASSERT_NE(combo, nullptr);
    ClickAt(wnd->GetHWND(), CenterOf(combo));
    kit::qt::ComboDropList* list = nullptr;
    // The drop list is a top-level widget of its own, not a child of the window, so it is looked
    // for by type among all of them until one is visible.
    ASSERT_TRUE(WaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = dynamic_cast<kit::qt::ComboDropList*>(w); l && l->isVisible()) list = l;
        return list != nullptr;
    }));
    RunUntilIdle();
    SaveArtifact(list, "combo_scrollbar");
    QImage img = list->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The thumb at the top of the bar in the thumb image's fill, the track below it darker than
    // white.
    int x = img.width() - kit::qt::ComboDropList::kBarWidth / 2 - 1;
    EXPECT_TRUE(Near(img.pixelColor(x, 10), QColor(0x5E, 0x8F, 0xC8), 25))
        << Hex(img.pixelColor(x, 10));
    // The list has not been scrolled, so the thumb is at the top and this point near the bottom is
    // on the track.
    EXPECT_LT(qGray(img.pixel(x, img.height() - 20)), 250);
    list->close();
    Close(wnd);
}

TEST(KitQtInput, ToolTipShowsAfterTheDelayAndHidesOnLeave) {
    Fixture f;
    kit::test::SkinWindow* wnd = OpenXml(
        f.dir,
        "<Window size=\"300,120\"><VerticalLayout bkcolor=\"#ffffff\" inset=\"20,20,20,20\">"
        "<Button name=\"btnQueue\" width=\"120\" height=\"30\" bkcolor=\"#3366cc\" "
        "tooltip=\"今日广播队列\"/>"
        "<Button name=\"plain\" width=\"120\" height=\"30\"/></VerticalLayout></Window>",
        300, 120);
    QWidget* w = kit::qt::KitWidget::ForWindow(wnd->GetHWND());
    ASSERT_NE(w, nullptr);
    kit::CControlUI* btn = wnd->GetPaintManager().FindControl(L"btnQueue");
    QPoint at = CenterOf(btn);
    QElapsedTimer clock;
    clock.start();
    // Installed before the move, so that the showing cannot be missed.
    ToolTipShowTime shown(clock);
    // Read before the move is sent, so the measured span can only be longer than the real delay,
    // never shorter, and a slow machine cannot fail the check.
    const qint64 moved = clock.elapsed();  // before the delay starts
    SendMove(w, at);
    POINT cursor = platform::GetCursorPos();
    EXPECT_EQ(QPoint(cursor.x, cursor.y), w->mapToGlobal(at))
        << "the screen cursor follows the mouse";
    // No event loop has run since the move, so a tooltip found here was shown by the move itself
    // and not by a timer.
    EXPECT_EQ(ShownToolTip(), nullptr) << "shown at once";
    ASSERT_TRUE(WaitFor([] { return ShownToolTip() != nullptr; }));
    // A busy machine only makes it later; Qt's coarse timers may fire up to 5% early.
    EXPECT_GE(shown.at - moved, kit::qt::ToolTipWindow::kInitialDelayMs * 95 / 100)
        << "shown before the delay";
    QLabel* tip = ShownToolTip();
    EXPECT_EQ(tip->text().toStdWString(), L"今日广播队列");
    EXPECT_GE(tip->geometry().top(), w->mapToGlobal(at).y()) << "under the cursor";
    SaveArtifact(tip, "tooltip");
    QImage img = tip->grab().toImage();
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(dark, 30) << "the text is drawn";

    // Onto a control without a tooltip: hidden, and nothing comes back.
    SendMove(w, CenterOf(wnd->GetPaintManager().FindControl(L"plain")));
    // Checked without waiting: the move itself must hide the tooltip.
    EXPECT_EQ(ShownToolTip(), nullptr);
    RunPastTimer(kit::qt::ToolTipWindow::kInitialDelayMs);  // a delay begun by the move is over
    EXPECT_EQ(ShownToolTip(), nullptr);

    // Back, then out of the window.
    SendMove(w, at);
    ASSERT_TRUE(WaitFor([] { return ShownToolTip() != nullptr; }));
    // The move and the leave are both made by hand, and the tooltip must be gone as soon as the
    // leave is delivered.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    EXPECT_EQ(ShownToolTip(), nullptr);
    Close(wnd);
}

TEST(KitQtInput, DateFieldDropsItsCalendarAndTakesTheDayPickedThere) {
    Fixture f;
    kit::test::SkinWindow* wnd = OpenXml(
        f.dir,
        "<Window size=\"320,300\"><VerticalLayout bkcolor=\"#ffffff\" inset=\"10,10,10,10\">"
        "<DateTime name=\"dtStartDay\" width=\"200\" height=\"28\" textcolor=\"#333333\" "
        "bordersize=\"1\" bordercolor=\"#999999\"/>"
        "<Control/></VerticalLayout></Window>",
        320, 300);
    auto* field =
        dynamic_cast<kit::CDateTimeUI*>(wnd->GetPaintManager().FindControl(L"dtStartDay"));
    ASSERT_NE(field, nullptr);
    // Set before onNotify is attached, so that only what the user does is recorded. The hour of 8
    // is there to show later that picking a day leaves the time alone.
    field->SetTime(kit::KitDateTime{2024, 3, 5, 8, 0, 0});
    std::vector<std::wstring> seen;
    wnd->onNotify = [&](kit::TNotifyUI& msg) {
        if (msg.pSender == field) seen.push_back(msg.sType);
    };
    ClickAt(wnd->GetHWND(), CenterOf(field));
    kit::qt::DatePopup* popup = nullptr;
    // The window's widget is asked again on each try, since the popup exists only while the field
    // is dropped. The pointer is good until the popup closes and is fetched anew for the second
    // opening.
    ASSERT_TRUE(WaitFor([&] {
        popup = kit::qt::KitWidget::ForWindow(wnd->GetHWND())->OpenDatePopup();
        return popup && popup->isVisible();
    }));
    RunUntilIdle();
    EXPECT_EQ(popup->Calendar()->selectedDate(), QDate(2024, 3, 5));
    // The field's bottom is one past its last row, so mapped to the screen it is just where the
    // popup's top left corner belongs, with no gap or overlap.
    QPoint fieldBottom = kit::qt::KitWidget::ForWindow(wnd->GetHWND())
                             ->mapToGlobal(QPoint(field->GetPos().left, field->GetPos().bottom));
    EXPECT_EQ(popup->geometry().topLeft(), fieldBottom) << "drops under the field";
    SaveArtifact(popup, "date_picker");
    QImage img = popup->grab().toImage();
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 100;
    EXPECT_GT(dark, 200) << "days and the month are drawn";

    // The user moves one day on with the arrow key and takes it with Enter.
    auto* view = popup->Calendar()->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(view, &right);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    // A null OpenDatePopup means the popup is closed; popup must not be used after this until it
    // is set again.
    ASSERT_TRUE(WaitFor(
        [&] { return kit::qt::KitWidget::ForWindow(wnd->GetHWND())->OpenDatePopup() == nullptr; }));
    EXPECT_EQ(field->GetText(), L"2024-03-06");
    EXPECT_EQ(field->GetTime().hour, 8);
    EXPECT_FALSE(field->IsDropped());
    // Exactly one notification for the arrow and Enter together: moving the selection must not
    // report a change in addition to taking it.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), std::wstring(L"datetimechange")), 1);

    // Escape closes it without a change.
    seen.clear();
    ClickAt(wnd->GetHWND(), CenterOf(field));
    ASSERT_TRUE(WaitFor([&] {
        popup = kit::qt::KitWidget::ForWindow(wnd->GetHWND())->OpenDatePopup();
        return popup != nullptr;
    }));
    RunUntilIdle();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape goes to the popup itself, while the arrow and Enter went to the table of days.
    QApplication::sendEvent(popup, &escape);
    ASSERT_TRUE(WaitFor(
        [&] { return kit::qt::KitWidget::ForWindow(wnd->GetHWND())->OpenDatePopup() == nullptr; }));
    EXPECT_EQ(field->GetText(), L"2024-03-06");
    EXPECT_FALSE(field->IsDropped());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), std::wstring(L"datetimechange")), 0);
    Close(wnd);
}

TEST(KitQtInput, TheWheelMovesOnlyTheSlidersThatTakeIt) {
    Fixture f;
    kit::test::SkinWindow* wnd =
        OpenXml(f.dir,
                "<Window size=\"300,100\"><VerticalLayout bkcolor=\"#ffffff\">"
                "<Slider name=\"sliderVol1\" height=\"20\" min=\"0\" max=\"100\" value=\"100\" "
                "wheel=\"false\"/>"
                "<Slider name=\"other\" height=\"20\" min=\"0\" max=\"100\" value=\"50\"/>"
                "</VerticalLayout></Window>",
                300, 100);
    QWidget* w = kit::qt::KitWidget::ForWindow(wnd->GetHWND());
    // Sends one notch of the wheel towards the user (an angle of -120) over the middle of a
    // control. It goes to the window's widget, so the kit itself must find the slider under the
    // point.
    auto wheelOver = [&](const wchar_t* name) {
        QPoint at = CenterOf(wnd->GetPaintManager().FindControl(name));
        QWheelEvent wheel(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
        RunUntilIdle();
    };
    // Looks the slider up by name each time; the name must belong to a slider, since the result of
    // the cast is used unchecked.
    auto value = [&](const wchar_t* name) {
        return dynamic_cast<kit::CSliderUI*>(wnd->GetPaintManager().FindControl(name))->GetValue();
    };
    wheelOver(L"sliderVol1");
    // The slider starts at its maximum and the notch goes down, so a slider that took it would
    // have left 100. An upward notch could not tell the two apart.
    EXPECT_EQ(value(L"sliderVol1"), 100);
    wheelOver(L"other");
    // The twin without wheel="false" shows that the event does arrive: one notch takes 50 to 49.
    EXPECT_EQ(value(L"other"), 49);
    Close(wnd);
}

TEST(KitQtLoop, PostedWorkAndTimersRunWhileAFileDialogIsOpen) {
    Fixture f;
    kit::test::SkinWindow* wnd =
        OpenXml(f.dir, "<Window size=\"100,100\"><Control/></Window>", 100, 100);
    HWND hwnd = wnd->GetHWND();
    int ticks = 0;
    std::atomic<int> posted{0};
    QElapsedTimer sinceShown;
    // Counts the test's own timer and marks it handled; other messages keep handled as it came.
    // The comma puts both actions under the if.
    wnd->onMessage = [&](UINT msg, WPARAM id, LPARAM, BOOL& handled) -> LRESULT {
        if (msg == WM_TIMER && id == 1001) ++ticks, handled = TRUE;
        return 0;
    };
    platform::UiLoop::Instance().SetTimer(hwnd, 1001, 20);
    // -1 means that no result has been taken yet. If the dialog is never found both stay -1, and
    // the checks at the end fail.
    int ticksSeen = -1, postedSeen = -1;
    // Declared out here because it is started inside the watch's callback but joined after the
    // dialog has returned.
    std::thread worker;
    // Counted once the dialog is up and drawn (its first Chinese text loads the big font);
    // closed once ten ticks and the posted work came through the dialog's loop. A Qt timer
    // watches: the test itself runs nothing of the kit's loop meanwhile.
    QFileDialog* shown = nullptr;
    int ticksAtShow = 0;
    QTimer watch;
    // Works in two stages. The first tick that finds the dialog notes the tick count so far and
    // starts the thread that posts; later ticks wait for the results and then close the dialog. It
    // uses the locals by reference, so they must be declared before watch and live longer.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!shown) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(top); d && d->isVisible()) shown = d;
            if (!shown) return;
            ticksAtShow = ticks;
            sinceShown.start();
            worker = std::thread([&] { platform::UiLoop::Instance().Post([&] { ++posted; }); });
            return;
        }
        // The results are taken once; a further timeout while the dialog is closing must not
        // overwrite them or reject it again.
        if (ticksSeen >= 0) return;
        // The wait is bounded, so if the kit's timer or posted work never runs, the dialog is
        // still closed and the test fails on its counts instead of hanging.
        if ((ticks - ticksAtShow < 10 || posted.load() < 1) && sinceShown.elapsed() < kPatienceMs)
            return;
        // Ticks from before the dialog was seen are taken off: with 7 at that moment and 17 now,
        // the result is 10.
        ticksSeen = ticks - ticksAtShow;
        postedSeen = posted.load();
        shown->reject();
    });
    watch.start(50);
    // Blocks in the dialog's own loop until the watch rejects it, so the watch has to be running
    // before this call. A rejected dialog gives an empty path.
    std::wstring chosen = kit::qt::OpenFileDialog(hwnd, L"选择文件", f.Path(""), L"");
    watch.stop();
    // A std::thread destroyed while joinable ends the program, so it is joined before it goes out
    // of scope. It was never started if no dialog was found, hence the test.
    if (worker.joinable()) worker.join();
    EXPECT_TRUE(chosen.empty());
    EXPECT_GE(ticksSeen, 10) << "the window's timer while the dialog ran";
    EXPECT_EQ(postedSeen, 1) << "work posted from another thread while the dialog ran";
    platform::UiLoop::Instance().KillTimer(hwnd, 1001);
    Close(wnd);
}
