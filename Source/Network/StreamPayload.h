// The exact payload size of each stream-capable message type. Shared by the client and the
// server, whose relay refuses engine frames of any other type or size.
#pragma once

#include <cstdint>

// True when the type has a stream form; payloadBytes then holds its exact payload size
// (the bytes after the type field).
[[nodiscard]] bool GetStreamPayloadSize(uint32_t type, uint32_t& payloadBytes);
