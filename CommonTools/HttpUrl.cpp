#include "CommonTools/HttpUrl.h"

namespace CommonTools {
namespace {

const char kHttp[] = "http://";
const char kHttps[] = "https://";

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

bool IsHttpsUrl(const std::string& url) { return StartsWith(url, kHttps); }

bool SplitUrl(const std::string& url, std::string& host, std::string& port) {
    std::string rest;
    std::string defaultPort;
    if (StartsWith(url, kHttp)) {
        rest = url.substr(sizeof kHttp - 1);
        defaultPort = "80";
    } else if (StartsWith(url, kHttps)) {
        rest = url.substr(sizeof kHttps - 1);
        defaultPort = "443";
    } else {
        return false;
    }
    // Only the host part counts: a colon in the path or query (a time such as 12:30) is no port.
    const std::string hostPart = rest.substr(0, rest.find('/'));
    const size_t colon = hostPart.find(':');
    if (colon == std::string::npos) {
        host = hostPart;
        port = defaultPort;
    } else {
        host = hostPart.substr(0, colon);
        port = hostPart.substr(colon + 1);
    }
    return true;
}

}  // namespace CommonTools
