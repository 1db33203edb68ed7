/*
 * Decides by a plain character scan, with no lookup, whether a text can stand as a host or a base
 * address. A base address is cut at the first slash after its scheme; the host check takes the
 * part before it, cuts that at the first colon and hands the pieces to the name and port checks.
 * The functions share no state.
 */
#include "service/ServerAddress.h"

namespace {

bool IsAsciiAlnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsWellFormedName(const std::string& name) {
    if (name.empty() || name.size() > 253) return false;
    std::size_t label = 0;
    // Runs one step past the end so that the last label is closed by the same test as a dot:
    // "ab.c" closes labels at i = 2 and i = 4.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '.') {
            if (label == 0) return false;  // "", "..", a leading or trailing dot
            // label is above 0 here, so i is at least 1 and name[i - 1] is the label's last
            // character.
            if (name[i - 1] == '-') return false;
            label = 0;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!(IsAsciiAlnum(c) || c == '-' || c == '_' || c >= 0x80)) return false;
        if (label == 0 && c == '-') return false;
        ++label;
    }
    return true;
}

bool IsWellFormedPort(const std::string& port) {
    // Five digits keep value at 99999 or less, so the sum below cannot overflow.
    if (port.empty() || port.size() > 5) return false;
    long value = 0;
    for (unsigned char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

}  // namespace

bool IsWellFormedHost(const std::string& hostAndPort) {
    const std::size_t colon = hostAndPort.find(':');
    if (!IsWellFormedName(hostAndPort.substr(0, colon))) return false;
    return colon == std::string::npos || IsWellFormedPort(hostAndPort.substr(colon + 1));
}

bool IsWellFormedBaseAddress(const std::string& address) {
    std::size_t at = 0;
    if (address.compare(0, 7, "http://") == 0)
        at = 7;
    else if (address.compare(0, 8, "https://") == 0)
        at = 8;
    else
        return false;
    const std::size_t slash = address.find('/', at);
    if (slash == std::string::npos || !IsWellFormedHost(address.substr(at, slash - at)))
        return false;
    std::size_t segment = slash + 1;
    for (std::size_t i = segment; i < address.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        if (c == '/') {
            const std::string step = address.substr(segment, i - segment);
            if (step.empty() || step == "." || step == "..") return false;
            segment = i + 1;
            continue;
        }
        if (!(IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~')) return false;
    }
    return segment == address.size();  // the last segment is closed by "/"
}
