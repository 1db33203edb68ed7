#pragma once
// The drop-down calendar of a date field: a month view under the field; a click on a day
// picks it through the field, closing it without a pick (Escape, a click elsewhere) leaves the
// date as it was.

#include <QWidget>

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

    KitWidget& host_;
    CDateTimeUI* field_;
    QCalendarWidget* calendar_;
};

}  // namespace kit::qt
