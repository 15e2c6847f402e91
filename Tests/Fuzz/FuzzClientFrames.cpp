// Fuzz target: the server-to-client byte stream into the client's frame parsing: the frame
// assembler, the frame field readers, the engine message check and the message factory, in
// the order the network system applies frames. Each chunk of the input is one receive.
#include "FuzzChunks.h"

#include "Main/Messages.h"
#include "Main/Stream.h"
#include "Network/EngineMessageCheck.h"
#include "Network/MessageFactory.h"
#include "Network/Protocol.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto in = std::make_unique<InStream>();
    FrameAssembler frames(FrameSource::FromServer);
    FuzzChunks chunks(data, size);
    uint8_t control = 0;
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    while (chunks.Next(control, bytes, count)) {
        frames.Feed(bytes, count);
        Frame frame;
        FrameStatus status;
        while ((status = frames.Next(frame)) == FrameStatus::Complete) {
            switch (frame.type) {
            case NWMSG_PLAYER_DROPPED: {
                const int32_t index = PlayerDroppedIndex(frame);
                if (index < -1 || index > 3)
                    __builtin_trap();
                break;
            }
            case NWMSG_START_GAME: {
                const StartGameInfo info = ReadStartGame(frame);
                if (info.playerIndex < 0 || info.playerIndex > 3)
                    __builtin_trap();
                for (const std::string& name : info.names)
                    if (name.size() > kStreamNameSize)
                        __builtin_trap();
                break;
            }
            case NWMSG_RESTART:
                (void)ServerRestartSeed(frame);
                break;
            case NWMSG_ENGINE_MSG: {
                const uint32_t messageBytes = frame.sizeBytes - kEngineHeaderBytes;
                const uint8_t* message = frame.bytes + kEngineHeaderBytes;
                if (!CheckEngineMessage(message, messageBytes, "Server frame"))
                    return 0;  // the client disconnects
                in->Assign(message, messageBytes);
                in->Seek(4);
                IMessage* msg = CreateMessage(static_cast<MSG_TYPE>(EngineMessageType(frame)), *in);
                if (in->m_index != in->m_totalBytes)
                    __builtin_trap();
                delete msg;
                break;
            }
            default:
                break;
            }
        }
        if (status == FrameStatus::Invalid) {
            if (frames.FailureReason().empty())
                __builtin_trap();
            return 0;  // the client disconnects
        }
        // A partial frame never holds more than the largest frame.
        if (frames.PendingBytes() >= kMaxFrameBytes + 256)
            __builtin_trap();
    }
    return 0;
}
