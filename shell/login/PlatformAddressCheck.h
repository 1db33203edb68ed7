#pragma once
// Why a platform address leads nowhere, in words a user can act on: a malformed address, a
// platform that cannot be reached, or one that names no broadcast server.

#include <string>

enum class PlatformAddressProblem { None, Malformed, Unreachable, NoBroadcastServer };

// A host name or IPv4 address with an optional port of 1 to 65535; no scheme, no path, no
// blank or control character.
bool IsWellFormedPlatformHost(const std::string& host);

// Asks the platform at `host` for the broadcast server (network; a worker's call). With
// None, `serverAddr` holds its address.
PlatformAddressProblem LookUpBroadcastServer(const std::string& host, std::string& serverAddr);

// Whether anything answers HTTP at `host` at all (network).
bool PlatformAnswers(const std::string& host);

std::wstring DescribePlatformAddressProblem(PlatformAddressProblem problem);
