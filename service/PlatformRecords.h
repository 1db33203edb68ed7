#pragma once
// Records filled by the user platform's replies. Narrow texts are GBK.

#include <list>
#include <map>
#include <string>

// One identity of the logged-in user.
struct IdentityInfo {
    std::string IdentityCode;
    std::string IdentityName;
    std::string IconUrl;
    bool IsPreset = false;
};
using IdentityInfoList = std::list<IdentityInfo>;

// One class hour of the school's timetable. The timetable reply carries no bell ends;
// StartStopTime and EndStopTime are filled only by the default class hours.
struct ScheduleHourInfo {
    int ClassHourID = 0;
    std::string ClassHourName;
    std::string StartTime;
    std::string StartStopTime;
    std::string EndTime;
    std::string EndStopTime;
};
using ScheduleHourInfoList = std::list<ScheduleHourInfo>;

// One administrator or teacher of the platform. Id and name are as the platform wrote them,
// characters GBK cannot hold too: the name is shown, the id goes back to the broadcast server.
struct PlatformUserInfo {
    std::wstring UserID;
    std::wstring UserName;
    int UserClass = 0;
    int Kind = 0;  // 1 administrators, 2 teachers
};

// Keys ordered as UTF-16 code units compare (wchar_t is UTF-32 here, which orders characters
// beyond U+FFFF differently).
struct Utf16Less {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};
using PlatformUserMap = std::map<std::wstring, PlatformUserInfo, Utf16Less>;
