// The host's addresses through getifaddrs: the interface list, not the host name, whose
// lookup often yields only a loopback address on Linux.
#include "Platform/HostAddress.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace Platform {

bool FirstLocalIPv4(uint32_t& ip) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        ip = ntohl(address->sin_addr.s_addr);
        found = true;
    }
    freeifaddrs(list);
    return found;
}

} // namespace Platform
