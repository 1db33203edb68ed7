#pragma once
// Moving text between std::string (GBK), std::wstring and CStringW.

#include <string>

#include "platform/strings/CStringW.h"

namespace CommonTools {

// Wide to GBK; stops at the first character GBK cannot hold.
std::string WStringToString(const std::wstring& wide);
// GBK to wide; stops at the first invalid byte sequence.
std::wstring StringToWString(const std::string& gbk);
// Wide to GBK; a character GBK cannot hold becomes "?".
std::string CStringToString(CStringW wide);
// GBK to wide; an invalid byte sequence becomes U+FFFD.
CStringW StringToCString(std::string gbk);
CStringW IntToCString(int value);

}  // namespace CommonTools
