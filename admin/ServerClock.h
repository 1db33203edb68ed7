#pragma once
// The broadcast server's clock on the settings page: read once from the server's time text,
// then counted on by a one-second timer.

#include <string>

struct ServerClock {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// "YYYY-MM-DD HH:MM:SS" (19 characters; anything after them, such as fractions, is ignored).
// False, with `clock` untouched, for a shorter text or a field that is not a valid number.
bool ParseServerClock(const std::string& text, ServerClock& clock);
// One second later, carried into minutes, hours, days, months and years (leap years counted).
void TickServerClock(ServerClock& clock);
// "2024年03月05日 09:07:02".
std::wstring FormatServerClock(const ServerClock& clock);
int DaysInMonth(int year, int month);
