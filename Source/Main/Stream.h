// OutStream and InStream: the fixed 131072-byte buffers that carry messages on the network and
// in the replay file as raw little-endian fields with no padding. Shared by client and server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint32_t kStreamBufferSize = 131072;
constexpr uint32_t kStreamNameSize = 32;  // fixed player-name and level-name fields

class OutStream {
public:
    // m_index = 0 and m_noSize = false.
    void Clear();

    // Writers assert that the field fits; no frame comes near the buffer's size.
    void WriteU32(uint32_t value);
    void WriteI32(int32_t value);
    void WriteF32(float value);
    void WriteU8(uint8_t value);
    void WriteBytes(const void* data, uint32_t count);
    // A zero-padded 32-byte name; longer text is cut to 31 characters so a zero always ends it.
    void WriteName(const std::string& name);
    // Overwrites 4 bytes already written at offset (the frame size word).
    void PatchU32(uint32_t offset, uint32_t value);

    const uint8_t* Data() const { return m_buffer; }

    uint32_t m_index = 0;    // bytes written
    bool m_noSize = false;   // frame writers leave out the size word while this is set
private:
    uint8_t m_buffer[kStreamBufferSize] = {};
};

class InStream {
public:
    // Copies count bytes (at most the buffer size, asserted) and rewinds: m_totalBytes = count,
    // m_index = 0.
    void Assign(const void* data, uint32_t count);
    // Rewinds to offset within the valid bytes.
    void Seek(uint32_t offset);
    uint32_t Remaining() const { return m_totalBytes - m_index; }

    // Each read advances m_index by the field's width and asserts "m_index <= m_totalBytes".
    // Callers that hold outside input check Remaining() first.
    uint32_t ReadU32();
    int32_t ReadI32();
    float ReadF32();
    uint8_t ReadU8();
    // The characters up to the first zero byte within the 32-byte field.
    std::string ReadName();

    uint8_t* Buffer() { return m_buffer; }
    const uint8_t* Buffer() const { return m_buffer; }

    uint32_t m_totalBytes = 0;
    uint32_t m_index = 0;
private:
    const uint8_t* Advance(uint32_t width);
    uint8_t m_buffer[kStreamBufferSize] = {};
};

// Little-endian helpers for code that parses bytes outside a stream (the server's receive
// buffers, the replay reader).
uint32_t LoadU32LE(const uint8_t* bytes);
void StoreU32LE(uint8_t* bytes, uint32_t value);
