#pragma once
// Splitting the URLs that HttpHelper accepts into the host and port it connects to.

#include <string>

namespace CommonTools {

// "http://" or "https://" (case-sensitive) then the host part up to the first "/"; a ":" in
// the host part separates the port (decimal, 1 to 65535), else the scheme's default port
// ("80" or "443") is used. False for any other scheme and for a port that is empty, not a
// number or out of range; host and port are then left alone.
bool SplitUrl(const std::string& url, std::string& host, std::string& port);

// True when the URL begins with "https://" and so is spoken over TLS.
bool IsHttpsUrl(const std::string& url);

// True when the URL holds a control character (C0, among them CR, LF, NUL and tab, or DEL):
// in the request line it would end the line or add header lines of its own.
bool HoldsControlCharacter(const std::string& url);

// The URL with every blank written as "%20": a bare blank would split the request line.
std::string EscapeBlanks(const std::string& url);

}  // namespace CommonTools
