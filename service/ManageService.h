#pragma once
// Management settings ("api/manage/") and the rights of the broadcast administrators.
// `base` is the server's base address (a copy of g_strServerAddr).

#include <string>
#include <vector>

#include "service/ManageRecords.h"

// The administrator's id as it goes out and as the server keys him: UserIdUtf8, else UserId
// converted.
std::string UserIdUtf8Of(const UserRightInfo& user);

std::string BuildUpdateWeatherAddrBody(const std::string& addr);
std::string BuildGetUsersBody();
std::string BuildUserIdBody(const std::string& userId);
std::string BuildSaveUserAuthBody(const UserRightInfo& user);

// "data" as a text; empty on any failure.
std::string ParseStreamMediaServerAddr(const std::string& reply);
std::string ParseServerTime(const std::string& reply);
std::string ParseGetWeatherAddr(const std::string& reply);
// "data" as an integer; 0 on any failure.
int ParseGetFullScreen(const std::string& reply);
// Fills the record and returns its Config; 0 with the record unchanged on failure.
int ParseGetOnScreen(const std::string& reply, OnScreenInfo& info);
// Append to the vector; false when unreadable or without a "data" array.
bool ParseGetUsers(const std::string& reply, std::vector<UserRightInfo>& users);
bool ParseGetUserAuth(const std::string& reply, std::vector<UserAuthDeviceInfo>& devices);

std::string GetStreamMediaServerAddr(const std::string& base);
// The same reads, telling a failed request or an unreadable reply (false, `out` untouched)
// from a setting that is empty or off.
bool ReadStreamMediaServerAddr(const std::string& base, std::string& out);
bool ReadServerTime(const std::string& base, std::string& out);
bool ReadWeatherAddr(const std::string& base, std::string& out);
bool ReadFullScreen(const std::string& base, bool& on);
bool ReadOnScreen(const std::string& base, OnScreenInfo& info);
std::string GetServerTime(const std::string& base);
std::string GetWeatherAddr(const std::string& base);
bool UpdateWeatherAddr(const std::string& base, const std::string& addr);
int GetFullScreen(const std::string& base);
bool UpdateFullScreen(const std::string& base, int id, const std::string& userId);
int GetOnScreen(const std::string& base, OnScreenInfo& info);
bool UpdateOnScreen(const std::string& base, int config, const std::string& start,
                    const std::string& end, const std::string& userId);
// The vector is emptied first.
bool GetUsers(const std::string& base, std::vector<UserRightInfo>& users);
// Rows are appended to what the vector holds.
bool GetUserAuth(const std::string& base, const std::string& userId,
                 std::vector<UserAuthDeviceInfo>& devices);
// Mode 1 adds the rights, any other mode updates them.
bool SaveUserAuth(const std::string& base, UserRightInfo user, int mode);
// `userId` in UTF-8, as the server sent it (UserIdUtf8Of).
bool DeleteUserAuth(const std::string& base, const std::string& userId);
