#pragma once
// Who is logged in and where the servers are. Written by the shell during start-up, before
// the main frame exists; read by the service client and the pages afterwards, so no lock.
// Narrow strings hold GBK.

#include <string>

#include "service/PlatformRecords.h"

extern std::string g_strBasicAddr;   // "http://" or "https://" + host (and port) + "/"
extern std::string g_strServerAddr;  // broadcast server base, ends with "/"
extern std::string g_strToken;
extern std::string g_strRMLoginClusterUserID;
extern std::string g_strUserName;
extern std::string g_strSchoolID;
extern std::string g_strSchoolName;
extern std::string g_strPhotoPath;
extern int g_nUserType;
extern int g_nUserClass;  // 1 and 2 school administrators, 2 the super administrator
extern bool g_bFromPlatformShell;
extern bool g_bLoginDllReady;

extern std::string g_strUserIC;
extern std::string g_strIdentityName;
extern std::string g_strIdentityIconUrl;
extern bool g_bIdentityIsPreset;

// The school's class hours: filled by GetScheduleHours or by the default class hours.
extern ScheduleHourInfoList g_listScheduleHours;
