#pragma once
// The form under which a password travels to the login handler: the MD5 digest of its GBK
// bytes as 32 hex digits, read backwards, in lower case.

#include <string>

namespace silentauth {

// Empty for a password that is empty or only blanks; blanks around others are hashed too.
std::wstring PasswordHash(const std::wstring& password);

}  // namespace silentauth
