// The replay player's file reader. The file comes from the command line, so every field is
// checked before use: a short, corrupt or oversized entry ends the replay with a log line.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

class InStream;

class ReplayReader {
public:
    // False when the file cannot be opened.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_file.is_open(); }
    // True when the file could not be opened or a file operation failed, as a file stream's.
    bool fail() const { return !m_file.is_open() || m_file.fail(); }

    // The 8-byte header. False, with a log line, for a short header or a player count
    // outside 1..4 (the count indexes the four player slots).
    [[nodiscard]] bool ReadHeader(uint32_t& seed, int32_t& playerCount);
    // The time stamp of the next entry. False at the end of the file (nothing logged) and,
    // with a log line, for a short or non-finite time.
    [[nodiscard]] bool ReadTime(float& gameTime);
    // The rest of the entry: the frame type word, the size word n and the n message bytes,
    // which land in the stream (count n, index 4, just after the message type). False, with
    // a log line, for a wrong frame type, a size that cannot hold the message, a short read
    // or a message that fails the engine message check.
    [[nodiscard]] bool ReadEntry(InStream& message);

private:
    // Reads exactly count bytes; false on a short read.
    bool ReadExactly(void* dest, uint32_t count);

    std::ifstream m_file;
    std::string m_source;  // "Replay <path>", naming the file in log lines
};
