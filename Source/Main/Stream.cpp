// Field-by-field little-endian stream buffers; floats travel as their IEEE 754 bits.
#include "Main/Stream.h"

#include "Base/Assert.h"

#include <cstring>

// Packs integers, floats and fixed-width names into flat byte buffers and unpacks them again.
// Bytes are shifted in and out lowest first, so the host's byte order does not matter. Writers
// append at m_index and readers take their bytes through Advance, with the signed and float forms
// built on the U32 ones. No type tags are stored, so a reader must ask for the fields in the order
// and widths they were written.
uint32_t LoadU32LE(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void StoreU32LE(uint8_t* bytes, uint32_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

// ---------------------------------------------------------------- OutStream

void OutStream::Clear() {
    m_index = 0;
    m_noSize = false;
}

void OutStream::WriteU32(uint32_t value) {
    // The last accepted start is 131068, where the four bytes end exactly at the buffer's end.
    QASSERT(m_index <= kStreamBufferSize - 4);
    StoreU32LE(m_buffer + m_index, value);
    m_index += 4;
}

void OutStream::WriteI32(int32_t value) {
    WriteU32(static_cast<uint32_t>(value));
}

void OutStream::WriteF32(float value) {
    uint32_t bits;
    // Copies the bits instead of converting the number: 1.0f becomes 0x3F800000 and is stored as
    // 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof(bits));
    WriteU32(bits);
}

void OutStream::WriteU8(uint8_t value) {
    QASSERT(m_index < kStreamBufferSize);
    m_buffer[m_index++] = value;
}

void OutStream::WriteBytes(const void* data, uint32_t count) {
    // Compares with the room left, because m_index + count could wrap around in 32 bits and pass.
    QASSERT(count <= kStreamBufferSize - m_index);
    if (count)
        std::memcpy(m_buffer + m_index, data, count);
    m_index += count;
}

void OutStream::WriteName(const std::string& name) {
    uint8_t field[kStreamNameSize] = {};
    // A 40-character name is cut to 31; a 5-character one is followed by 27 zeros.
    size_t n = name.size() < kStreamNameSize - 1 ? name.size() : kStreamNameSize - 1;
    std::memcpy(field, name.data(), n);
    WriteBytes(field, kStreamNameSize);
}

void OutStream::PatchU32(uint32_t offset, uint32_t value) {
    // The first test keeps the subtraction in the second from wrapping below zero.
    QASSERT(offset <= m_index && m_index - offset >= 4);
    StoreU32LE(m_buffer + offset, value);
}

// ---------------------------------------------------------------- InStream

void InStream::Assign(const void* data, uint32_t count) {
    QASSERT(count <= kStreamBufferSize);
    // The overlapping form of copy allows data to point into m_buffer, which Buffer() hands out.
    if (count)
        std::memmove(m_buffer, data, count);
    m_totalBytes = count;
    m_index = 0;
}

void InStream::Seek(uint32_t offset) {
    QASSERT(offset <= m_totalBytes);
    m_index = offset;
}

const uint8_t* InStream::Advance(uint32_t width) {
    const uint32_t start = m_index;
    m_index += width;
    QASSERT(m_index <= m_totalBytes);
    return m_buffer + start;
}

uint32_t InStream::ReadU32() {
    return LoadU32LE(Advance(4));
}

int32_t InStream::ReadI32() {
    return static_cast<int32_t>(ReadU32());
}

float InStream::ReadF32() {
    uint32_t bits = ReadU32();
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

uint8_t InStream::ReadU8() {
    return *Advance(1);
}

std::string InStream::ReadName() {
    const uint8_t* field = Advance(kStreamNameSize);
    size_t n = 0;
    // The bound ends the scan at 32 when the field holds no zero. The index has already moved past
    // the whole field, whatever the name's length.
    while (n < kStreamNameSize && field[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}
