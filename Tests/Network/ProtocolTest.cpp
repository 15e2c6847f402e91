// The wire codec: golden bytes of every frame, reassembly across every split, and the
// rejection of frames that cannot be valid.
#include "Network/Protocol.h"

#include "Support/FrameBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks the wire codec in both directions. Writers are run into a stream and their bytes compared
// with hand-written hex, while hand-built streams go through a FrameAssembler by Feed and then
// Next until it stops returning Complete. ClientStream and ServerStream supply the valid traffic
// that the splitting, field-reading and random tests share. The direction given to the assembler
// matters, because the two sides accept different frame types and one type has a different length
// on each side. Once an assembler has returned Invalid it stays failed, so tests of bad input
// build a new one per case.
Bytes Hex(const std::string& text) {
    Bytes out;
    // The bound keeps two characters available for substr, so an empty text gives no bytes and a
    // lone last digit is dropped. The space test looks at the first character of a pair, so spaces
    // belong between whole bytes.
    for (size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

// Builds the expected form of a name: 32 bytes, zero-filled after the text. The name must fit,
// since memcpy copies its full length; the longest one passed here has 31 characters and leaves
// one zero at the end.
Bytes NameField(const std::string& name) {
    Bytes field(32, 0);
    std::memcpy(field.data(), name.data(), name.size());
    return field;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The size word n is independent of payloadBytes so that rejection tests can make them disagree. A
// well-formed frame has n = 4 + payloadBytes, because n counts the message type word: 13 payload
// bytes need n = 17, and the whole frame is then 25 bytes.
Bytes EngineFrame(uint32_t n, uint32_t msgType, size_t payloadBytes) {
    Bytes frame = U32s({NWMSG_ENGINE_MSG, n, msgType});
    frame.resize(frame.size() + payloadBytes, 0xAB);
    return frame;
}

TEST(ProtocolTest, FramesHaveTheirGoldenBytes) {
    // The 40-character name must come out cut to 31 characters plus a zero, and the empty one as
    // 32 zero bytes.
    const std::string names[4] = {"Ann", "Bob", std::string(40, 'x'), ""};
    struct Row {
        const char* name;
        std::function<void(OutStream&)> write;
        Bytes expected;
    };
    // Words are expected low byte first, so 0x12345678 appears as 78 56 34 12. WriteStartGame is
    // given unequal level and index values, 2 and 3, so that swapping them would show.
    const Row rows[] = {
        {"search", WriteSearchServer, Hex("01000000")},
        {"create", WriteCreateGame, Hex("02000000")},
        {"join", [](OutStream& o) { WriteJoinGame(o, "Ann"); }, Concat({Hex("03000000"), NameField("Ann")})},
        {"join long name", [](OutStream& o) { WriteJoinGame(o, std::string(40, 'y')); },
         Concat({Hex("03000000"), NameField(std::string(31, 'y'))})},
        {"loaded", WriteClientLoaded, Hex("04000000")},
        {"dropped", [](OutStream& o) { WritePlayerDropped(o, -1); }, Hex("06000000 ffffffff")},
        {"found", WriteServerFound, Hex("07000000")},
        {"start", [&](OutStream& o) { WriteStartGame(o, 0x12345678u, 2, 3, names); },
         Concat({Hex("08000000 78563412 02000000 03000000"), NameField("Ann"), NameField("Bob"),
                 NameField(std::string(31, 'x')), NameField("")})},
        {"tick", WriteTick, Hex("0a000000 8988883c")},
        {"restart request", WriteRestartRequest, Hex("0c000000")},
        {"restart", [](OutStream& o) { WriteServerRestart(o, 0xDEADBEEFu); }, Hex("0c000000 efbeadde")},
        {"engine next level", [](OutStream& o) { EndEngineFrame(o, BeginEngineFrame(o, 10)); },
         Hex("0b000000 04000000 0a000000")},
        {"engine stop moving", [](OutStream& o) {
             // The value returned by BeginEngineFrame must go to EndEngineFrame after the payload
             // is written. The expected size word is 8: four bytes of message type and four of
             // payload, without the frame type or the size word itself.
             uint32_t at = BeginEngineFrame(o, 29);
             o.WriteU32(7);
             EndEngineFrame(o, at);
         },
         Hex("0b000000 08000000 1d000000 07000000")},
        {"engine without size word", [](OutStream& o) {
             // Set before BeginEngineFrame, this leaves the size word out, so the message type
             // follows the frame type directly and the frame is 8 bytes long.
             o.m_noSize = true;
             EndEngineFrame(o, BeginEngineFrame(o, 29));
         },
         Hex("0b000000 1d000000")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FrameBytes(row.write), row.expected);
    }
    // Four words make 16 bytes and four names of 32 make 128, so the frame has 144 bytes whatever
    // the names' lengths.
    EXPECT_EQ(FrameBytes([&](OutStream& o) { WriteStartGame(o, 1, 1, 0, names); }).size(), 144u);
}

TEST(ProtocolTest, StreamPayloadSizesCoverExactlyTheThirteenTypes) {
    const std::pair<uint32_t, int32_t> expected[] = {{10, 0},  {11, 0},  {27, 13}, {28, 12}, {29, 4},
                                                     {34, 12}, {35, 12}, {39, 20}, {40, 8},  {41, 20},
                                                     {42, 8},  {47, 4},  {48, 4}};
    int streamTypes = 0;
    // Zero is a valid payload size, as types 10 and 11 show, so the test is >= 0. The count of 13
    // together with the 13 exact matches below proves that no other type under 300 has a stream
    // form.
    for (uint32_t type = 0; type < 300; ++type)
        streamTypes += StreamPayloadSize(type) >= 0;
    EXPECT_EQ(streamTypes, 13);
    for (const auto& [type, bytes] : expected)
        EXPECT_EQ(StreamPayloadSize(type), bytes) << type;
    // The largest 32-bit type must be refused too, rather than turn into a negative or wrapped
    // table index.
    EXPECT_EQ(StreamPayloadSize(0xFFFFFFFFu), -1);
}

// A stream holding one frame of each kind a client sends, then the server's kinds.
Bytes ClientStream() {
    // The size words match their payloads: 17 is 4 + 13, 4 is a bare type, and 24 is 4 + 20, the
    // largest payload in the table of sizes. The stream is 117 bytes long.
    return Concat({Hex("02000000"), Concat({Hex("03000000"), NameField("Quill")}), Hex("04000000"),
                   EngineFrame(17, 27, 13), EngineFrame(4, 11, 0), EngineFrame(24, 39, 20), Hex("0c000000")});
}

Bytes ServerStream() {
    const std::string names[4] = {"a", "b", "c", "d"};
    // Frame type 12 carries a seed word here but is a bare word in the client's stream, so reading
    // it with the wrong FrameSource would lose the frame boundary. The stream is 200 bytes long.
    return Concat({FrameBytes([&](OutStream& o) { WriteStartGame(o, 99, 3, 2, names); }), Hex("09000000"),
                   Hex("0a000000 8988883c"), EngineFrame(16, 28, 12), Hex("06000000 01000000"),
                   Hex("0c000000 05000000"), Hex("07000000")});
}

// Feeds a stream in two pieces, draining after each, and returns the frame types in order. A split
// of 0 or of the full size makes one piece empty, which the assembler must accept.
std::vector<uint32_t> Types(FrameSource source, const Bytes& stream, size_t split) {
    FrameAssembler assembler(source);
    std::vector<uint32_t> types;
    Frame frame;
    auto drain = [&] {
        while (assembler.Next(frame) == FrameStatus::Complete)
            types.push_back(frame.type);
    };
    assembler.Feed(stream.data(), split);
    drain();
    assembler.Feed(stream.data() + split, stream.size() - split);
    drain();
    // Draining stops on Invalid as well as on NeedMore, so the failure flag has to be checked to
    // tell them apart. These are EXPECT checks because ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_FALSE(assembler.HasFailed()) << assembler.FailureReason();
    EXPECT_EQ(assembler.PendingBytes(), 0u);
    return types;
}

TEST(ProtocolTest, SplitAtEveryOffsetYieldsTheSameFrames) {
    const std::vector<uint32_t> clientTypes = {2, 3, 4, 11, 11, 11, 12};
    const std::vector<uint32_t> serverTypes = {8, 9, 10, 11, 6, 12, 7};
    const Bytes client = ClientStream();
    const Bytes server = ServerStream();
    // The bound includes the full size, so the 117-byte client stream is tried with 118 splits,
    // among them those inside a type word, a size word and a name.
    for (size_t split = 0; split <= client.size(); ++split)
        ASSERT_EQ(Types(FrameSource::FromClient, client, split), clientTypes) << "split " << split;
    for (size_t split = 0; split <= server.size(); ++split)
        ASSERT_EQ(Types(FrameSource::FromServer, server, split), serverTypes) << "split " << split;
}

TEST(ProtocolTest, ByteByByteDeliveryKeepsTheJoinNameIntact) {
    const Bytes join = Concat({Hex("03000000"), NameField("Byte by byte")});
    FrameAssembler assembler(FrameSource::FromClient);
    Frame frame;
    // Stops one byte early: the first 35 bytes of the 36-byte frame must each leave the assembler
    // waiting, and the last one completes it.
    for (size_t i = 0; i + 1 < join.size(); ++i) {
        assembler.Feed(&join[i], 1);
        ASSERT_EQ(assembler.Next(frame), FrameStatus::NeedMore) << i;
    }
    assembler.Feed(&join.back(), 1);
    ASSERT_EQ(assembler.Next(frame), FrameStatus::Complete);
    EXPECT_EQ(JoinGameName(frame), "Byte by byte");
}

TEST(ProtocolTest, FieldReadersTakeTheirValues) {
    const Bytes server = ServerStream();
    FrameAssembler assembler(FrameSource::FromServer);
    assembler.Feed(server.data(), server.size());
    Frame frame;
    ASSERT_EQ(assembler.Next(frame), FrameStatus::Complete);
    const StartGameInfo start = ReadStartGame(frame);
    EXPECT_EQ(start.seed, 99u);
    EXPECT_EQ(start.level, 3);
    EXPECT_EQ(start.playerIndex, 2);
    EXPECT_EQ(start.names[3], "d");
    // Skips types 9 and 10 and stops on the engine frame. The same Frame object is refilled by
    // each Next, so a reader applies to the latest frame taken.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(assembler.Next(frame), FrameStatus::Complete);
    EXPECT_EQ(EngineMessageType(frame), 28u);
    ASSERT_EQ(assembler.Next(frame), FrameStatus::Complete);
    EXPECT_EQ(PlayerDroppedIndex(frame), 1);
    ASSERT_EQ(assembler.Next(frame), FrameStatus::Complete);
    EXPECT_EQ(ServerRestartSeed(frame), 5u);

    // A name field with no zero byte stops at the field's end.
    Bytes full(40, 'z');
    // The buffer is 8 bytes longer than a name field, so reading past the field would show as a
    // longer string while staying inside the buffer.
    EXPECT_EQ(ReadNameField(full.data()), std::string(32, 'z'));
}

TEST(ProtocolTest, HostileFramesAreRejectedWithAReason) {
    struct Row {
        const char* name;
        FrameSource source;
        Bytes bytes;
        const char* reasonPart;
    };
    // For the first row, the 8 bytes before the counted part plus 4294967288 wrap to 0 in 32 bits,
    // so the size must be checked before it is added. The size 25 row agrees with its own payload
    // but exceeds the 24 that the largest message needs. The last row reads feffffff as signed,
    // giving -2.
    const Row rows[] = {
        {"huge n", FrameSource::FromClient, Hex("0b000000 f8ffffff"), "4294967288"},
        {"n 0x7fffffff", FrameSource::FromClient, Hex("0b000000 ffffff7f"), "2147483647"},
        {"n below 4", FrameSource::FromClient, Hex("0b000000 02000000 1d000000"), "size word 2"},
        {"n 25", FrameSource::FromClient, EngineFrame(25, 39, 21), "size word 25"},
        {"no stream form", FrameSource::FromClient, EngineFrame(8, 30, 4), "message type 30"},
        {"type 200", FrameSource::FromClient, EngineFrame(8, 200, 4), "message type 200"},
        {"wrong size", FrameSource::FromClient, EngineFrame(12, 29, 8), "does not fit message type 29"},
        {"unknown type", FrameSource::FromClient, Hex("63000000"), "frame type 99"},
        {"server frame from a client", FrameSource::FromClient, Hex("0a000000 8988883c"), "frame type 10"},
        {"client frame from the server", FrameSource::FromServer, Hex("03000000"), "frame type 3"},
        {"start index 4", FrameSource::FromServer,
         Concat({Hex("08000000 01000000 01000000 04000000"), Bytes(128, 0)}), "player index 4"},
        {"dropped index -2", FrameSource::FromServer, Hex("06000000 feffffff"), "player index -2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FrameAssembler assembler(row.source);
        // A valid frame first: it is still delivered before the bad one stops the stream.
        const Bytes good = row.source == FrameSource::FromClient ? Hex("04000000") : Hex("09000000");
        // The good frame after the bad one must not be delivered: the assembler does not search
        // for a new starting point.
        const Bytes stream = Concat({good, row.bytes, good});
        assembler.Feed(stream.data(), stream.size());
        Frame frame;
        ASSERT_EQ(assembler.Next(frame), FrameStatus::Complete);
        EXPECT_EQ(assembler.Next(frame), FrameStatus::Invalid);
        EXPECT_NE(assembler.FailureReason().find(row.reasonPart), std::string::npos) << assembler.FailureReason();
        EXPECT_TRUE(assembler.HasFailed());
        // Feeding valid bytes after the failure must not revive the stream.
        assembler.Feed(good.data(), good.size());
        EXPECT_EQ(assembler.Next(frame), FrameStatus::Invalid);
    }
}

TEST(ProtocolTest, ShortInputWaitsForMore) {
    FrameInfo info;
    std::string reason;
    // Cuts inside the frame type, the size word and the message type. The last has a plausible
    // size of 24 but one byte of its type, so it can be neither accepted nor refused yet.
    const Bytes partial[] = {Hex(""), Hex("0b"), Hex("0b0000"), Hex("0b000000 1800"), Hex("0b000000 18000000 27")};
    for (const Bytes& bytes : partial)
        EXPECT_EQ(PeekFrame(FrameSource::FromClient, bytes.data(), bytes.size(), info, reason), FrameStatus::NeedMore)
            << bytes.size();
}

// Bounded randomized input: the assembler never reads outside its bytes (ASan watches), and
// every frame it yields is one PeekFrame accepts on its own.
TEST(ProtocolTest, RandomInputNeverYieldsAnInvalidFrame) {
    // A fixed seed makes a failing round repeatable.
    std::mt19937 rng(20261218u);
    const Bytes valid = ClientStream();
    for (int round = 0; round < 2000; ++round) {
        Bytes stream = valid;
        // Zero to three bytes are overwritten, so some rounds keep the valid stream and others
        // damage it in several places.
        const int flips = static_cast<int>(rng() % 4);
        for (int f = 0; f < flips; ++f)
            stream[rng() % stream.size()] = static_cast<uint8_t>(rng());
        // Every third round also cuts the stream at a random length, which may be 0; the feeding
        // loop then does not run.
        if (round % 3 == 0)
            stream.resize(rng() % stream.size());
        FrameAssembler assembler(FrameSource::FromClient);
        size_t at = 0;
        Frame frame;
        while (at < stream.size()) {
            const size_t chunk = std::min<size_t>(1 + rng() % 40, stream.size() - at);
            assembler.Feed(stream.data() + at, chunk);
            at += chunk;
            while (assembler.Next(frame) == FrameStatus::Complete) {
                FrameInfo info;
                std::string reason;
                ASSERT_EQ(PeekFrame(FrameSource::FromClient, frame.bytes, frame.sizeBytes, info, reason),
                          FrameStatus::Complete);
                ASSERT_EQ(info.sizeBytes, frame.sizeBytes);
            }
            // After draining, what remains is bounded by one frame plus the last chunk, even when
            // the stream has failed. The 40 must stay equal to the largest chunk drawn above.
            ASSERT_LE(assembler.PendingBytes(), kMaxFrameBytes + 40);
        }
    }
}

} // namespace
