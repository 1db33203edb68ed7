#pragma once
// Why a platform address leads nowhere, in words a user can act on: a malformed address, a
// platform that gave no answer (and why), one that names no broadcast server, or one that
// names a broadcast server address that cannot be used.

#include <string>

#include "service/RequestOutcome.h"

enum class PlatformAddressProblem { None, Malformed, NoAnswer, NoBroadcastServer, BadBroadcastServer };

// A host name or IPv4 address with an optional port of 1 to 65535; no scheme, no path, no
// blank or control character.
bool IsWellFormedPlatformHost(const std::string& host);

struct PlatformLookUp {
    PlatformAddressProblem problem = PlatformAddressProblem::NoAnswer;
    RequestOutcome failure;  // with NoAnswer
    std::string serverAddr;  // with None
};
// Asks the platform at `host` for the broadcast server (network; a worker's call).
PlatformLookUp LookUpBroadcastServer(const std::string& host);

// For the address dialog's tip ("该地址…").
std::wstring DescribePlatformAddressProblem(const PlatformLookUp& lookUp);
