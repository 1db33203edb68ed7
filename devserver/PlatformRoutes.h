#pragma once
// The user platform's routes of the emulator: sub-system addresses, the token check of the
// program's JSON dialect, product information, identities and their validation, class
// hours, administrators and teachers. State comes from the seed's "platform" member.

#include <string>

#include "devserver/Router.h"

namespace devserver {

void RegisterPlatformRoutes(Router& router);

// The platform's users and tokens, shared with the login dialects.
struct PlatformUser {
    std::string userId, userName, password, token, schoolId, schoolName, photoPath;
    int userType = 0;
    int userClass = 0;
};
bool FindPlatformUser(const std::string& userId, PlatformUser& out);
bool FindPlatformUserByToken(const std::string& token, PlatformUser& out);
// A fresh token for the user, valid until revoked; empty for an unknown user.
std::string IssuePlatformToken(const std::string& userId);
void RevokePlatformToken(const std::string& token);

}  // namespace devserver
