// Bounds-checked little-endian reader over a model file held in memory. Every read and every
// count is checked against the bytes left; the first failure is logged once, naming the file,
// chunk, field and value, and every later read fails too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A quaternion is a rotation only when its length is 1: one further off than this is no
// rotation the file meant, and one within it is only rounded.
constexpr double kRotationLengthTolerance = 1e-3;
// Model units are tiles. A joint offset beyond this is no model's; the bound keeps every pose,
// a chain of up to 64 joints extrapolated along its keys, far from the float range.
constexpr float kMaxJointTranslation = 1e6f;

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size, std::string source);

    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_size - m_position; }
    bool Failed() const { return m_failed; }
    // The logged text of the first failure, "" while none happened.
    const std::string& Error() const { return m_error; }
    const std::string& Source() const { return m_source; }

    // The chunk named in failure lines from now on ("header", "mesh", "skel", "anim").
    void SetChunk(const char* chunk) { m_chunk = chunk; }

    [[nodiscard]] bool ReadU8(uint8_t& out, const char* field);
    [[nodiscard]] bool ReadU32(uint32_t& out, const char* field);
    [[nodiscard]] bool ReadI32(int32_t& out, const char* field);
    [[nodiscard]] bool ReadF32(float& out, const char* field);
    [[nodiscard]] bool ReadFloats(float* out, size_t count, const char* field);
    [[nodiscard]] bool ReadBytes(void* out, size_t count, const char* field);
    [[nodiscard]] bool Skip(uint64_t count, const char* field);
    // A rotation quaternion x, y, z, w. Its length must be within kRotationLengthTolerance
    // of 1; out gets it normalised. A failure names `where` (the joint or key) and the value.
    [[nodiscard]] bool ReadRotation(float out[4], const char* field, const std::string& where);
    // A joint translation: every component finite and at most kMaxJointTranslation in size.
    [[nodiscard]] bool ReadTranslation(float out[3], const char* field, const std::string& where);
    // Reads a u32 without consuming it; false (and no failure) when fewer than 4 bytes are left.
    bool PeekU32(uint32_t& out) const;

    // True when count records of recordBytes each fit in the bytes left; otherwise a failure
    // that names the count. Called before anything is allocated for the records.
    [[nodiscard]] bool CheckCount(uint64_t count, uint64_t recordBytes, const char* field);

    // Records and logs a failure: "Model file <source>: chunk <chunk>: field <field>: <detail>".
    // Always returns false, so callers can write `return reader.Fail(...)`.
    bool Fail(const char* field, const std::string& detail);

private:
    bool Take(void* out, size_t count, const char* field);

    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
    std::string m_source;
    const char* m_chunk = "header";
    bool m_failed = false;
    std::string m_error;
};
