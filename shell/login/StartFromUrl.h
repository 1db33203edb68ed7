#pragma once
// The windowless logins of a start through "pelimor://" or "tevrin://": a payload of
// "$"-fields (token or "&"name, platform host, optional identity code).

#include <string>

// On false, `why` (when given) holds what the user is told: a malformed link, a server that
// cannot be reached, a refused login.
bool StartFromPlatformUrl(const std::wstring& payload, std::wstring* why = nullptr);
bool StartFromShellUrl(const std::wstring& payload, std::wstring* why = nullptr);

// The texts of `why`.
extern const wchar_t* const kStartLinkMalformed;
extern const wchar_t* const kStartServerUnreachable;
extern const wchar_t* const kStartNoBroadcastServer;
extern const wchar_t* const kStartComponentFailed;
extern const wchar_t* const kStartLoginRefused;
extern const wchar_t* const kStartSettingsFailed;

// The password of the platform-generated "admin_" accounts: BasicSet.ini [Setting]
// AdminPassword, stored protected for the current user (a plain value is taken once and
// rewritten protected); empty when not configured or not readable.
std::wstring ReadAdminPassword();
