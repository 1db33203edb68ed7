/*
 * Shows a control's tip in a frameless label driven by two single-shot timers. MouseAt stores the
 * position and, when the control under it changes, hides the old tip and starts the delay. Its
 * timeout runs Show, which looks the control up again, fills and places the label and starts the
 * timer that hides it.
 */
#include "kit/qt/ToolTipWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "kit/core/controls/CControlUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/qt/KitWidget.h"
#include "kit/qt/QtTextMetrics.h"

namespace kit::qt {

ToolTipWindow::ToolTipWindow(KitWidget& host) : host_(host) {
    delay_.setSingleShot(true);
    autoHide_.setSingleShot(true);
    QObject::connect(&delay_, &QTimer::timeout, [this] { Show(); });
    QObject::connect(&autoHide_, &QTimer::timeout, [this] { Hide(); });
}

ToolTipWindow::~ToolTipWindow() { delete label_.data(); }

void ToolTipWindow::MouseAt(QPoint pt, QPoint global) {
    CPaintManagerUI* manager = host_.Manager();
    const CControlUI* under = manager ? manager->FindControl(POINT{pt.x(), pt.y()}) : nullptr;
    point_ = pt;
    global_ = global;
    // Moves within one control update only the stored position. Hide() leaves target_ as it is, so
    // a hidden tip stays away until the mouse has been over something else.
    if (under == target_) return;
    Hide();
    target_ = under;
    if (under && !under->GetShownToolTip().empty()) delay_.start(kInitialDelayMs);
}

void ToolTipWindow::Show() {
    CPaintManagerUI* manager = host_.Manager();
    CControlUI* under = manager ? manager->FindControl(POINT{point_.x(), point_.y()}) : nullptr;
    // The control may have moved, gone or lost its text during the delay.
    if (!under || under != target_ || under->GetShownToolTip().empty() || !host_.isVisible())
        return;
    if (!label_) {
        label_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        label_->setObjectName(QStringLiteral("KitToolTip"));
        label_->setFont(MakeFont(manager->GetFontInfo(-1)));
        label_->setStyleSheet(
            QStringLiteral("QLabel#KitToolTip { background: #ffffff; color: #333333; border: 1px "
                           "solid #767676; padding: 2px 4px; }"));
        label_->setWordWrap(false);
        label_->setTextFormat(Qt::PlainText);
    }
    label_->setText(QString::fromStdWString(under->GetShownToolTip()));
    label_->adjustSize();
    // Under the cursor, kept on the screen.
    QPoint at = global_ + QPoint(2, 20);
    if (QScreen* screen = QGuiApplication::screenAt(global_)) {
        QRect area = screen->availableGeometry();
        // QRect::right() is left + width - 1, hence the + 1: with an area from 0 to 1920, a label
        // 200 wide starts at 1720 at most.
        at.setX(std::min(at.x(), area.right() + 1 - label_->width()));
        if (at.y() + label_->height() > area.bottom() + 1)
            at.setY(global_.y() - label_->height() - 4);
        // Comes after the right-hand limit, so a label wider than the area keeps its beginning in
        // view.
        at.setX(std::max(at.x(), area.left()));
    }
    label_->move(at);
    label_->show();
    autoHide_.start(kShowMs);
}

void ToolTipWindow::Hide() {
    delay_.stop();
    autoHide_.stop();
    if (label_) label_->hide();
}

QLabel* ToolTipWindow::Label() const { return label_.data(); }

bool ToolTipWindow::IsShowing() const { return label_ && label_->isVisible(); }

}  // namespace kit::qt
