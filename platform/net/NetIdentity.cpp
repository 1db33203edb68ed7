/*
 * Answers both questions from a getifaddrs snapshot, a linked list that is walked once, copied
 * from and freed before the return. The two functions share no state, and a failed snapshot gives
 * the same empty result as finding nothing.
 */
#include "platform/net/NetIdentity.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <netpacket/packet.h>

namespace platform {

std::vector<AdapterAddress> ListAdapterAddresses() {
    std::vector<AdapterAddress> adapters;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return adapters;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        // An interface has one entry per address, so the family picks out its link-level one;
        // ifa_addr can be null and is tested first.
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_PACKET) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
        AdapterAddress adapter;
        adapter.name = it->ifa_name ? it->ifa_name : "";
        size_t length = link->sll_halen;
        // Keeps the copy inside the 8-byte sll_addr: a length of 6 is copied whole, 20 would be
        // cut to 8.
        if (length > sizeof link->sll_addr) length = sizeof link->sll_addr;
        adapter.hardware.assign(link->sll_addr, link->sll_addr + length);
        adapters.push_back(std::move(adapter));
    }
    freeifaddrs(list);
    return adapters;
}

std::string GetLocalIpv4() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::string();
    std::string loopback;
    std::string found;
    for (ifaddrs* it = list; it && found.empty(); it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
        if (!(it->ifa_flags & IFF_UP)) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
        if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
        if (it->ifa_flags & IFF_LOOPBACK) {
            // Only a fallback: the walk goes on, since a later adapter may still fill `found` and
            // end it.
            if (loopback.empty()) loopback = text;
        } else {
            found = text;
        }
    }
    freeifaddrs(list);
    return found.empty() ? loopback : found;
}

}  // namespace platform
