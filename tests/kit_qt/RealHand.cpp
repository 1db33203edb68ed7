#include "RealHand.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>

#include "QtTestSupport.h"
#include "XInput.h"
#include "kit/core/controls/CControlUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/WindowImplBase.h"
#include "kit/qt/EditOverlay.h"
#include "kit/qt/KitWidget.h"
#include "platform/loop/LoopApi.h"
#include "platform/loop/UiLoop.h"

namespace kitqt_test {

bool HandAvailable() { return xinput::Available(); }

QPoint ScreenPointOf(HWND hwnd, QPoint client) {
    QWidget* widget = kit::qt::KitWidget::ForWindow(hwnd);
    return widget ? widget->mapToGlobal(client) : client;
}

void HandSettle() { RunUntilIdle(); }

int PixelsNear(const QImage& image, const QRect& area, QColor color, int tolerance) {
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= tolerance &&
                std::abs(c.green() - color.green()) <= tolerance &&
                std::abs(c.blue() - color.blue()) <= tolerance)
                ++n;
        }
    return n;
}

QImage ScreenOf(HWND hwnd, const std::string& name) {
    QWidget* widget = kit::qt::KitWidget::ForWindow(hwnd);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!widget || !screen) return QImage();
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    QImage image = screen->grabWindow(0, at.x(), at.y(), widget->width(), widget->height())
                       .toImage()
                       .convertToFormat(QImage::Format_ARGB32);
    if (!name.empty()) {
        const std::string path = ArtifactDir() + "/" + name + ".png";
        image.save(QString::fromStdString(path));
        std::cout << "screen: " << path << std::endl;
    }
    return image;
}

void HandMoveToScreen(QPoint screen) {
    xinput::MoveTo(screen.x(), screen.y());
    HandSettle();
}

namespace {
// The widget under the screen point is the window's own (or one of its pop-ups or children).
bool Reaches(HWND hwnd, QPoint screen) {
    QWidget* window = kit::qt::KitWidget::ForWindow(hwnd);
    for (QWidget* w = window ? QApplication::widgetAt(screen) : nullptr; w; w = w->parentWidget())
        if (w == window) return true;
    return false;
}
}  // namespace

bool HandMove(HWND hwnd, QPoint client) {
    // A window just shown may not be on the screen yet, or a window manager still places it:
    // the hand waits until the window is exposed and really at the point, then moves there.
    // A window that goes meanwhile (a notice that closed itself) is not reached.
    if (kit::qt::KitWidget::ForWindow(hwnd)) {
        auto gone = [hwnd] { return !platform::UiLoop::Instance().IsWindow(hwnd); };
        WaitFor([&] {
            if (gone()) return true;
            QWidget* widget = kit::qt::KitWidget::ForWindow(hwnd);
            QWindow* native = widget ? widget->window()->windowHandle() : nullptr;
            return widget && widget->isVisible() && native && native->isExposed() &&
                   Reaches(hwnd, ScreenPointOf(hwnd, client));
        });
        if (gone()) return false;
        RunUntilIdle();
    }
    HandMoveToScreen(ScreenPointOf(hwnd, client));
    return true;
}

namespace {
// Presses of a button that reached a window of the program, counted where Qt hands them in.
class PressCounter : public QObject {
public:
    long long seen = 0;
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && target->isWindowType()) ++seen;
        return false;
    }
};

long long PressesSeen() {
    static PressCounter* counter = [] {
        auto* c = new PressCounter;
        QCoreApplication::instance()->installEventFilter(c);
        return c;
    }();
    return counter->seen;
}

// A window manager that acts on a press (openbox focuses and raises) holds the click until it
// has done so and then hands it on: a key or a click sent meanwhile can reach the window
// first. The click is over once its press has come; the release was queued behind it.
void ClickAndWaitForIt(int button, int clicks) {
    const long long before = PressesSeen();
    for (int i = 0; i < clicks; ++i) xinput::Click(button);
    if (!WaitFor([&] { return PressesSeen() > before; }))
        std::cerr << "the hand's click never reached a window of the program\n";
    HandSettle();
}
}  // namespace

void HandClick(HWND hwnd, QPoint client, int button) {
    if (HandMove(hwnd, client)) ClickAndWaitForIt(button, 1);
}

void FocusByHand(kit::CControlUI* edit, int dx) {
    kit::CPaintManagerUI* pm = edit->GetManager();
    const HWND hwnd = pm->GetPaintWindow();
    kit::qt::EditOverlay* editor = kit::qt::KitWidget::ForWindow(hwnd)->Editor();
    int tries = 0;
    EXPECT_TRUE(WaitFor([&] {
        if (pm->GetFocus() != edit)
            HandClick(hwnd, CenterOf(edit) + QPoint(dx + 10 * (tries++ % 5), 0));
        RunUntilIdle();
        return pm->GetFocus() == edit && editor->IsShowing() &&
               QApplication::focusWidget() == editor->LineEdit();
    })) << "the click never focused the field";
}

void HandDoubleClick(HWND hwnd, QPoint client) {
    if (HandMove(hwnd, client)) ClickAndWaitForIt(1, 2);
}

void HandClickControl(const kit::CControlUI* control, int button) {
    if (!control || !control->GetManager()) return;
    HandClick(control->GetManager()->GetPaintWindow(), CenterOf(control), button);
}

void AnswerBoxesByHand(std::vector<std::wstring>& told) {
    platform::UiLoop::Instance().SetModalHook([&told](HWND w) {
        kit::WindowImplBase* box = kit::WindowImplBase::FromHandle(w);
        if (!box) return;
        kit::CControlUI* content = box->GetPaintManager().FindControl(L"content");
        kit::CControlUI* ok = box->GetPaintManager().FindControl(L"btnOk");
        if (!content || !ok) return;
        told.push_back(content->GetText());
        // HandClickControl waits for the box to be on the screen. A click that did not end
        // it is a failure, not a hang.
        platform::PostToLoop([ok, w] {
            HandClickControl(ok);
            if (WaitFor([w] { return !platform::UiLoop::Instance().IsModal(w); })) return;
            ADD_FAILURE() << "the hand's click on OK did not end the message box";
            if (auto* still = kit::WindowImplBase::FromHandle(w)) still->Close(kit::IDCANCEL);
        });
    });
}

void HandWheel(HWND hwnd, QPoint client, int notches) {
    HandMove(hwnd, client);
    for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
        xinput::Wheel(notches > 0 ? 1 : -1);
        HandSettle();
    }
}

void HandKey(const std::string& keysym, bool shift) {
    xinput::Key(keysym, shift);
    HandSettle();
}

bool HandEscapes(QWidget* window) {
    QPointer<QWidget> alive(window);
    QElapsedTimer timer;
    timer.start();
    while (alive && alive->isVisible() && timer.elapsed() < kPatienceMs) {
        const bool focused = WaitFor(
            [&] {
                RunUntilIdle();
                return !alive || !alive->isVisible() ||
                       QGuiApplication::focusWindow() == alive->window()->windowHandle();
            },
            kPatienceMs - static_cast<int>(timer.elapsed()));
        if (focused && alive && alive->isVisible()) HandKey("Escape");
    }
    return !alive || !alive->isVisible();
}

void HandType(const std::string& ascii) {
    xinput::TypeAscii(ascii);
    HandSettle();
}

}  // namespace kitqt_test
