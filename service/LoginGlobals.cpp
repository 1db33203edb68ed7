/*
 * Gives the login and server globals their one definition: texts start empty, numbers at 0 and
 * flags false, until start-up code writes them.
 */
#include "service/LoginGlobals.h"

std::string g_strBasicAddr;
std::string g_strServerAddr;
std::string g_strToken;
std::string g_strRMLoginClusterUserID;
std::string g_strUserName;
std::string g_strSchoolID;
std::string g_strSchoolName;
std::string g_strPhotoPath;
int g_nUserType = 0;
int g_nUserClass = 0;
bool g_bFromPlatformShell = false;
bool g_bLoginDllReady = false;

std::string g_strUserIC;
std::string g_strIdentityName;
std::string g_strIdentityIconUrl;
bool g_bIdentityIsPreset = false;

ScheduleHourInfoList g_listScheduleHours;
