#pragma once
// The machine identity the login handler knows a machine by: the MAC address text of its
// first adapter with a real address, and its local IPv4 address.

#include <string>
#include <vector>

#include "platform/net/NetIdentity.h"

namespace silentauth {

// "XX-XX-XX-XX-XX-XX" of the first adapter whose text is neither empty nor all zeros; when
// none qualifies, the text of the last adapter looked at; empty without adapters or when an
// address is longer than 8 bytes.
std::wstring PickMacAddress(const std::vector<platform::AdapterAddress>& adapters);

std::wstring GetMacAddress();  // of this machine
std::wstring GetLocalIp();     // dotted IPv4, or empty

}  // namespace silentauth
