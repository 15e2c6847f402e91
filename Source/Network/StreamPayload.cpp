// The payload sizes of the thirteen stream-capable message types: what a reader of network
// frames or replay entries checks before handing the bytes to the message factory.
#include "Network/StreamPayload.h"

#include "Main/MessageTypes.h"

static_assert(sizeof(float) == 4, "stream floats are IEEE 754 single precision");

bool GetStreamPayloadSize(uint32_t type, uint32_t& payloadBytes) {
    switch (type) {
    case MSG_NEXT_LEVEL:
    case MSG_SKIP_LEVEL:
        payloadBytes = 0;
        return true;
    case MSG_MOVE_ORDER:
        payloadBytes = 13;
        return true;
    case MSG_MOVE_IN_DIRECTION:
    case MSG_SET_VELOCITY:
    case MSG_SET_DIRECTION:
        payloadBytes = 12;
        return true;
    case MSG_STOP_MOVING:
    case MSG_PERFORM_ACTION:
    case MSG_CANCEL_ACTION:
        payloadBytes = 4;
        return true;
    case MSG_USE_ATTACK:
    case MSG_CHANGE_ATTACK_DIRECTION:
        payloadBytes = 20;
        return true;
    case MSG_STOP_ATTACK:
    case MSG_USE_MANA:
        payloadBytes = 8;
        return true;
    default:
        return false;
    }
}
