// The replay recorder's file: "lastgame.replay" holds the game seed and the player count,
// then one entry per applied game message (game time, then the engine frame as sent).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

class ReplayWriter {
public:
    // Truncates or creates the file; false when it cannot be opened.
    bool Open(const std::string& path);
    // The 8-byte header: seed (already reduced modulo 10000), then the player count.
    void WriteHeader(uint32_t seed, uint32_t playerCount);
    // One entry: the game time, then the whole engine frame (type word, size word, message).
    // Flushed at once, so the file on disk is complete after every message.
    void Append(float gameTime, const uint8_t* frame, uint32_t frameBytes);
    void Flush();
    void Close();
    bool IsOpen() const { return m_file.is_open(); }
    // True when the file could not be opened or a file operation failed, as a file stream's.
    bool fail() const { return !m_file.is_open() || m_file.fail(); }

private:
    std::ofstream m_file;
};
