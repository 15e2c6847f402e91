// Fuzz target: replay file bytes through the replay reader and the message factory, in the
// order the network system plays a replay back.
#include "Main/Messages.h"
#include "Main/Stream.h"
#include "Network/MessageFactory.h"
#include "Network/ReplayReader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

std::string ReplayPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / "quill-fuzz-replay.replay").string();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ReplayPath();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    static auto message = std::make_unique<InStream>();
    ReplayReader reader;
    if (!reader.Open(path))
        __builtin_trap();
    uint32_t seed = 0;
    int32_t players = 0;
    if (!reader.ReadHeader(seed, players))
        return 0;
    if (players < 1 || players > 4)
        __builtin_trap();
    float time = 0.0f;
    while (reader.ReadTime(time)) {
        if (!reader.ReadEntry(*message))
            break;
        const uint32_t type = LoadU32LE(message->Buffer());
        IMessage* msg = CreateMessage(static_cast<MSG_TYPE>(type), *message);
        // The factory must stand exactly at the end of the entry it was given.
        if (message->m_index != message->m_totalBytes)
            __builtin_trap();
        delete msg;
    }
    reader.Close();
    return 0;
}
