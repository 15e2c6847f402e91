// The host's own IPv4 address, from which the client forms its default discovery broadcast
// address (the same address with the last byte 255).
#pragma once

#include <cstdint>

namespace Platform {

// The first IPv4 address of an interface that is up and not loopback, in host byte order.
// False when the host has none.
[[nodiscard]] bool FirstLocalIPv4(uint32_t& ip);

} // namespace Platform
