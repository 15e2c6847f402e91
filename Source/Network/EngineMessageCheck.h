// The check of one engine message read from outside input (a server frame or a replay
// entry) before the message factory sees it: type, exact size and finite float fields.
#pragma once

#include <cstdint>

// msg points at the message bytes: the u32 message type, then its payload; sizeBytes counts
// them all. Logs a line naming the source, the field and the value and returns false for a
// type without stream form, a size that differs from the type's payload, or a float field
// that is not finite. Reads nothing beyond sizeBytes.
[[nodiscard]] bool CheckEngineMessage(const uint8_t* msg, uint32_t sizeBytes, const char* source);
