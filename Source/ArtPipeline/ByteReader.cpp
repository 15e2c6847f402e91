// Bounds-checked reads for the model file loader.
#include "ArtPipeline/ByteReader.h"

#include "Base/Log.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Reads little-endian values from a memory block it does not own, so the block must outlive the
// reader. The fixed-size reads and ReadBytes end in Take, which checks the bytes left, copies and
// moves the position; Skip and PeekU32 do their own check. All failures go through Fail, whose
// flag makes later reads return false without touching their output. Callers can therefore stop at
// the first false and find the cause in Error().
std::string NumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

std::string FloatsText(const float* values, size_t count) {
    std::string text = "(";
    for (size_t i = 0; i < count; ++i)
        text += (i > 0 ? ", " : "") + NumberText(double(values[i]));
    return text + ")";
}

} // namespace

ByteReader::ByteReader(const uint8_t* data, size_t size, std::string source)
    : m_data(data), m_size(size), m_source(std::move(source)) {}

bool ByteReader::Fail(const char* field, const std::string& detail) {
    // Only the first failure is stored and logged. Later ones are consequences of it and would
    // hide the real cause.
    if (m_failed)
        return false;
    m_failed = true;
    m_error = "Model file " + m_source + ": chunk " + m_chunk + ": field " + field + ": " + detail;
    Log("%s", m_error.c_str());
    return false;
}

bool ByteReader::Take(void* out, size_t count, const char* field) {
    if (m_failed)
        return false;
    // Compared with the bytes left rather than as m_position + count, which could wrap around for
    // a huge count.
    if (count > Remaining())
        return Fail(field, "needs " + std::to_string(count) + " bytes at offset " +
                               std::to_string(m_position) + ", only " + std::to_string(Remaining()) +
                               " left (truncated)");
    // An empty read may come with null pointers, which memcpy must not get even for zero bytes.
    if (count > 0)
        std::memcpy(out, m_data + m_position, count);
    m_position += count;
    return true;
}

bool ByteReader::ReadU8(uint8_t& out, const char* field) {
    return Take(&out, 1, field);
}

bool ByteReader::ReadU32(uint32_t& out, const char* field) {
    uint8_t b[4];
    if (!Take(b, 4, field))
        return false;
    // Built by shifts, so the host's byte order does not matter: bytes 01 02 00 00 give 513.
    out = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool ByteReader::ReadI32(int32_t& out, const char* field) {
    uint32_t u = 0;
    if (!ReadU32(u, field))
        return false;
    std::memcpy(&out, &u, 4);
    return true;
}

bool ByteReader::ReadF32(float& out, const char* field) {
    uint32_t u = 0;
    if (!ReadU32(u, field))
        return false;
    // Copies the bits instead of converting the number: 0x3F800000 becomes 1.0f. NaN and infinity
    // pass, so callers that mind must check.
    std::memcpy(&out, &u, 4);
    return true;
}

bool ByteReader::ReadFloats(float* out, size_t count, const char* field) {
    for (size_t i = 0; i < count; ++i)
        if (!ReadF32(out[i], field))
            return false;
    return true;
}


bool ByteReader::ReadRotation(float out[4], const char* field, const std::string& where) {
    float q[4];
    if (!ReadFloats(q, 4, field))
        return false;
    // In double, so that no finite float value can overflow the sum of squares.
    double squares = 0.0;
    for (float c : q)
        squares += double(c) * double(c);
    const double length = std::sqrt(squares);
    // The finite test is needed because a NaN length would pass the comparison. A lone w of 1.0005
    // is accepted and becomes 1, while 1.01 is refused. A zero quaternion has length 0 and fails
    // here too, so the division below never divides by zero.
    if (!std::isfinite(length) || std::fabs(length - 1.0) > kRotationLengthTolerance)
        return Fail(field, where + " rotation " + FloatsText(q, 4) + " has length " + NumberText(length) +
                               ", not 1");
    for (int i = 0; i < 4; ++i)
        out[i] = float(double(q[i]) / length);
    return true;
}

bool ByteReader::ReadTranslation(float out[3], const char* field, const std::string& where) {
    if (!ReadFloats(out, 3, field))
        return false;
    for (int i = 0; i < 3; ++i) {
        // Written so that NaN fails too.
        if (!(std::fabs(out[i]) <= kMaxJointTranslation))
            return Fail(field, where + " translation " + FloatsText(out, 3) + " is not finite or beyond " +
                                   NumberText(double(kMaxJointTranslation)) + " in size");
    }
    return true;
}

bool ByteReader::ReadBytes(void* out, size_t count, const char* field) {
    return Take(out, count, field);
}

bool ByteReader::Skip(uint64_t count, const char* field) {
    if (m_failed)
        return false;
    if (count > Remaining())
        return Fail(field, "value " + std::to_string(count) + " runs past the end of the file (" +
                               std::to_string(Remaining()) + " bytes left)");
    m_position += size_t(count);
    return true;
}

// Too few bytes is an answer here, not a failure: ReadModel uses it to find the end of the chunks
// and then still returns a model.
bool ByteReader::PeekU32(uint32_t& out) const {
    if (m_failed || Remaining() < 4)
        return false;
    const uint8_t* b = m_data + m_position;
    out = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool ByteReader::CheckCount(uint64_t count, uint64_t recordBytes, const char* field) {
    if (m_failed)
        return false;
    // Both factors are below 2^32, so the product cannot overflow 64 bits.
    if (count * recordBytes > Remaining())
        return Fail(field, "value " + std::to_string(count) + " needs " +
                               std::to_string(count * recordBytes) + " bytes, only " +
                               std::to_string(Remaining()) + " left");
    return true;
}
