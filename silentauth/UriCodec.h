#pragma once
// Query values of the login handler, percent-encoded over UTF-8 exactly as a browser's
// encodeURIComponent / decodeURIComponent do. Nothing is ever evaluated as script.

#include <string>

namespace silentauth {

// Letters, digits and - _ . ! ~ * ' ( ) stay; every other UTF-8 byte becomes "%XX".
std::string EncodeParam(const std::wstring& text);
// false for a malformed escape or bytes that are not valid UTF-8; out is then empty.
bool DecodeParam(const std::string& text, std::wstring& out);

}  // namespace silentauth
