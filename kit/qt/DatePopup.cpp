/*
 * Opens a calendar under a date field and hands the chosen day back to it. The caller constructs
 * the pop-up and then calls Popup. Pick closes it first and sets the date only after the current
 * event, while hideEvent tells the field that the list is gone, whichever way it closed.
 */
#include "kit/qt/DatePopup.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

#include "kit/core/controls/CDateTimeUI.h"
#include "kit/core/window/CPaintManagerUI.h"
#include "kit/qt/AfterEvent.h"
#include "kit/qt/KitWidget.h"

namespace kit::qt {

DatePopup::DatePopup(KitWidget& host, CDateTimeUI& field)
    : QWidget(&host, Qt::Popup | Qt::FramelessWindowHint),
      host_(host),
      field_(&field),
      fieldAlive_(field.Liveness()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("KitDatePopup"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    calendar_ = new QCalendarWidget(this);
    calendar_->setGridVisible(true);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setFirstDayOfWeek(Qt::Monday);
    // No typed-date box: Qt frees its validator only when the box ends by itself, so a pop-up
    // closed while it showed (a click elsewhere) left that memory behind. Days are picked here.
    calendar_->setDateEditEnabled(false);
    calendar_->setMinimumDate(QDate(1601, 1, 1));
    calendar_->setMaximumDate(QDate(9999, 12, 31));
    const KitDateTime& t = field.GetTime();
    QDate current(t.year, t.month, t.day);
    // A field without a real date, such as month 0, leaves the calendar on its own default day.
    if (current.isValid()) calendar_->setSelectedDate(current);
    layout->addWidget(calendar_);
    setStyleSheet(QStringLiteral(
        "DatePopup, QWidget#KitDatePopup { background: white; border: 1px solid #9a9a9a; }"));
    // clicked covers the mouse; activated adds the Enter key.
    QObject::connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate d) { Pick(d); });
    QObject::connect(calendar_, &QCalendarWidget::activated, this, [this](QDate d) { Pick(d); });
}

// The liveness test stands first because IsEnabled reads the field itself. A field disabled while
// the calendar is open no longer takes a day.
bool DatePopup::FieldAlive() const {
    CPaintManagerUI* manager = host_.Manager();
    return fieldAlive_ && manager && manager->GetFocus() == field_ && field_->IsEnabled();
}

void DatePopup::Pick(QDate date) {
    if (!FieldAlive()) {
        close();
        return;
    }
    CDateTimeUI* field = field_;
    WindowLiveness alive = fieldAlive_;
    close();  // Qt deletes the pop-up later; nothing of it is used below
    // The field may be destroyed before this runs, so the copied liveness is asked again.
    RunAfterEvent(host_, [field, alive, date] {
        if (alive) field->PickDate(date.year(), date.month(), date.day());
    });
}

void DatePopup::Popup() {
    RECT rc = field_->GetPos();
    // At least as wide as the field, wider when the calendar needs it.
    QSize size = sizeHint().expandedTo(QSize(rc.right - rc.left, 0));
    QPoint at = host_.mapToGlobal(QPoint(rc.left, rc.bottom));
    setGeometry(at.x(), at.y(), size.width(), size.height());
    show();
    // Lets the arrow keys move through the days at once.
    calendar_->setFocus();
}

void DatePopup::hideEvent(QHideEvent*) {
    if (FieldAlive()) field_->CloseDropDown();
}

}  // namespace kit::qt
