#include "kit/qt/QtWindowHost.h"

#include <QWindow>

#include "kit/core/window/CPaintManagerUI.h"
#include "kit/qt/KitWidget.h"
#include "platform/loop/UiLoop.h"

namespace kit::qt {

QtWindowHost::QtWindowHost(CPaintManagerUI& manager) : hwnd_(manager.GetPaintWindow()) {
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
    if (widget_) widget_->setWindowTitle(QString::fromStdWString(title));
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

void QtWindowHost::Minimize() {
    if (widget_ && widget_->isWindow()) widget_->showMinimized();
}

void QtWindowHost::Restore() {
    if (widget_ && widget_->isWindow()) widget_->showNormal();
}

}  // namespace kit::qt
