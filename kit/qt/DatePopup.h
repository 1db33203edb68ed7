#pragma once
// The drop-down calendar of a date field: a month view under the field; a click on a day
// picks it through the field once the click's handler has returned, closing it without a pick
// (Escape, a click elsewhere) leaves the date as it was.

#include <QDate>
#include <QWidget>

#include "kit/core/window/WindowLiveness.h"

class QCalendarWidget;

namespace kit {
class CDateTimeUI;
}

namespace kit::qt {

class KitWidget;

class DatePopup : public QWidget {
public:
    DatePopup(KitWidget& host, CDateTimeUI& field);
    void Popup();
    QCalendarWidget* Calendar() const { return calendar_; }

protected:
    void hideEvent(QHideEvent*) override;

private:
    bool FieldAlive() const;
    void Pick(QDate date);

    KitWidget& host_;
    CDateTimeUI* field_;
    WindowLiveness fieldAlive_;
    QCalendarWidget* calendar_;
};

}  // namespace kit::qt
