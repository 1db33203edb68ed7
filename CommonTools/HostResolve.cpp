#include "CommonTools/HostResolve.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace CommonTools {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "25" and 0-5; "2", 0-4 and a digit; three digits led by 0 or 1; one digit; two digits not
// led by 0.
bool IsOctet(const std::string& part) {
    for (char c : part)
        if (!IsDigit(c)) return false;
    switch (part.size()) {
    case 1: return true;
    case 2: return part[0] != '0';
    case 3:
        return part[0] == '0' || part[0] == '1' ||
               (part[0] == '2' && (part[1] < '5' || (part[1] == '5' && part[2] <= '5')));
    default: return false;
    }
}

}  // namespace

bool IsIPv4(const std::string& text) {
    size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        size_t dot = text.find('.', start);
        if ((part < 3) != (dot != std::string::npos)) return false;
        if (!IsOctet(
                text.substr(start, dot == std::string::npos ? std::string::npos : dot - start)))
            return false;
        start = dot + 1;
    }
    return true;
}

std::string ResolveHostName(const std::string& host) {
    if (host.empty()) return std::string();
    int probe = socket(AF_INET, SOCK_STREAM, 0);  // is there an IPv4 stack at all
    if (probe < 0) return std::string();
    close(probe);

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return std::string();
    const addrinfo* last = found;
    while (last->ai_next) last = last->ai_next;
    char text[INET_ADDRSTRLEN] = {};
    const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(last->ai_addr);
    bool ok = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
    freeaddrinfo(found);
    return ok ? std::string(text) : std::string();
}

bool ResolveUrlHost(std::string& url) {
    // The certificate of an https server is checked against the name in its address: an
    // address in its place would fail that check, so such a URL keeps its name.
    if (url.compare(0, 8, "https://") == 0) return true;
    const std::string scheme = "http://";
    std::string prefix = url.compare(0, scheme.size(), scheme) == 0 ? scheme : std::string();
    std::string rest = url.substr(prefix.size());
    // The host ends at the port or, for an address without a port, at its path.
    size_t end = rest.find_first_of(":/");
    std::string host = rest.substr(0, end);
    std::string suffix = end == std::string::npos ? std::string() : rest.substr(end);
    if (IsIPv4(host)) return true;
    std::string address = ResolveHostName(host);
    if (address.empty()) return false;
    url = prefix + address + suffix;
    return true;
}

}  // namespace CommonTools
