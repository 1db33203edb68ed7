#pragma once
// Data "protected for the current user": AES-256-GCM under a random key that only this user
// can read ($XDG_CONFIG_HOME/pelimor/protect.key, mode 0600, made on first use). A protected
// value is text: the prefix "{P1}" (never the start of Base64) and the Base64 of nonce,
// cipher text and tag.

#include <string>

namespace platform {

extern const char* const kProtectedPrefix;

bool IsProtectedValue(const std::string& text);

// false when the key cannot be made or read; out is then empty.
bool ProtectForCurrentUser(const std::string& plain, std::string& out);
// false for a value without the prefix, a damaged value or another user's key.
bool UnprotectForCurrentUser(const std::string& value, std::string& plain);

}  // namespace platform
