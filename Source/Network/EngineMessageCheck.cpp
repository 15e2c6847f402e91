// Engine message checks: the factory's type and size check, then the float fields, which
// would otherwise carry a NaN or an infinity from one peer into every client's simulation.
#include "Network/EngineMessageCheck.h"

#include "Base/Log.h"
#include "Main/MessageTypes.h"
#include "Main/Stream.h"
#include "Network/MessageFactory.h"

#include <cmath>
#include <cstring>

namespace {

// Payload offsets of the float fields of each stream form (the entity id comes first).
struct FloatFields {
    uint32_t count;
    uint32_t offsets[2];
};

FloatFields FloatFieldsOf(uint32_t type) {
    switch (type) {
    case MSG_MOVE_ORDER:              // entity, x, y, use-path
    case MSG_MOVE_IN_DIRECTION:       // entity, x, y
    case MSG_SET_VELOCITY:
    case MSG_SET_DIRECTION:
    case MSG_USE_ATTACK:              // entity, dir x, dir y, slot, target
    case MSG_CHANGE_ATTACK_DIRECTION:
        return {2, {4, 8}};
    case MSG_USE_MANA:                // entity, amount
        return {1, {4, 0}};
    default:
        return {0, {0, 0}};
    }
}

} // namespace

bool CheckEngineMessage(const uint8_t* msg, uint32_t sizeBytes, const char* source) {
    if (sizeBytes < 4) {
        Log("%s: engine message size %u is shorter than its type field", source, sizeBytes);
        return false;
    }
    const uint32_t type = LoadU32LE(msg);
    if (!ValidateStreamMessage(type, sizeBytes - 4, source))
        return false;
    const uint8_t* payload = msg + 4;
    const FloatFields fields = FloatFieldsOf(type);
    for (uint32_t i = 0; i < fields.count; ++i) {
        const uint32_t bits = LoadU32LE(payload + fields.offsets[i]);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        if (!std::isfinite(value)) {
            Log("%s: message type %u float field at payload offset %u is not finite (bits 0x%08X)", source, type,
                fields.offsets[i], bits);
            return false;
        }
    }
    return true;
}
