#pragma once
// The texts of the editor's page 1: time slots ("08:00~08:45"), the inline editor's fields,
// the seconds that end a one-minute slot, the weekday summary and the class-bell last day.

#include <string>

#include "service/BroadcastRecords.h"

// The leading decimal integer of `text` (an optional sign, then digits; 0 when none),
// clamped to the int range.
int LeadingInt(const std::wstring& text);

// A field of the inline editor after one step: the value (clamped into 0..max first) moves
// by `step` only while it stays within 0..max; written with two digits.
std::wstring StepFieldText(const std::wstring& text, int step, int max);

// "HH:MM~HH:MM" from the four fields, or empty when a field is not a number in range
// (hours 0-23, minutes 0-59).
std::wstring SlotTextOf(const std::wstring& startHours, const std::wstring& startMinutes,
                        const std::wstring& endHours, const std::wstring& endMinutes);

// The seconds ending a slot whose start and end are one minute: two digits. Empty: "15";
// a number above 59: "59"; zero or below: "00"; anything that is not a number: "15".
std::string SlotSecondsText(const std::wstring& setting);

// A slot row's text as the job time it sends; false for a text that is not 11 characters.
bool JobTimeOfSlot(const std::wstring& slot, const std::string& seconds, JobTimeInfo& out);

// "(周一/周三)" for the '1's among the first seven characters of a weekday pattern.
std::wstring PeriodText(const std::string& selectDay);

// Lines of the slot area for `items` items (three to a line).
inline int SlotAreaLines(int items) { return (items + 2) / 3; }

struct CalendarDay {
    int year = 0;
    int month = 0;
    int day = 0;
};

// A year after `today`; 29 February becomes 28 February.
CalendarDay BellEndDay(const CalendarDay& today);
// "2025-03-5": month in two digits, the day as it is.
std::wstring BellEndDayText(const CalendarDay& day);
// "%4d-%02d-%02d".
std::string DayText(const CalendarDay& day);
// A day of the calendar the date fields offer (years 1601 to 9999): a field left empty
// (0-00-00) or a record's "2026-02-30" is none.
bool IsCalendarDay(const CalendarDay& day);
