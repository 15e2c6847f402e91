// Frame writers and the validating frame reader. Every length is checked against the bytes
// present before it is used; nothing here asserts on outside input.
#include "Network/Protocol.h"

#include "Base/Assert.h"
#include "Network/StreamPayload.h"

#include <cstdio>
#include <cstring>

namespace {

// Output is cut at 159 characters, because snprintf bounds the write and ends it with a zero.
// Arguments pass through C varargs, so give it numbers or C strings, never a std::string.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    char text[160];
    std::snprintf(text, sizeof(text), format, args...);
    return text;
}

// The fixed size of a frame type from the given side, 0 for an engine frame (sized by its
// size word), -1 for a type that side never sends.
int64_t FixedFrameSize(FrameSource source, uint32_t type) {
    if (type == NWMSG_ENGINE_MSG)
        return 0;
    if (source == FrameSource::FromClient) {
        switch (type) {
        case NWMSG_CREATE_GAME:
        case NWMSG_CLIENT_LOADED:
        // A restart has two sizes: from a client it is the bare type word, 4 bytes, while the
        // server's carries a seed and takes 8. The source must therefore be known before the size
        // can be.
        case NWMSG_RESTART:
            return kTypeWordBytes;
        case NWMSG_JOIN_GAME:
            return kJoinGameBytes;
        // NWMSG_SEARCH_SERVER ends here as well: neither side's list holds it, so this reader
        // refuses it from both.
        default:
            return -1;
        }
    }
    switch (type) {
    case NWMSG_SERVER_FOUND:
    case NWMSG_SKIP:
        return kTypeWordBytes;
    case NWMSG_PLAYER_DROPPED:
        return kPlayerDroppedBytes;
    case NWMSG_START_GAME:
        return kStartGameBytes;
    case NWMSG_TICK:
        return kTickBytes;
    case NWMSG_RESTART:
        return kServerRestartBytes;
    default:
        return -1;
    }
}

// Checks as early as the bytes allow: the size word at 8 bytes, the message type at 12, and only
// then the wait for the rest. A bad header is thus refused without waiting for a payload that may
// not come.
FrameStatus PeekEngineFrame(const uint8_t* data, size_t count, FrameInfo& info, std::string& reason) {
    if (count < kEngineHeaderBytes)
        return FrameStatus::NeedMore;
    const uint32_t n = LoadU32LE(data + 4);
    // The range check comes before the sum below, which therefore cannot wrap: n of 4..24 gives
    // frames of 12..32 bytes.
    if (n < kMinEngineSize || n > kMaxEngineSize) {
        reason = Format("engine frame size word %u outside %u..%u", n, kMinEngineSize, kMaxEngineSize);
        return FrameStatus::Invalid;
    }
    info.sizeBytes = kEngineHeaderBytes + n;
    // Since n is at least 4, the next word surely belongs to this frame and can be waited for.
    if (count < kEngineHeaderBytes + 4)
        return FrameStatus::NeedMore;
    const uint32_t msgType = LoadU32LE(data + 8);
    const int32_t payload = StreamPayloadSize(msgType);
    if (payload < 0) {
        reason = Format("engine frame message type %u has no stream form", msgType);
        return FrameStatus::Invalid;
    }
    // The size must match exactly, not just fit: a 20-byte payload needs n = 24, and 23 or 25
    // would put the next frame's start in the wrong place. The cast is sound because negative
    // sizes have already returned.
    if (n != 4u + static_cast<uint32_t>(payload)) {
        reason = Format("engine frame size word %u does not fit message type %u", n, msgType);
        return FrameStatus::Invalid;
    }
    return count < info.sizeBytes ? FrameStatus::NeedMore : FrameStatus::Complete;
}

// Server frames that carry an index: the receiver uses it to pick a player.
bool ServerFrameFieldsValid(const uint8_t* data, uint32_t type, std::string& reason) {
    if (type == NWMSG_START_GAME) {
        // The index follows the type, seed and level words. Read as signed, 0xFFFFFFFF becomes -1
        // and fails the lower bound. The level is not checked here; the client tests it by opening
        // the level file.
        const int32_t index = static_cast<int32_t>(LoadU32LE(data + 12));
        if (index < 0 || index >= kPlayersPerGame) {
            reason = Format("start frame player index %d outside 0..3", index);
            return false;
        }
    }
    if (type == NWMSG_PLAYER_DROPPED) {
        const int32_t index = static_cast<int32_t>(LoadU32LE(data + 4));
        // Unlike in a start frame, -1 passes, so a receiver must deal with it before using the
        // value as an array index.
        if (index < -1 || index >= kPlayersPerGame) {
            reason = Format("dropped frame player index %d outside -1..3", index);
            return false;
        }
    }
    return true;
}

} // namespace

// Folds the success flag and the size into one signed value. Failure is negative so that 0 can
// still mean a message without payload.
int32_t StreamPayloadSize(uint32_t msgType) {
    uint32_t bytes = 0;
    return GetStreamPayloadSize(msgType, bytes) ? static_cast<int32_t>(bytes) : -1;
}

// ---------------------------------------------------------------- writers

void WriteSearchServer(OutStream& out) {
    out.WriteU32(NWMSG_SEARCH_SERVER);
}

void WriteCreateGame(OutStream& out) {
    out.WriteU32(NWMSG_CREATE_GAME);
}

// The reader takes a join frame as exactly 36 bytes, so the name has to fill its whole 32-byte
// field however short it is.
void WriteJoinGame(OutStream& out, const std::string& name) {
    out.WriteU32(NWMSG_JOIN_GAME);
    out.WriteName(name);
}

void WriteClientLoaded(OutStream& out) {
    out.WriteU32(NWMSG_CLIENT_LOADED);
}

void WritePlayerDropped(OutStream& out, int32_t playerIndex) {
    out.WriteU32(NWMSG_PLAYER_DROPPED);
    out.WriteI32(playerIndex);
}

void WriteServerFound(OutStream& out) {
    out.WriteU32(NWMSG_SERVER_FOUND);
}

// The write order must match the offsets in ReadStartGame. The array reference makes the compiler
// refuse any number of names but four, which keeps the frame at 16 + 4 * 32 = 144 bytes.
void WriteStartGame(OutStream& out, uint32_t seed, int32_t level, int32_t playerIndex,
                    const std::string (&names)[kPlayersPerGame]) {
    out.WriteU32(NWMSG_START_GAME);
    out.WriteU32(seed);
    out.WriteI32(level);
    out.WriteI32(playerIndex);
    for (const std::string& name : names)
        out.WriteName(name);
}

void WriteTick(OutStream& out) {
    out.WriteU32(NWMSG_TICK);
    // The client steps on a tick without reading this value, but kTickBytes counts it, so leaving
    // it out would shift every later frame boundary.
    out.WriteF32(kTickSeconds);
}

void WriteRestartRequest(OutStream& out) {
    out.WriteU32(NWMSG_RESTART);
}

void WriteServerRestart(OutStream& out, uint32_t seed) {
    out.WriteU32(NWMSG_RESTART);
    out.WriteU32(seed);
}

// The returned offset lets EndEngineFrame find the size word even when other frames precede this
// one in the stream.
uint32_t BeginEngineFrame(OutStream& out, uint32_t msgType) {
    const uint32_t offset = out.m_index;
    out.WriteU32(NWMSG_ENGINE_MSG);
    // Zero holds the place until the payload length is known. Without the size word the frame no
    // longer has the layout PeekEngineFrame reads.
    if (!out.m_noSize)
        out.WriteU32(0);
    out.WriteU32(msgType);
    return offset;
}

void EndEngineFrame(OutStream& out, uint32_t frameOffset) {
    // With no size word, offset 4 holds the message type, which the patch would overwrite.
    // m_noSize must keep the same value from BeginEngineFrame to here.
    if (out.m_noSize)
        return;
    QASSERT(out.m_index >= frameOffset + kEngineHeaderBytes);
    // For a frame at offset 0 with a 20-byte payload, m_index is 32 and the stored size is 32 - 0
    // - 8 = 24. The assertion above guards this unsigned subtraction against wrapping.
    out.PatchU32(frameOffset + 4, out.m_index - frameOffset - kEngineHeaderBytes);
}

// ---------------------------------------------------------------- reader

FrameStatus PeekFrame(FrameSource source, const uint8_t* data, size_t count, FrameInfo& info,
                      std::string& reason) {
    // Clears what an earlier call left, so a return with too few bytes shows type 0 and size 0.
    info = FrameInfo();
    if (count < kTypeWordBytes)
        return FrameStatus::NeedMore;
    info.type = LoadU32LE(data);
    const int64_t fixed = FixedFrameSize(source, info.type);
    if (fixed < 0) {
        reason = source == FrameSource::FromClient ? Format("frame type %u is not a client frame", info.type)
                                                   : Format("frame type %u is not a server frame", info.type);
        return FrameStatus::Invalid;
    }
    if (fixed == 0)
        return PeekEngineFrame(data, count, info, reason);
    info.sizeBytes = static_cast<uint32_t>(fixed);
    if (count < info.sizeBytes)
        return FrameStatus::NeedMore;
    // Runs only once the whole frame is present, since the field checks read at fixed offsets
    // without looking at count.
    if (source == FrameSource::FromServer && !ServerFrameFieldsValid(data, info.type, reason))
        return FrameStatus::Invalid;
    return FrameStatus::Complete;
}

void FrameAssembler::Feed(const uint8_t* data, size_t count) {
    if (m_failed || count == 0)
        return;
    // Drop what earlier frames consumed, so the buffer holds at most one partial frame plus
    // the newest receive.
    if (m_readOffset > 0) {
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_readOffset));
        m_readOffset = 0;
    }
    m_bytes.insert(m_bytes.end(), data, data + count);
}

FrameStatus FrameAssembler::Next(Frame& frame) {
    if (m_failed)
        return FrameStatus::Invalid;
    FrameInfo info;
    const FrameStatus status =
        PeekFrame(m_source, m_bytes.data() + m_readOffset, PendingBytes(), info, m_reason);
    // Dropping the bytes makes PendingBytes return 0, while m_reason stays for FailureReason.
    // Later calls to Feed and Next stop at m_failed.
    if (status == FrameStatus::Invalid) {
        m_failed = true;
        m_bytes.clear();
        m_readOffset = 0;
        return status;
    }
    // m_readOffset has not moved, so the next call examines the same partial frame again from its
    // type word.
    if (status == FrameStatus::NeedMore)
        return status;
    frame.type = info.type;
    frame.sizeBytes = info.sizeBytes;
    // Points into m_bytes instead of copying, so replacing the assembler, as Network::CloseSocket
    // does, ends its validity too.
    frame.bytes = m_bytes.data() + m_readOffset;
    // Only the offset moves, so several frames from one receive come out in turn: an 8-byte tick
    // and then a 12-byte engine frame take it from 0 to 8 to 20.
    m_readOffset += info.sizeBytes;
    return status;
}

// ---------------------------------------------------------------- frame fields

std::string ReadNameField(const uint8_t* field) {
    size_t n = 0;
    // The bound is tested before the byte is read. A field without a zero byte yields all 32
    // characters, one more than the writer's cut allows.
    while (n < kStreamNameSize && field[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

std::string JoinGameName(const Frame& frame) {
    QASSERT(frame.type == NWMSG_JOIN_GAME && frame.sizeBytes == kJoinGameBytes);
    return ReadNameField(frame.bytes + 4);
}

int32_t PlayerDroppedIndex(const Frame& frame) {
    QASSERT(frame.type == NWMSG_PLAYER_DROPPED && frame.sizeBytes == kPlayerDroppedBytes);
    return static_cast<int32_t>(LoadU32LE(frame.bytes + 4));
}

uint32_t ServerRestartSeed(const Frame& frame) {
    QASSERT(frame.type == NWMSG_RESTART && frame.sizeBytes == kServerRestartBytes);
    return LoadU32LE(frame.bytes + 4);
}

// The type sits just behind the 8-byte header. PeekEngineFrame demands n of at least 4, so an
// accepted frame always has these 12 bytes.
uint32_t EngineMessageType(const Frame& frame) {
    QASSERT(frame.type == NWMSG_ENGINE_MSG && frame.sizeBytes >= kEngineHeaderBytes + 4);
    return LoadU32LE(frame.bytes + 8);
}

StartGameInfo ReadStartGame(const Frame& frame) {
    QASSERT(frame.type == NWMSG_START_GAME && frame.sizeBytes == kStartGameBytes);
    StartGameInfo info;
    info.seed = LoadU32LE(frame.bytes + 4);
    info.level = static_cast<int32_t>(LoadU32LE(frame.bytes + 8));
    info.playerIndex = static_cast<int32_t>(LoadU32LE(frame.bytes + 12));
    // The name fields start at 16, 48, 80 and 112, and the last one ends at 144, the frame's size.
    for (int i = 0; i < kPlayersPerGame; ++i)
        info.names[i] = ReadNameField(frame.bytes + 16 + i * kStreamNameSize);
    return info;
}
