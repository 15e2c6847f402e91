// Replay recording: little-endian packed fields, written as they come. Write errors after
// the file was opened are ignored, as the game must go on.
#include "Network/ReplayWriter.h"

#include "Main/Stream.h"

#include <cstring>

bool ReplayWriter::Open(const std::string& path) {
    Close();
    m_file.clear();
    m_file.open(path, std::ios::binary | std::ios::out | std::ios::trunc);
    return m_file.is_open() && !m_file.fail();
}

void ReplayWriter::WriteHeader(uint32_t seed, uint32_t playerCount) {
    uint8_t header[8];
    StoreU32LE(header, seed);
    StoreU32LE(header + 4, playerCount);
    m_file.write(reinterpret_cast<const char*>(header), sizeof(header));
    Flush();
}

void ReplayWriter::Append(float gameTime, const uint8_t* frame, uint32_t frameBytes) {
    if (!m_file.is_open())
        return;
    uint32_t bits;
    std::memcpy(&bits, &gameTime, sizeof(bits));
    uint8_t stamp[4];
    StoreU32LE(stamp, bits);
    m_file.write(reinterpret_cast<const char*>(stamp), sizeof(stamp));
    m_file.write(reinterpret_cast<const char*>(frame), frameBytes);
    Flush();
}

void ReplayWriter::Flush() {
    if (m_file.is_open())
        m_file.flush();
}

void ReplayWriter::Close() {
    if (m_file.is_open())
        m_file.close();
    m_file.clear();
}
