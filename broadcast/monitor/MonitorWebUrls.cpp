/*
 * Builds the two page addresses from the server's base address and tests by its beginning whether
 * an address is one for a browser.
 */
#include "broadcast/monitor/MonitorWebUrls.h"

#include <cctype>

#include "CommonTools/UrlText.h"
#include "service/WebAddresses.h"

namespace {
bool StartsWithNoCase(const std::string& text, const char* prefix) {
    // Only the text is lowered, so the prefix must be given in lower case. A text shorter than the
    // prefix does not match.
    for (std::size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}
}  // namespace

std::string DataCountUrl(const std::string& serverAddr) {
    return CommonTools::JoinUrl(serverAddr, "Monitor/Index");
}

std::string SwitchControlUrl(const std::string& serverAddr, const std::string& userId,
                             const std::string& token) {
    return ServerPageUrl(serverAddr, "editor/electric.html",
                         {{"userId", userId}, {"qb_tk", token}});
}

bool IsWebPageUrl(const std::string& url) {
    const bool http = StartsWithNoCase(url, "http://"), https = StartsWithNoCase(url, "https://");
    const std::size_t host = http ? 7 : https ? 8 : 0;
    return host && url.size() > host;
}
