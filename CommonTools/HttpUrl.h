#pragma once
// Splitting the URLs that HttpHelper accepts into the host and port it connects to.

#include <string>

namespace CommonTools {

// "http://" or "https://" (case-sensitive) then the host part up to the first "/"; a ":" in
// the host part separates the port, else the scheme's default port ("80" or "443") is used.
// False for any other scheme; host and port are then left alone.
bool SplitUrl(const std::string& url, std::string& host, std::string& port);

// True when the URL begins with "https://" and so is spoken over TLS.
bool IsHttpsUrl(const std::string& url);

}  // namespace CommonTools
