#pragma once
// What may stand as a server's address: the user platform's host (from a link, the address
// dialog or the registry) and a base address the platform names for a sub-system (the
// broadcast server), which every request path is appended to. Anything else (a path, a
// query, an escape, a blank or control character) is refused before it is used or stored.

#include <string>

// A host name (labels of letters, digits, "-" and "_", or characters beyond ASCII, joined by
// single dots) or an IPv4 address, with an optional port of 1 to 65535.
bool IsWellFormedHost(const std::string& hostAndPort);

// "http://" or "https://", a well-formed host, then "/" and an optional path of letters,
// digits and - . _ ~ segments (no "." or ".." segment), each closed by "/".
bool IsWellFormedBaseAddress(const std::string& address);
