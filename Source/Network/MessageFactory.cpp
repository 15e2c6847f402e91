// The message factory and the check of outside input in front of it.
#include "Network/MessageFactory.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Main/Messages.h"
#include "Main/Stream.h"
#include "Network/StreamPayload.h"

// Checks a message's type and size, and separately builds the message object from a stream. Both
// functions must cover the same types: one with a payload size but no case in CreateMessage would
// pass the check and then hit the assertion.
bool ValidateStreamMessage(uint32_t type, uint32_t payloadBytes, const char* source) {
    uint32_t expected = 0;
    if (!GetStreamPayloadSize(type, expected)) {
        Log("%s: message type %u has no stream form", source, type);
        return false;
    }
    // The match is exact: a payload one byte too long is refused just like one too short.
    if (payloadBytes != expected) {
        Log("%s: %s payload size %u, expected %u", source, GetMessageName(static_cast<MSG_TYPE>(type)).c_str(),
            payloadBytes, expected);
        return false;
    }
    return true;
}

// No byte count comes in, so nothing here checks the size; each constructor is handed the stream
// as it stands.
IMessage* CreateMessage(MSG_TYPE type, InStream& in) {
    switch (type) {
    case MSG_NEXT_LEVEL: return new NextLevelMsg(in);
    case MSG_SKIP_LEVEL: return new SkipLevelMsg(in);
    case MSG_MOVE_ORDER: return new MoveOrderMsg(in);
    case MSG_MOVE_IN_DIRECTION: return new MoveInDirectionMsg(in);
    case MSG_STOP_MOVING: return new StopMovingMsg(in);
    case MSG_SET_VELOCITY: return new SetVelocityMsg(in);
    case MSG_SET_DIRECTION: return new SetDirectionMsg(in);
    case MSG_USE_ATTACK: return new UseAttackMsg(in);
    case MSG_STOP_ATTACK: return new StopAttackMsg(in);
    case MSG_CHANGE_ATTACK_DIRECTION: return new ChangeAttackDirectionMsg(in);
    case MSG_USE_MANA: return new UseManaMsg(in);
    case MSG_PERFORM_ACTION: return new PerformActionMsg(in);
    case MSG_CANCEL_ACTION: return new CancelActionMsg(in);
    default: break;
    }
    // The name table is only indexed inside its range, so even a misused call cannot read
    // past it before the assertion.
    if (type < kMessageTypeCount)
        Log("Message %s not handled", GetMessageName(type).c_str());
    else
        Log("Message %u not handled", static_cast<uint32_t>(type));
    // A string literal is never null, so its negation is false and the assertion fails whenever
    // this line is reached, carrying the text in its expression.
    QASSERT(!"Message Type not handled for creation");
    return nullptr;
}
