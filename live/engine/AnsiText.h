#pragma once
// Text between libobs (UTF-8) and the program's narrow strings (GBK).

#include <string>

// UTF-8 to GBK; characters GBK cannot hold are dropped.
std::string Utf8ToAnsi(const std::string& utf8);

// GBK to UTF-8 in place; an invalid byte sequence becomes U+FFFD.
void AnsiToUtf8(std::string& text);
