#include "kit/qt/QtWindowHost.h"

#include <QApplication>
#include <QCursor>
#include <QWindow>

#include "kit/core/controls/CControlUI.h"
#include "kit/core/skin/AttributeParser.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/qt/KitWidget.h"
#include "platform/loop/UiLoop.h"

namespace kit::qt {
namespace {
std::wstring& ProductName() {
    static std::wstring name;
    return name;
}
bool EndsWith(const std::wstring& s, const std::wstring& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
// A name made for look-ups, not for a user: the class name, or one word of ASCII letters
// and digits that ends like a window class ("InputQBBaseAddrWnd").
bool IsLookupName(const std::wstring& title, const std::wstring& className) {
    if (title == className) return true;
    for (wchar_t c : title)
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')))
            return false;
    return EndsWith(title, L"Wnd") || EndsWith(title, L"WndUI");
}
// The first text shown inside the skin's caption area (the dialog's heading).
std::wstring CaptionText(CPaintManagerUI& manager) {
    RECT caption{};
    std::wstring value = manager.Resources().WindowAttribute(L"caption");
    if (value.empty() || !ParseRect(value, caption) || !manager.GetRoot()) return std::wstring();
    std::wstring found;
    manager.GetRoot()->ForEach([&](CControlUI* c) {
        if (!found.empty() || !c->IsVisible() || c->GetClass() != L"Label") return;
        const RECT& rc = c->GetPos();
        if (rc.bottom > rc.top && rc.top >= caption.top && rc.bottom <= caption.bottom &&
            !c->GetText().empty())
            found = c->GetText();
    });
    return found;
}
}  // namespace

void QtWindowHost::SetProductName(const std::wstring& name) { ProductName() = name; }

std::wstring QtWindowHost::ShownTitle(const std::wstring& className, const std::wstring& title,
                                      const std::wstring& caption) {
    if (!title.empty() && !IsLookupName(title, className)) return title;
    if (!caption.empty()) return caption;
    return ProductName().empty() ? title : ProductName();
}

QtWindowHost::QtWindowHost(CPaintManagerUI& manager)
    : manager_(manager), hwnd_(manager.GetPaintWindow()) {
    auto& loop = platform::UiLoop::Instance();
    KitWidget* parent = KitWidget::ForWindow(loop.GetParent(hwnd_));
    if (loop.IsChildWindow(hwnd_) && parent) {
        widget_ = new KitWidget(manager, parent, Qt::Widget);
    } else {
        Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
        if (loop.GetClassName(hwnd_) == L"MenuWnd")
            flags |= Qt::Tool | Qt::WindowStaysOnTopHint;
        else if (parent)
            // An owned window (dialog, message box, loading window): only a dialog gets the
            // transient-for hint that keeps it above its owner under a window manager.
            flags = Qt::Dialog | Qt::FramelessWindowHint;
        widget_ = new KitWidget(manager, nullptr, flags);
        widget_->setWindowRole(QString::fromStdWString(loop.GetClassName(hwnd_)));
    }
}

void QtWindowHost::KeepAboveOwner() {
    KitWidget* owned = KitWidget::ForWindow(platform::UiLoop::Instance().GetParent(hwnd_));
    if (!owned || !widget_) return;
    QWidget* owner = owned->window();
    // An owner that stays on top (the login window) would otherwise cover its own boxes.
    if ((owner->windowFlags() & Qt::WindowStaysOnTopHint) &&
        !(widget_->windowFlags() & Qt::WindowStaysOnTopHint))
        widget_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Native windows for both, so that the hint names the owner's X window when it maps.
    owner->winId();
    widget_->winId();
    if (QWindow* handle = widget_->windowHandle())
        handle->setTransientParent(owner->windowHandle());
}

QtWindowHost::~QtWindowHost() {
    if (!widget_) return;
    // The kit window may be going away inside one of this widget's own event handlers.
    widget_->Detach();
    widget_->hide();
    widget_->deleteLater();
}

KitWidget* QtWindowHost::Widget() const { return widget_; }

void QtWindowHost::Show(bool show) {
    if (!widget_) return;
    if (show && widget_->isWindow() && !widget_->isVisible()) KeepAboveOwner();
    widget_->setVisible(show);
    if (show && widget_->isWindow()) {
        widget_->raise();
        widget_->activateWindow();
    }
    if (show) widget_->SyncOverlays();
}

void QtWindowHost::SetRect(const RECT& rc) {
    if (widget_)
        widget_->setGeometry(rc.left, rc.top, std::max(1, rc.right - rc.left),
                             std::max(1, rc.bottom - rc.top));
}

void QtWindowHost::SetTitle(const std::wstring& title) {
    title_ = title;
    ShowTitle();
}

void QtWindowHost::SetShownTitle(const std::wstring& title) {
    shownTitle_ = title;
    ShowTitle();
}

void QtWindowHost::ShowTitle() {
    if (!widget_ || !widget_->isWindow()) return;
    if (!shownTitle_.empty()) {
        const QString shown = QString::fromStdWString(shownTitle_);
        if (widget_->windowTitle() != shown) widget_->setWindowTitle(shown);
        return;
    }
    const std::wstring className = platform::UiLoop::Instance().GetClassName(hwnd_);
    const std::wstring caption =
        IsLookupName(title_, className) || title_.empty() ? CaptionText(manager_) : std::wstring();
    const QString shown = QString::fromStdWString(ShownTitle(className, title_, caption));
    if (widget_->windowTitle() != shown) widget_->setWindowTitle(shown);
}

void QtWindowHost::Invalidate(const RECT&) {
    if (widget_) widget_->update();
}

void QtWindowHost::SetTopMost(bool topMost) {
    if (!widget_ || !widget_->isWindow()) return;
    bool visible = widget_->isVisible();
    widget_->setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
    if (visible) widget_->show();
}

bool QtWindowHost::PointerInClient(POINT& pt) const {
    if (!widget_ || !widget_->isVisible()) return false;
    const QPoint global = QCursor::pos();
    // The window is under the pointer only when no other window (a child page, a dialog in
    // front) is: the kit window nearest the widget found there must be this one.
    QWidget* under = QApplication::widgetAt(global);
    while (under && !dynamic_cast<KitWidget*>(under)) under = under->parentWidget();
    if (under != widget_) return false;
    const QPoint local = widget_->mapFromGlobal(global);
    pt = POINT{local.x(), local.y()};
    return true;
}

void QtWindowHost::LayoutDone() {
    if (!widget_) return;
    widget_->SyncOverlays();
    ShowTitle();  // the caption is known (or changed) once laid out
}

void QtWindowHost::Minimize() {
    if (widget_ && widget_->isWindow()) widget_->showMinimized();
}

void QtWindowHost::Restore() {
    if (widget_ && widget_->isWindow()) widget_->showNormal();
}

}  // namespace kit::qt
