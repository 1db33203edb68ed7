#pragma once
// Requests to the school's user platform that the program makes itself. URLs are built from
// g_strBasicAddr (or a host given by the caller); nothing here logs or shows anything.

#include <string>

#include "service/PlatformRecords.h"

// Sub-system server information: the texts of the 3rd and 4th child element of the reply's
// root. False when the reply is not usable; item3/item4 then stay as they were.
bool ParseGetSubSystemServerInfo(const std::string& reply, std::string& item3, std::string& item4);
// GET "http://" + host + ".../WS_G_GetSubSystemServerInfo?sysID=" + code + "&subjectID=";
// a host led by "http://" or "https://" (an origin, service/PlatformAddress.h) keeps its
// scheme.
// True when the reply was read; the out-texts are untouched when the request or the parse
// fails.
bool GetSubSystemServerInfo(std::string& item3, std::string& item4, const std::string& code,
                            const std::string& host);
// The same, telling a failed request or unreadable reply from an answer that lists nothing.
enum class SubSystemAnswer { Read, Empty, Failed };
SubSystemAnswer ReadSubSystemServerInfo(std::string& item3, std::string& item4,
                                        const std::string& code, const std::string& host);
// The broadcast server's base address for a platform host and port; empty on any failure
// and for an address that is not a well-formed base (service/ServerAddress.h).
std::string GetSubSystemAddress(const std::string& host);

// Token check of the program's JSON dialect: 0 and the flag, -1 unreadable, -2 not usable.
int ParseCheckUserToken(const std::string& reply, bool& valid);
// 1 valid, 0 not valid, -1 the request or the reply failed.
int CheckUserToken(const std::string& token);

// The product access token: BasicSet.ini [Setting] "ProductAccessToken", empty when it is not
// set (the program carries no token of its own).
std::string ProductAccessToken();
// 0 (rootUrl set when the reply has one), -1 unreadable, -2 no "Data".
int ParseGetSchoolLogoUrl(const std::string& reply, std::string& rootUrl);
// The school logo's URL, or empty. Without a product access token nothing is asked and an
// error record says which setting is missing.
std::string GetSchoolLogoUrl();

// 0 list filled, 1 the platform answered with its not-found page (it has no identity
// service; the page comes with an error status, and is read all the same), -1 failure: no
// reply, another error reply, or one that is no list.
int ParseGetIdentityTypes(const std::string& reply, IdentityInfoList& list);
int GetIdentityTypes(IdentityInfoList& list);

// The styled flat body {IdentityCode, ModuleID, UserID = g_strRMLoginClusterUserID}.
std::string BuildValidateIdentityBody(const std::string& identityCode, const std::string& moduleId);
// 0 and the flag (false unless "Data" says so), -1 failure.
int ParseValidateIdentity(const std::string& reply, bool& valid);
bool ValidateIdentity(const std::string& identityCode, const std::string& moduleId);

// 0 filled, -2 reply not usable.
int ParseGetScheduleHours(const std::string& reply, ScheduleHourInfoList& list);
// Fills g_listScheduleHours: 0 filled, -2 reply not usable, -1 request failed.
int GetScheduleHours();

// kind 1 administrators, 2 teachers. The map is not cleared: entries of both kinds collect,
// a later entry with the same UserID replaces the earlier one. 0 filled, -2 not usable.
int ParseGetPlatformUsers(const std::string& reply, PlatformUserMap& users, int kind);
// 0 filled, -2 reply not usable, -1 request failed or another kind.
int GetPlatformUsers(PlatformUserMap& users, int kind);
