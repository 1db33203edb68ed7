#pragma once
// The windowless logins of a start through "pelimor://" or "tevrin://": a payload of
// "$"-fields (token or "&"name, platform host, optional identity code).

#include <string>

bool StartFromPlatformUrl(const std::wstring& payload);
bool StartFromShellUrl(const std::wstring& payload);

// The password of the platform-generated "admin_" accounts: BasicSet.ini [Setting]
// AdminPassword; empty when not configured.
std::wstring ReadAdminPassword();
