#pragma once
// The one conversion between UTF-8 and wide text (UTF-32 in wchar_t). No locale, no iconv.
// Decoding never drops input silently: each maximal ill-formed part (a stray continuation byte,
// a cut or overlong sequence, an encoded surrogate, anything above U+10FFFF) becomes one
// U+FFFD and decoding goes on at the next byte that can start a character. Encoding turns a
// surrogate or a value above U+10FFFF into U+FFFD. NUL travels through both ways.

#include <string>

namespace platform {

std::wstring Utf8ToWide(const std::string& utf8);
std::string WideToUtf8(const std::wstring& wide);

}  // namespace platform
