// The wire protocol between the game client and the dedicated server: frame types, frame
// writers into an OutStream and the one frame reader, which reassembles frames split across
// receives and rejects every frame that cannot be valid. Shared by both programs.
#pragma once

#include "Main/Stream.h"

#include <cstdint>
#include <string>
#include <vector>

enum NWMSG_TYPE : uint32_t {
    NWMSG_SEARCH_SERVER = 1,
    NWMSG_CREATE_GAME = 2,
    NWMSG_JOIN_GAME = 3,
    NWMSG_CLIENT_LOADED = 4,
    NWMSG_PLAYER_DROPPED = 6,
    NWMSG_SERVER_FOUND = 7,
    NWMSG_START_GAME = 8,
    NWMSG_SKIP = 9,  // carries no meaning; the client consumes its type word only
    NWMSG_TICK = 10,
    NWMSG_ENGINE_MSG = 11,
    NWMSG_RESTART = 12,
};

constexpr uint16_t kDefaultNetworkPort = 8009;  // UDP discovery and TCP game connection
constexpr int kPlayersPerGame = 4;
constexpr float kTickSeconds = 0.016666668f;    // one fixed step, bits 0x3C888889

// Frame sizes in bytes, type word included.
constexpr uint32_t kTypeWordBytes = 4;
constexpr uint32_t kJoinGameBytes = 4 + kStreamNameSize;
constexpr uint32_t kPlayerDroppedBytes = 8;
constexpr uint32_t kStartGameBytes = 16 + kPlayersPerGame * kStreamNameSize;
constexpr uint32_t kTickBytes = 8;
constexpr uint32_t kServerRestartBytes = 8;
constexpr uint32_t kEngineHeaderBytes = 8;     // type word and size word
constexpr uint32_t kMaxEnginePayloadBytes = 20;  // the largest stream payload (attack messages)
// The size word n counts the message type and its payload.
constexpr uint32_t kMinEngineSize = 4;
constexpr uint32_t kMaxEngineSize = 4 + kMaxEnginePayloadBytes;
constexpr uint32_t kMaxFrameBytes = kStartGameBytes;
static_assert(kStartGameBytes == 144, "start frame layout");
static_assert(kJoinGameBytes == 36, "join frame layout");

// The payload size of a message type that has a stream form, or -1 for any other type.
int32_t StreamPayloadSize(uint32_t msgType);

// ---------------------------------------------------------------- writers
// Each appends one frame at the stream's m_index.
void WriteSearchServer(OutStream& out);
void WriteCreateGame(OutStream& out);
void WriteJoinGame(OutStream& out, const std::string& name);  // cut to 31 characters
void WriteClientLoaded(OutStream& out);
void WritePlayerDropped(OutStream& out, int32_t playerIndex);
void WriteServerFound(OutStream& out);
void WriteStartGame(OutStream& out, uint32_t seed, int32_t level, int32_t playerIndex,
                    const std::string (&names)[kPlayersPerGame]);
void WriteTick(OutStream& out);
void WriteRestartRequest(OutStream& out);
void WriteServerRestart(OutStream& out, uint32_t seed);
// An engine frame: BeginEngineFrame writes the frame type, reserves the size word unless
// out.m_noSize is set, and writes the message type; the caller then writes the payload and
// EndEngineFrame stores the size word (bytes written after it). Returns the frame's offset.
uint32_t BeginEngineFrame(OutStream& out, uint32_t msgType);
void EndEngineFrame(OutStream& out, uint32_t frameOffset);

// ---------------------------------------------------------------- reader

// Which side wrote the bytes: each side accepts only the frames the other one sends.
enum class FrameSource { FromClient, FromServer };

enum class FrameStatus {
    Complete,  // a whole, valid frame is available
    NeedMore,  // the bytes so far are the start of a valid frame (or nothing)
    Invalid,   // the bytes cannot start a valid frame; see the reason
};

struct FrameInfo {
    uint32_t type = 0;
    uint32_t sizeBytes = 0;  // the whole frame, type word included
};

// Looks at the start of a byte run. Complete and Invalid fill info (type, and the size when
// known); Invalid also fills the reason with the field and the value at fault. Reads nothing
// beyond count.
FrameStatus PeekFrame(FrameSource source, const uint8_t* data, size_t count, FrameInfo& info,
                      std::string& reason);

// One frame taken from a FrameAssembler; bytes stay valid until the next Feed.
struct Frame {
    uint32_t type = 0;
    uint32_t sizeBytes = 0;
    const uint8_t* bytes = nullptr;  // the whole frame, type word first
};

// Per-connection reassembly: receives are fed in as they come, whole frames are taken out in
// order, and a partial frame waits for the rest. After an invalid frame the assembler stays
// failed: the stream's frame boundaries are lost, so the connection must be dropped.
class FrameAssembler {
public:
    explicit FrameAssembler(FrameSource source) : m_source(source) {}

    void Feed(const uint8_t* data, size_t count);
    // Complete: frame is filled and consumed. NeedMore: no whole frame is buffered.
    FrameStatus Next(Frame& frame);
    const std::string& FailureReason() const { return m_reason; }
    bool HasFailed() const { return m_failed; }
    // Bytes received but not yet taken as frames.
    size_t PendingBytes() const { return m_bytes.size() - m_readOffset; }

private:
    FrameSource m_source;
    std::vector<uint8_t> m_bytes;
    size_t m_readOffset = 0;
    bool m_failed = false;
    std::string m_reason;
};

// ---------------------------------------------------------------- frame fields
// Valid only on frames that PeekFrame or FrameAssembler accepted.

// The characters of a 32-byte name field up to its first zero byte, never beyond the field.
std::string ReadNameField(const uint8_t* field);
std::string JoinGameName(const Frame& frame);
int32_t PlayerDroppedIndex(const Frame& frame);
uint32_t ServerRestartSeed(const Frame& frame);
uint32_t EngineMessageType(const Frame& frame);

struct StartGameInfo {
    uint32_t seed = 0;
    int32_t level = 0;
    int32_t playerIndex = 0;
    std::string names[kPlayersPerGame];
};
StartGameInfo ReadStartGame(const Frame& frame);
