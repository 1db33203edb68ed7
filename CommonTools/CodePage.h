#pragma once
// Code-page conversions between the program's narrow text (GBK, code page 936), UTF-8 and
// wide strings. They use iconv with explicit charsets and never touch the process locale.
// UTF-8 <-> wide is platform/strings/Utf8Wide.h.

#include <string>

namespace CommonTools {

// What happens to a character the target cannot hold or an invalid input sequence.
enum class BadChar { Stop, Skip, Replace };

std::string GbkToUtf8(const std::string& gbk, BadChar bad = BadChar::Skip);
std::string Utf8ToGbk(const std::string& utf8, BadChar bad = BadChar::Skip);
std::wstring GbkToWide(const std::string& gbk, BadChar bad);
std::string WideToGbk(const std::wstring& wide, BadChar bad);

}  // namespace CommonTools
