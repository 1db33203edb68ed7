#include "CommonTools/HttpUrl.h"

namespace CommonTools {
namespace {

const char kHttp[] = "http://";
const char kHttps[] = "https://";

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The decimal port in 1..65535 (leading zeros allowed), or 0.
unsigned PortNumber(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    unsigned value = 0;
    for (char c : text) {
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > 65535) return 0;
    }
    return value;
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
        return true;
    }
    // The resolver would take "99999" modulo 65536 and connect to some other port.
    const unsigned number = PortNumber(hostPart.substr(colon + 1));
    if (number == 0) return false;
    host = hostPart.substr(0, colon);
    port = std::to_string(number);
    return true;
}

bool HoldsControlCharacter(const std::string& url) {
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

std::string EscapeBlanks(const std::string& url) {
    std::string out;
    out.reserve(url.size());
    for (char c : url) {
        if (c == ' ')
            out += "%20";
        else
            out += c;
    }
    return out;
}

}  // namespace CommonTools
