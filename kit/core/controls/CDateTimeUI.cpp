/*
 * Keeps a date and time in m_time and shows it as the label's text, which UpdateText formats again
 * whenever the value or the showtime setting changes. A press and release inside the field lead to
 * Activate, which marks the calendar as dropped. PickDate checks the chosen day, clears that mark
 * and goes through SetTimeByUser, so the new text is in place before the notification goes out.
 */
#include "kit/core/controls/CDateTimeUI.h"

#include <cstdio>
#include <ctime>

#include "kit/core/NotifyTypes.h"
#include "kit/core/skin/AttributeParser.h"

namespace kit {

CDateTimeUI::CDateTimeUI() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_time = KitDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour,        local.tm_min,     local.tm_sec};
    UpdateText();
}

void CDateTimeUI::UpdateText() {
    wchar_t buffer[64];
    if (m_bShowTime)
        std::swprintf(buffer, 64, L"%04d-%02d-%02d %02d:%02d:%02d", m_time.year, m_time.month,
                      m_time.day, m_time.hour, m_time.minute, m_time.second);
    else
        std::swprintf(buffer, 64, L"%04d-%02d-%02d", m_time.year, m_time.month, m_time.day);
    CLabelUI::SetText(buffer);
}

void CDateTimeUI::SetTime(const KitDateTime& time) {
    m_time = time;
    UpdateText();
}

void CDateTimeUI::SetTimeByUser(const KitDateTime& time) {
    SetTime(time);
    Notify(kNotifyDateTimeChange);
}

bool CDateTimeUI::Activate() {
    if (!CControlUI::Activate()) return false;
    m_bDropped = true;
    Invalidate();
    return true;
}

bool CDateTimeUI::PickDate(int year, int month, int day) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1601 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    // Century years are leap years only when 400 divides them: 2000-02-29 passes, while 1900-02-29
    // exceeds 28 and is refused with the calendar still open.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return false;
    m_bDropped = false;
    KitDateTime time = m_time;
    time.year = year, time.month = month, time.day = day;
    SetTimeByUser(time);
    return true;
}

void CDateTimeUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
        // The press only arms the field; the release must also fall inside it to activate, so
        // dragging off cancels the click.
        m_bPressed = IsEnabledInTree() && PtInRect(m_rcItem, event.ptMouse);
        return;
    case UIEVENT_BUTTONUP:
        if (m_bPressed && PtInRect(m_rcItem, event.ptMouse)) Activate();
        m_bPressed = false;
        return;
    case UIEVENT_CAPTURELOST: m_bPressed = false; return;
    // Unlike the cases above, this one goes on to the base class after disarming the press.
    case UIEVENT_KILLFOCUS: m_bPressed = false; break;
    default: break;
    }
    CLabelUI::DoEvent(event);
}

void CDateTimeUI::SetEnabled(bool enabled) {
    // A disabled field must not keep an open calendar or a half-finished click.
    if (!enabled) m_bDropped = false, m_bPressed = false;
    CLabelUI::SetEnabled(enabled);
}

bool CDateTimeUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name != L"showtime") return CLabelUI::SetAttribute(name, value);
    bool flag = false;
    if (!ParseBool(value, flag)) {
        ReportBadValue(name, value);
        return true;
    }
    m_bShowTime = flag;
    UpdateText();
    RememberAttribute(name, value);
    return true;
}

}  // namespace kit
