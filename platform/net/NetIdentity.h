#pragma once
// What the machine tells about itself on the network: the hardware addresses of its
// adapters, in the system's order, and its local IPv4 address.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct AdapterAddress {
    std::string name;               // interface name, e.g. "eth0"
    std::vector<uint8_t> hardware;  // as many bytes as the adapter reports (empty: none)
};

// Every adapter that reports a link-level address, loopback included (its address is all
// zeros), in the order the system lists them.
std::vector<AdapterAddress> ListAdapterAddresses();

// The first IPv4 address of an adapter that is up and not loopback, in dotted form;
// "127.0.0.1" when only loopback is up; empty when there is none at all.
std::string GetLocalIpv4();

}  // namespace platform
