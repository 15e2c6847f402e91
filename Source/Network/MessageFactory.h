// Rebuilding stream-capable messages from a network frame or a replay entry. Readers of
// outside input call ValidateStreamMessage first, so a bad type or size is rejected with a
// log line instead of reaching CreateMessage's assertions.
#pragma once

#include "Main/MessageTypes.h"
#include "Network/StreamPayload.h"

#include <cstdint>

class IMessage;
class InStream;

// Checks a type read from outside input and the payload bytes that follow it. Logs a line
// naming the source, the field and the value and returns false when the type has no stream
// form or the byte count differs from its payload size. Never asserts.
[[nodiscard]] bool ValidateStreamMessage(uint32_t type, uint32_t payloadBytes, const char* source);

// A new message of the type read from the stream positioned just after the type field; the
// stream then stands just after the payload. The caller delivers and deletes it. A type
// without stream form logs "Message %s not handled" and asserts: validate outside input first.
IMessage* CreateMessage(MSG_TYPE type, InStream& in);
