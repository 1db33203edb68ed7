/*
 * Formats a time as a local calendar day; tm counts years from 1900 and months from 0, hence the
 * additions.
 */
#include "broadcast/DayText.h"

#include <cstdio>

std::string LocalDayText(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

std::string TodayText() { return LocalDayText(std::time(nullptr)); }
