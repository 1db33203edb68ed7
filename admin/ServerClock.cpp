/*
 * Parses the server's time text into fields, advances them by a second at a time and formats them
 * for display. Ticking relies on the ranges ParseServerClock has checked, and both take the end of
 * a month from DaysInMonth.
 */
#include "admin/ServerClock.h"

#include <cwchar>

namespace {

// The digits of text[at, at + width); -1 when one of them is not a digit.
int Field(const std::string& text, size_t at, size_t width) {
    int value = 0;
    for (size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Keeps a bad month from indexing outside the table.
    if (month < 1 || month > 12) return 31;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool ParseServerClock(const std::string& text, ServerClock& clock) {
    if (text.size() < 19) return false;
    ServerClock c;
    // Only the digits are checked, not the separators between them; the length test above keeps
    // Field inside the text.
    c.year = Field(text, 0, 4);
    c.month = Field(text, 5, 2);
    c.day = Field(text, 8, 2);
    c.hour = Field(text, 11, 2);
    c.minute = Field(text, 14, 2);
    c.second = Field(text, 17, 2);
    // A -1 from Field falls below every lower bound here.
    if (c.year < 1 || c.month < 1 || c.month > 12 || c.day < 1 ||
        c.day > DaysInMonth(c.year, c.month) || c.hour < 0 || c.hour > 23 || c.minute < 0 ||
        c.minute > 59 || c.second < 0 || c.second > 59)
        return false;
    clock = c;
    return true;
}

void TickServerClock(ServerClock& c) {
    if (++c.second < 60) return;
    c.second = 0;
    if (++c.minute < 60) return;
    c.minute = 0;
    if (++c.hour < 24) return;
    c.hour = 0;
    // After 2024-02-28 the day becomes 29 and the carry stops; the next midnight makes it 30, past
    // the 29 days, and moves on to March 1.
    if (++c.day <= DaysInMonth(c.year, c.month)) return;
    c.day = 1;
    if (++c.month <= 12) return;
    c.month = 1;
    ++c.year;
}

std::wstring FormatServerClock(const ServerClock& c) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%d年%02d月%02d日 %02d:%02d:%02d", c.year, c.month, c.day, c.hour,
                  c.minute, c.second);
    return text;
}
