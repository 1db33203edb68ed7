#pragma once
// UTF-8 <-> wide text for the kit (skin files are UTF-8; the kit works in wide text).
// Invalid UTF-8 becomes U+FFFD, never a cut character.

#include <string>

namespace kit {

std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

}  // namespace kit
