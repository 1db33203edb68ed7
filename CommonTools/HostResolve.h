#pragma once
// Dotted IPv4 addresses and the resolution of host names to them.

#include <string>

namespace CommonTools {

// Four decimal parts of 0 to 255 joined by "."; a three-digit part may have leading zeros.
bool IsIPv4(const std::string& text);
// The last IPv4 address the system resolver gives for host; empty when there is none.
std::string ResolveHostName(const std::string& host);
// Replaces the host name of a base address ("http://name:port/path") by its IPv4 address.
// True when the host is an IPv4 address already (url unchanged) or was replaced; false, with
// url unchanged, when the name does not resolve. An "https://" URL is left as it is (true): its
// host name is what the server's certificate is checked against.
bool ResolveUrlHost(std::string& url);

}  // namespace CommonTools
