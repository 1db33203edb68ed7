#pragma once
// The day the job requests ask for: the local date as "%d-%02d-%02d" (2026-03-05).

#include <ctime>
#include <string>

std::string LocalDayText(std::time_t when);
std::string TodayText();
