#include "kit/qt/QtWindowHost.h"

#include "kit/core/window/CPaintManagerUI.h"
#include "kit/qt/KitWidget.h"
#include "platform/loop/UiLoop.h"

namespace kit::qt {

QtWindowHost::QtWindowHost(CPaintManagerUI& manager) {
    auto& loop = platform::UiLoop::Instance();
    HWND hwnd = manager.GetPaintWindow();
    KitWidget* parent = KitWidget::ForWindow(loop.GetParent(hwnd));
    if (loop.IsChildWindow(hwnd) && parent) {
        widget_ = new KitWidget(manager, parent, Qt::Widget);
    } else {
        Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
        if (loop.GetClassName(hwnd) == L"MenuWnd") flags |= Qt::Tool | Qt::WindowStaysOnTopHint;
        widget_ = new KitWidget(manager, nullptr, flags);
    }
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
