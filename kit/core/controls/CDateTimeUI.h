#pragma once
// A date (and time) field. The backend's picker hands the user's choice to
// SetTimeByUser, which raises "datetimechange"; SetTime from code raises nothing.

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

private:
    void UpdateText();
    KitDateTime m_time;
    bool m_bShowTime = false;
};

}  // namespace kit
