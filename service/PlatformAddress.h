#pragma once
// The user platform's address as the program keeps it (g_strBasicAddr, the registry's
// BasicAddr): "http://" or "https://", the host (and port) and a closing "/". A user or a
// link names the platform by its host and port alone, spoken over http, or led by its
// scheme; an https platform keeps its host name, which its certificate is checked against.

#include <string>

// The address for a named platform: a well-formed host (service/ServerAddress.h), led by
// nothing, "http://" or "https://" (the scheme in either letter case) and followed by any
// number of "/"; empty for anything else.
std::string PlatformAddressFor(const std::string& named);
// The address without its closing "/" ("https://name:port"): what the sub-system query is
// given for an https platform.
std::string PlatformOrigin(const std::string& address);
// The platform in the user's words: the host and port for http, led by "https://" for https.
std::string PlatformShownName(const std::string& address);
