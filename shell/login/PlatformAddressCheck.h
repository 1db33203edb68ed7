#pragma once
// Why a platform address leads nowhere, in words a user can act on: a malformed address, a
// platform that gave no answer (and why), one that names no broadcast server, or one that
// names a broadcast server address that cannot be used.

#include <string>

#include "service/RequestOutcome.h"

enum class PlatformAddressProblem { None, Malformed, NoAnswer, NoBroadcastServer, BadBroadcastServer };

struct PlatformLookUp {
    PlatformAddressProblem problem = PlatformAddressProblem::NoAnswer;
    RequestOutcome failure;  // with NoAnswer
    std::string serverAddr;  // with None
};
// Asks the platform at `address` (service/PlatformAddress.h: "http://" or "https://", host,
// "/") for the broadcast server (network; a worker's call).
PlatformLookUp LookUpBroadcastServer(const std::string& address);

// For the address dialog's tip ("该地址…").
std::wstring DescribePlatformAddressProblem(const PlatformLookUp& lookUp);

// What the login component's last request on this thread met (it names no cause itself):
// failure None when that request was answered with 200.
RequestOutcome LoginComponentFailure();
