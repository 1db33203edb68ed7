/*
 * Joins one Qt widget to one kit window. Qt's input events become window messages sent through the
 * UI loop; afterwards AfterInput opens a dropped list or calendar, realigns the overlays and
 * repaints. Painting goes the other way: the manager lays out its controls and ControlPainter
 * draws them. Handlers behind a message may close the window or destroy this widget, so Send,
 * CatchUp and Dispatch report whether both survived, and after false the caller must leave without
 * touching a member. Detach cuts the link for good.
 */
#include "kit/qt/KitWidget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <map>

#include "kit/core/controls/CComboUI.h"
#include "kit/core/controls/CDateTimeUI.h"
#include "kit/core/controls/CEditUI.h"
#include "kit/core/layout/CContainerUI.h"
#include "kit/core/skin/AttributeParser.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/core/window/SizeKinds.h"
#include "kit/qt/AfterEvent.h"
#include "kit/qt/ComboDropList.h"
#include "kit/qt/ControlPainter.h"
#include "kit/qt/DatePopup.h"
#include "kit/qt/EditOverlay.h"
#include "kit/qt/GlContextRelease.h"
#include "kit/qt/ToolTipWindow.h"
#include "kit/qt/WebBrowserHost.h"
#include "platform/loop/UiLoop.h"
#include "platform/screen/CursorPos.h"

namespace kit::qt {
namespace {
std::map<HWND, KitWidget*>& Widgets() {
    static std::map<HWND, KitWidget*> widgets;
    return widgets;
}
LPARAM PointParam(QPoint pt) { return MakePointParam(pt.x(), pt.y()); }
// Letters and digits keep their distance from the first of their range: Key_C is Key_A + 2 and
// gives 'C'. A result of 0 means no virtual key; the callers then send no key message.
WPARAM VirtualKey(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    default:
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<WPARAM>('A' + key - Qt::Key_A);
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<WPARAM>('0' + key - Qt::Key_0);
        return 0;
    }
}
// Decides both the Tab order and, in InCaption, which controls stay clickable inside the caption
// area.
bool TakesFocusByTab(CControlUI* c) {
    if (!c->IsVisible() || !c->IsEnabledInTree() || !c->IsKeyboardEnabled()) return false;
    std::wstring cls = c->GetClass();
    return cls == L"Edit" || cls == L"Button" || cls == L"Option" || cls == L"CheckBox" ||
           cls == L"Combo" || cls == L"Slider";
}
}  // namespace

KitWidget::KitWidget(CPaintManagerUI& manager, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags),
      manager_(&manager),
      hwnd_(manager.GetPaintWindow()),
      gifs_([this] { update(); }) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Input methods work through the line editor that EditOverlay lays over the focused edit, and
    // it enables them for itself.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    Widgets()[hwnd_] = this;
    editor_ = std::make_unique<EditOverlay>(*this);
    tip_ = std::make_unique<ToolTipWindow>(*this);
}

// The tip and the editor refer back to this widget, so they go first, while it is still whole.
KitWidget::~KitWidget() {
    tip_.reset();
    editor_.reset();
    // The entry is removed only if it is this widget's own: another widget may have registered
    // under the same handle since.
    auto it = Widgets().find(hwnd_);
    if (it != Widgets().end() && it->second == this) Widgets().erase(it);
}

KitWidget* KitWidget::ForWindow(HWND hwnd) {
    auto it = Widgets().find(hwnd);
    return it == Widgets().end() ? nullptr : it->second;
}

// Leaves the widget alive without a window. The handle is cleared last because the browser views
// and the registry are looked up by it; from then on the null manager turns the input and paint
// handlers away.
void KitWidget::Detach() {
    if (dropList_) dropList_->close();
    if (datePopup_) datePopup_->close();
    tip_->Hide();
    editor_->Detach();
    captionMove_.End();
    WebBrowserHost::ForgetWindow(hwnd_);
    manager_ = nullptr;
    auto it = Widgets().find(hwnd_);
    if (it != Widgets().end() && it->second == this) Widgets().erase(it);
    hwnd_ = 0;
}

// Work that earlier events put off runs before the new message, so the kit sees the user's actions
// in order: text typed in the line editor, for example, reaches its edit before the next click
// does.
bool KitWidget::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
    return CatchUp() && Dispatch(msg, wParam, lParam);
}

bool KitWidget::CatchUp() {
    if (!manager_) return false;
    if (!HasQueuedAfterEvents()) return true;
    // The queued work may delete this widget; self is tested first because manager_ can be read
    // only while the widget exists.
    QPointer<KitWidget> self(this);
    RunQueuedAfterEvents();
    return self && manager_;
}

// Sends without catching up first, which suits callers that are themselves put-off work, such as
// Enter from the line editor. The result tells only that widget and manager are still there, not
// whether the message was handled.
bool KitWidget::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!manager_) return false;
    QPointer<KitWidget> self(this);
    ReleaseGuiGlContext();
    platform::UiLoop::Instance().SendMessage(hwnd_, msg, wParam, lParam);
    return self && manager_;
}

// Runs once a message has been handled, as only then are the kit's new focus and dropped state
// known. The checks on dropList_ and datePopup_ keep a second popup from opening over one that
// still exists.
void KitWidget::AfterInput() {
    if (!manager_) return;
    if (auto* combo = dynamic_cast<CComboUI*>(manager_->GetFocus());
        combo && combo->IsDropped() && !dropList_)
        OpenDropList(combo);
    if (auto* field = dynamic_cast<CDateTimeUI*>(manager_->GetFocus());
        field && field->IsDropped() && !datePopup_)
        OpenDatePicker(field);
    SyncOverlays();
    update();
}

void KitWidget::SyncOverlays() {
    if (!manager_) return;
    editor_->Sync();
    WebBrowserHost::PlaceAll(hwnd_);
}

void KitWidget::OpenDropList(CComboUI* combo) {
    dropList_ = new ComboDropList(*this, *combo);
    dropList_->Popup();
}

void KitWidget::OpenDatePicker(CDateTimeUI* field) {
    datePopup_ = new DatePopup(*this, *field);
    datePopup_->Popup();
}

// Only a top-level window with a positive radius gets round corners; a child widget stays a plain
// rectangle. The same path clips the painting and makes the window mask.
QPainterPath KitWidget::WindowShape() const {
    QPainterPath path;
    SIZE round{};
    std::wstring value =
        manager_ ? manager_->Resources().WindowAttribute(L"roundcorner") : std::wstring();
    if (isWindow() && !value.empty() && ParseSize(value, round) && (round.cx > 0 || round.cy > 0))
        path.addRoundedRect(QRectF(rect()), round.cx, round.cy);
    else
        path.addRect(QRectF(rect()));
    return path;
}

void KitWidget::paintEvent(QPaintEvent* event) {
    if (!manager_) return;
    // Positions must be settled before anything is drawn or placed. The manager is tested again
    // afterwards in case the layout led to a Detach.
    manager_->UpdateLayout();
    if (!manager_ || !manager_->GetRoot()) return;
    // Views follow their controls once laid out (a tab just selected has no place before).
    WebBrowserHost::PlaceAll(hwnd_);
    QPainter painter(this);
    painter.setClipPath(WindowShape());
    // The line editor's background is transparent, so the painter is told which edit lies under
    // it.
    const CControlUI* hidden = editor_->IsShowing() ? editor_->Target() : nullptr;
    ControlPainter(painter, *manager_, gifs_, hidden).Paint(manager_->GetRoot(), event->rect());
}

// The caller must have checked manager_. In a window 800 wide, a caption of "0,0,100,30" covers x
// from 0 to 699 and y from 0 to 29, leaving the right 100 pixels free.
bool KitWidget::InCaption(QPoint pt) const {
    RECT caption{};
    std::wstring value = manager_->Resources().WindowAttribute(L"caption");
    if (value.empty() || !ParseRect(value, caption) || !isWindow()) return false;
    // "l,t,r,b": an area along the top, r and b measured from the right and top.
    QRect area(caption.left, caption.top, width() - caption.left - caption.right,
               caption.bottom - caption.top);
    if (!area.contains(pt)) return false;
    CControlUI* under = manager_->FindControl(POINT{pt.x(), pt.y()});
    return !under || !TakesFocusByTab(under);
}

void KitWidget::mousePressEvent(QMouseEvent* event) {
    QPoint pt = event->position().toPoint();
    tip_->Hide();
    // Set before the message goes out, so that a handler asking for the cursor position gets that
    // of this click.
    platform::SetCursorPos(
        POINT{int(event->globalPosition().x()), int(event->globalPosition().y())});
    if (event->button() == Qt::LeftButton) {
        // The caption is the window's handle: its press reaches no control.
        if (manager_ && InCaption(pt)) {
            captionMove_.Press(*this, event->globalPosition().toPoint());
            return;
        }
        captionMove_.End();
        if (!Send(WM_LBUTTONDOWN, 0, PointParam(pt))) return;
    } else if (event->button() == Qt::RightButton) {
        if (!Send(WM_RBUTTONDOWN, 0, PointParam(pt))) return;
    }
    AfterInput();
}

void KitWidget::mouseReleaseEvent(QMouseEvent* event) {
    QPoint pt = event->position().toPoint();
    if (event->button() == Qt::LeftButton) captionMove_.End();
    UINT msg = event->button() == Qt::LeftButton    ? WM_LBUTTONUP
               : event->button() == Qt::RightButton ? WM_RBUTTONUP
                                                    : 0;
    // Buttons other than left and right give 0 and send nothing.
    if (msg && Send(msg, 0, PointParam(pt))) AfterInput();
}

void KitWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton &&
        Send(WM_LBUTTONDBLCLK, 0, PointParam(event->position().toPoint())))
        AfterInput();
}

void KitWidget::mouseMoveEvent(QMouseEvent* event) {
    QPoint global = event->globalPosition().toPoint();
    platform::SetCursorPos(POINT{global.x(), global.y()});
    // While the caption drag takes the move, the controls get no hover.
    if (captionMove_.Follow(*this, global, event->buttons())) return;
    if (!Send(WM_MOUSEMOVE, 0, PointParam(event->position().toPoint()))) return;
    // A window blocked by a modal loop shows no tips.
    if (platform::UiLoop::Instance().AcceptsInput(hwnd_))
        tip_->MouseAt(event->position().toPoint(), global);
    update();
}

void KitWidget::wheelEvent(QWheelEvent* event) {
    int delta = event->angleDelta().y();
    if (delta == 0) return;
    // The wheel message below carries no position, so a move goes first to bring the kit's idea of
    // the pointer up to date.
    if (!Send(WM_MOUSEMOVE, 0, PointParam(event->position().toPoint()))) return;
    // The signed delta sits in the high word: -120 is 0xFF88 in 16 bits and gives 0xFF880000.
    // Without the 16-bit casts the sign would spill beyond that word.
    WPARAM wParam =
        static_cast<WPARAM>(static_cast<std::uint16_t>(static_cast<std::int16_t>(delta))) << 16;
    if (Send(WM_MOUSEWHEEL, wParam, 0)) AfterInput();
}

void KitWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // MoveFocus does not pass through Send, so the put-off work has to be run here.
        if (CatchUp())
            MoveFocus(event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier));
        return;
    }
    WPARAM key = VirtualKey(event->key());
    if (key && !Send(WM_KEYDOWN, key, 0)) return;
    // A key goes out as WM_KEYDOWN first, then its text as characters. Control codes are left out:
    // Enter's 0x0D, for instance, is already told by VK_RETURN.
    for (QChar ch : event->text())
        if (ch.unicode() >= 0x20 && !Send(WM_CHAR, ch.unicode(), 0)) return;
    AfterInput();
}

void KitWidget::keyReleaseEvent(QKeyEvent* event) {
    WPARAM key = VirtualKey(event->key());
    if (key) Send(WM_KEYUP, key, 0);
}

void KitWidget::leaveEvent(QEvent*) {
    tip_->MouseAt(QPoint(-1, -1), QPoint());
    // Off every control: hover ends.
    if (Send(WM_MOUSEMOVE, 0, MakePointParam(-1, -1))) update();
}

// A maximised window counts as SIZE_RESTORED too; its size travels in the message.
WPARAM KitWidget::SizeKind() const {
    return isWindow() && (windowState() & Qt::WindowMinimized) ? SIZE_MINIMIZED : SIZE_RESTORED;
}

void KitWidget::resizeEvent(QResizeEvent*) {
    if (!manager_) return;
    // When the kit already holds this size, as after a resize of its own, no WM_SIZE is sent back
    // to it.
    SIZE client = manager_->GetClientSize();
    if ((client.cx != width() || client.cy != height()) &&
        !Send(WM_SIZE, SizeKind(), MakePointParam(width(), height())))
        return;
    if (isWindow()) {
        SIZE round{};
        // The manager is tested again because the WM_SIZE branch may have been skipped or passed;
        // the mask then cuts the window itself to the round shape, not just its painting.
        std::wstring value =
            manager_ ? manager_->Resources().WindowAttribute(L"roundcorner") : std::wstring();
        if (!value.empty() && ParseSize(value, round) && (round.cx > 0 || round.cy > 0))
            setMask(QRegion(WindowShape().toFillPolygon().toPolygon()));
    }
    SyncOverlays();
}

void KitWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Minimised or shown again by the window manager as well as by the kit: the window knows.
    if (event->type() == QEvent::WindowStateChange && isWindow() && manager_)
        Send(WM_SIZE, SizeKind(), MakePointParam(width(), height()));
}

void KitWidget::closeEvent(QCloseEvent* event) {
    // The kit decides: the window's own close path, as its close button would; a window a
    // modal loop blocks refuses, as a disabled window does.
    event->ignore();
    // Posted rather than sent, so the close runs after Qt's event handler has returned.
    if (hwnd_ && platform::UiLoop::Instance().AcceptsInput(hwnd_))
        platform::UiLoop::Instance().Post(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Refusing Qt's own focus change lets Tab reach keyPressEvent, where the kit's order applies.
bool KitWidget::focusNextPrevChild(bool) { return false; }

void KitWidget::MoveFocus(bool backwards) {
    if (!manager_ || !manager_->GetRoot() || !platform::UiLoop::Instance().AcceptsInput(hwnd_))
        return;
    std::vector<CControlUI*> order;
    manager_->GetRoot()->ForEach([&](CControlUI* c) {
        if (TakesFocusByTab(c)) order.push_back(c);
    });
    if (order.empty()) return;
    auto it = std::find(order.begin(), order.end(), manager_->GetFocus());
    std::size_t index = 0;
    // Both directions wrap round: of three controls, backwards from 0 gives (0 + 3 - 1) % 3 = 2.
    // Adding the size first keeps the unsigned value from going below zero. If the focus is on
    // none of them, the start is the first control, or the last when going backwards.
    if (it != order.end()) {
        std::size_t at = static_cast<std::size_t>(it - order.begin());
        index = backwards ? (at + order.size() - 1) % order.size() : (at + 1) % order.size();
    } else if (backwards) {
        index = order.size() - 1;
    }
    QPointer<KitWidget> self(this);
    manager_->SetFocus(order[index]);  // "killfocus" and "setfocus" reach page code
    if (self && manager_) AfterInput();
}

}  // namespace kit::qt

namespace kit::qt {
// Judged by whether the list object still exists, not by whether it is visible.
bool KitWidget::IsDropListOpen() const { return !dropList_.isNull(); }
}  // namespace kit::qt

namespace kit::qt {
// Null when no calendar exists.
DatePopup* KitWidget::OpenDatePopup() const { return datePopup_.data(); }
}  // namespace kit::qt
