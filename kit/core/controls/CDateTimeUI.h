#pragma once
// A date (and time) field. A click on an enabled field drops its calendar down (the
// backend shows it while IsDropped); the day picked there goes to PickDate, which keeps the
// time of day and raises "datetimechange". SetTime from code raises nothing.

#include "kit/core/controls/CLabelUI.h"

namespace kit {

struct KitDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class CDateTimeUI : public CLabelUI {
public:
    CDateTimeUI();  // today, local time
    std::wstring GetClass() const override { return L"DateTime"; }
    const KitDateTime& GetTime() const { return m_time; }
    void SetTime(const KitDateTime& time);
    void SetTimeByUser(const KitDateTime& time);
    bool IsShowTime() const { return m_bShowTime; }
    bool SetAttribute(const std::wstring& name, const std::wstring& value) override;

    bool IsDropped() const { return m_bDropped; }
    bool Activate() override;  // drops the calendar down
    void CloseDropDown() { m_bDropped = false; }
    // The calendar's choice: a valid day closes it and notifies; any other is ignored.
    bool PickDate(int year, int month, int day);
    void DoEvent(TEventUI& event) override;
    void SetEnabled(bool enabled = true) override;

private:
    void UpdateText();
    bool m_bDropped = false;
    bool m_bPressed = false;
    KitDateTime m_time;
    bool m_bShowTime = false;
};

}  // namespace kit
