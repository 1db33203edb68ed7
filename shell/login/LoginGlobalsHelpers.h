#pragma once
// Filling the login globals after a login, and the identity check that decides whether the
// logged-in user may use the program at all.

#include <string>

#include "shell/login/LoginUserInfo.h"

// UserClass, UserID, UserName, SchoolID, Token and PhotoPath into the globals.
void AdoptLoginUser(const LoginUserInfo& info);

// Validates one of the user's identities for the module "K47001" (the one named by
// g_strUserIC when a link brought a code) and fills the identity globals from it. A platform
// without the identity service admits the user. On false, `why` (when given) names the
// platform's failure when it gave no answer; it stays empty when the user has no right.
bool JudgeAuthorization(std::wstring* why = nullptr);
