/*
 * Checks, steps and formats the hour and minute fields of a time slot, and turns slot texts,
 * weekday flags and dates into display and job strings. SlotTextOf builds an 11-character
 * "HH:MM~HH:MM" text that JobTimeOfSlot cuts at fixed positions, so the two must keep the same
 * layout.
 */
#include "broadcast/editor/SlotRules.h"

#include <climits>
#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace {

bool AllDigits(const std::wstring& text) {
    if (text.empty()) return false;
    for (wchar_t c : text)
        if (!std::iswdigit(c)) return false;
    return true;
}

std::wstring TwoDigits(int value) {
    wchar_t buf[16];
    std::swprintf(buf, 16, L"%02d", value);
    return buf;
}

// A typed field: digits only and within 0..max, else -1.
int FieldValue(const std::wstring& text, int max) {
    // The limit is on length, so "7" passes but "007" is refused. Digits alone cannot give a
    // negative number, which leaves -1 free as the error mark.
    if (!AllDigits(text) || text.size() > 2) return -1;
    const int value = LeadingInt(text);
    return value <= max ? value : -1;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

int LeadingInt(const std::wstring& text) {
    // Reads into a wider type and clamps, so a very long number gives INT_MAX instead of a
    // truncated value. Text without a leading number gives 0.
    const long long n = std::wcstoll(text.c_str(), nullptr, 10);
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

std::wstring StepFieldText(const std::wstring& text, int step, int max) {
    int value = LeadingInt(text);
    // Clamps before stepping, and a step at the bound is dropped rather than wrapped: with max 59,
    // "75" and step 1 give "59", while an empty text and step 1 give "01".
    value = value < 0 ? 0 : value > max ? max : value;
    if ((step > 0 && value < max) || (step < 0 && value > 0)) value += step;
    return TwoDigits(value);
}

std::wstring SlotTextOf(const std::wstring& startHours, const std::wstring& startMinutes,
                        const std::wstring& endHours, const std::wstring& endMinutes) {
    const int sh = FieldValue(startHours, 23), sm = FieldValue(startMinutes, 59);
    const int eh = FieldValue(endHours, 23), em = FieldValue(endMinutes, 59);
    if (sh < 0 || sm < 0 || eh < 0 || em < 0) return std::wstring();
    return TwoDigits(sh) + L":" + TwoDigits(sm) + L"~" + TwoDigits(eh) + L":" + TwoDigits(em);
}

std::string SlotSecondsText(const std::wstring& setting) {
    if (setting.empty()) return "15";
    // The sign is set aside for the digit check so that "-5" ends as "00", while "-" alone or
    // "abc" gives "15".
    const bool negative = setting[0] == L'-';
    if (!AllDigits(negative ? setting.substr(1) : setting)) return "15";
    const int value = LeadingInt(setting);
    if (value > 59) return "59";
    if (value <= 0) return "00";
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

bool JobTimeOfSlot(const std::wstring& slot, const std::string& seconds, JobTimeInfo& out) {
    if (slot.size() != 11) return false;
    const std::wstring start = slot.substr(0, 5), end = slot.substr(6);
    // The slot texts are ASCII: digits and ':'.
    const std::string s(start.begin(), start.end()), e(end.begin(), end.end());
    out.BootTime = s + ":00";
    // With equal start and end, the seconds alone set the length: "08:00~08:00" and "15" run from
    // 08:00:00 to 08:00:15.
    out.StopTime = e + ":" + (start == end ? seconds : std::string("00"));
    return true;
}

std::wstring PeriodText(const std::string& selectDay) {
    static const wchar_t* const kDays[] = {L"周一", L"周二", L"周三", L"周四",
                                           L"周五", L"周六", L"周日"};
    std::wstring days;
    for (std::size_t i = 0; i < 7 && i < selectDay.size(); ++i)
        if (selectDay[i] == '1') days += std::wstring(kDays[i]) + L"/";
    // Drops the last '/'. "1010000" gives "(周一/周三)", and no chosen day gives "()".
    if (!days.empty()) days.pop_back();
    return L"(" + days + L")";
}

CalendarDay BellEndDay(const CalendarDay& today) {
    CalendarDay next{today.year + 1, today.month, today.day};
    // 29 February 2024 becomes 28 February 2025, since the following year has no such day.
    if (next.month == 2 && next.day == 29 && !IsLeapYear(next.year)) next.day = 28;
    return next;
}

std::wstring BellEndDayText(const CalendarDay& day) {
    wchar_t buf[32];
    std::swprintf(buf, 32, L"%d-%02d-%d", day.year, day.month, day.day);
    return buf;
}

std::string DayText(const CalendarDay& day) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%4d-%02d-%02d", day.year, day.month, day.day);
    return buf;
}

bool IsCalendarDay(const CalendarDay& day) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be checked before it indexes kDays below.
    if (day.year < 1601 || day.year > 9999 || day.month < 1 || day.month > 12 || day.day < 1)
        return false;
    return day.day <= kDays[day.month - 1] + (day.month == 2 && IsLeapYear(day.year) ? 1 : 0);
}
