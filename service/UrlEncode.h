#pragma once
// Query values that a request function inserts into a URL.

#include <string>

// A GBK text as a percent-encoded UTF-8 query value: every byte but the unreserved
// characters (letters, digits, "-", ".", "_", "~") as "%XX".
std::string UrlEncodeValue(const std::string& gbk);
