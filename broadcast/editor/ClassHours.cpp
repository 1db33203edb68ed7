/*
 * Turns a fixed table of eight class hours into the service's record type, and can put that list
 * in place of the global one.
 */
#include "broadcast/editor/ClassHours.h"

#include "CommonTools/StringConvert.h"
#include "service/LoginGlobals.h"

ScheduleHourInfoList DefaultClassHours() {
    struct Row {
        int id;
        const wchar_t* name;
        const char *start, *startBellEnd, *end, *endBellEnd;
    };
    // Each row gives a start bell and an end bell with the time each stops: hour 1 rings 08:00 to
    // 08:01 and again 08:45 to 08:46.
    static const Row kRows[] = {
        {1, L"一", "08:00", "08:01", "08:45", "08:46"},
        {2, L"二", "08:55", "08:56", "09:40", "09:41"},
        {3, L"三", "10:00", "10:01", "10:45", "10:46"},
        {4, L"四", "10:55", "10:56", "11:40", "11:41"},
        {5, L"五", "14:00", "14:01", "14:45", "14:46"},
        {6, L"六", "14:55", "14:56", "15:40", "15:41"},
        {7, L"七", "16:00", "16:01", "16:45", "16:46"},
        {8, L"八", "16:55", "16:56", "17:40", "17:41"},
    };
    ScheduleHourInfoList hours;
    for (const Row& r : kRows) {
        ScheduleHourInfo h;
        h.ClassHourID = r.id;
        // The record keeps narrow strings, so the wide name is converted while the times are
        // copied as they are.
        h.ClassHourName = CommonTools::WStringToString(r.name);
        h.StartTime = r.start;
        h.StartStopTime = r.startBellEnd;
        h.EndTime = r.end;
        h.EndStopTime = r.endBellEnd;
        hours.push_back(std::move(h));
    }
    return hours;
}

void UseDefaultClassHours() { g_listScheduleHours = DefaultClassHours(); }
