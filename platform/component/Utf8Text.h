#pragma once
// UTF-8 <-> wide for paths and log lines inside platform (no locale, no iconv state).
// Bytes that are not UTF-8 become U+FFFD.

#include <string>

namespace platform {

std::string WideToUtf8Text(const std::wstring& text);
std::wstring Utf8TextToWide(const std::string& text);

}  // namespace platform
