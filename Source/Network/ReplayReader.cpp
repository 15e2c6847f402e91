// Replay playback reads: packed little-endian fields, each checked before it is used.
#include "Network/ReplayReader.h"

#include "Base/Log.h"
#include "Main/Stream.h"
#include "Network/EngineMessageCheck.h"
#include "Network/Protocol.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kMaxReplayPlayers = 4;

} // namespace

// Closing first lets one reader be used for several files. The name is stored before the open,
// whether or not that succeeds.
bool ReplayReader::Open(const std::string& path) {
    Close();
    m_source = "Replay " + path;
    m_file.open(path, std::ios::binary | std::ios::in);
    return m_file.is_open() && !m_file.fail();
}

void ReplayReader::Close() {
    if (m_file.is_open())
        m_file.close();
    // The end-of-file and fail bits of a stream outlive close(), so they are cleared separately.
    m_file.clear();
}

// After a short read the file position has moved and dest may be partly filled, so callers give up
// instead of retrying.
bool ReplayReader::ReadExactly(void* dest, uint32_t count) {
    if (!m_file.is_open())
        return false;
    m_file.read(static_cast<char*>(dest), count);
    return static_cast<uint32_t>(m_file.gcount()) == count;
}

bool ReplayReader::ReadHeader(uint32_t& seed, int32_t& playerCount) {
    uint8_t header[8];
    if (!ReadExactly(header, sizeof(header))) {
        Log("%s: header shorter than 8 bytes", m_source.c_str());
        return false;
    }
    // The seed is stored even if the count is then refused; playerCount is written only after its
    // range check.
    seed = LoadU32LE(header);
    const int32_t count = static_cast<int32_t>(LoadU32LE(header + 4));
    if (count < 1 || count > kMaxReplayPlayers) {
        Log("%s: header player count %d outside 1..%d", m_source.c_str(), count, kMaxReplayPlayers);
        return false;
    }
    playerCount = count;
    return true;
}

bool ReplayReader::ReadTime(float& gameTime) {
    uint8_t stamp[4];
    if (!m_file.is_open())
        return false;
    // Reads directly instead of through ReadExactly, because 0 bytes is the normal end of the
    // replay while 1 to 3 bytes is a damaged entry, and ReadExactly reports both alike.
    m_file.read(reinterpret_cast<char*>(stamp), sizeof(stamp));
    const std::streamsize got = m_file.gcount();
    if (got == 0)
        return false;
    if (got != static_cast<std::streamsize>(sizeof(stamp))) {
        Log("%s: entry time cut short (%d of 4 bytes)", m_source.c_str(), static_cast<int>(got));
        return false;
    }
    const uint32_t bits = LoadU32LE(stamp);
    float value;
    // Copying the bits gives the float without breaking the aliasing rules a pointer cast would.
    std::memcpy(&value, &bits, sizeof(value));
    if (!std::isfinite(value)) {
        Log("%s: entry time is not finite (bits 0x%08X)", m_source.c_str(), bits);
        return false;
    }
    gameTime = value;
    return true;
}

// Call it right after a successful ReadTime: reads are sequential, and the entry's words follow
// its time stamp.
bool ReplayReader::ReadEntry(InStream& message) {
    uint8_t words[8];
    if (!ReadExactly(words, sizeof(words))) {
        Log("%s: entry header cut short", m_source.c_str());
        return false;
    }
    const uint32_t frameType = LoadU32LE(words);
    if (frameType != NWMSG_ENGINE_MSG) {
        Log("%s: entry frame type %u, expected %u", m_source.c_str(), frameType, NWMSG_ENGINE_MSG);
        return false;
    }
    const uint32_t n = LoadU32LE(words + 4);
    // Checked before n serves as a read length, so at most 24 bytes go into the stream's buffer.
    if (n < kMinEngineSize || n > kMaxEngineSize) {
        Log("%s: entry size %u outside %u..%u", m_source.c_str(), n, kMinEngineSize, kMaxEngineSize);
        return false;
    }
    if (!ReadExactly(message.Buffer(), n)) {
        Log("%s: entry of %u bytes cut short", m_source.c_str(), n);
        return false;
    }
    // The bytes went straight into the buffer, so the stream's count and position are set by hand.
    message.m_totalBytes = n;
    message.m_index = 0;
    if (!CheckEngineMessage(message.Buffer(), n, m_source.c_str()))
        return false;
    // Network::ApplyEngineFrame seeks to the same position before CreateMessage reads a live
    // message.
    message.Seek(4);
    return true;
}
