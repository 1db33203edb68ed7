/*
 * Turns the name a user or link gives for the platform into the one stored form, and that form
 * back into an origin or a shown name, by text work alone.
 */
#include "service/PlatformAddress.h"

#include "platform/strings/CaseFold.h"
#include "service/ServerAddress.h"

namespace {

const char kHttp[] = "http://";
const char kHttps[] = "https://";

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           platform::SameAsciiCaseBlind(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::string PlatformAddressFor(const std::string& named) {
    std::string scheme = kHttp, host = named;
    if (StartsWithNoCase(host, kHttps)) {
        scheme = kHttps;
        // sizeof counts the closing NUL, hence the minus 1.
        host.erase(0, sizeof kHttps - 1);
    } else if (StartsWithNoCase(host, kHttp)) {
        host.erase(0, sizeof kHttp - 1);
    }
    while (!host.empty() && host.back() == '/') host.pop_back();
    if (!IsWellFormedHost(host)) return std::string();
    return scheme + host + "/";
}

std::string PlatformOrigin(const std::string& address) {
    std::string origin = address;
    while (!origin.empty() && origin.back() == '/') origin.pop_back();
    return origin;
}

std::string PlatformShownName(const std::string& address) {
    const std::string origin = PlatformOrigin(address);
    // Case matters here; addresses made by PlatformAddressFor have a lower-case scheme.
    if (origin.compare(0, sizeof kHttp - 1, kHttp) == 0) return origin.substr(sizeof kHttp - 1);
    return origin;
}
