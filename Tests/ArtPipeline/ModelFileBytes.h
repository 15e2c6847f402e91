// Hand-written model file bytes for the loader tests: every field is appended explicitly, so the
// fixtures pin the reversed tag bytes and the field order independently of the model writer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class FileBytes {
public:
    // Four characters exactly as they appear in the file, e.g. "2mbk" for the container.
    FileBytes& Raw(const char* text) {
        m_bytes.insert(m_bytes.end(), text, text + std::strlen(text));
        return *this;
    }
    FileBytes& U8(uint8_t v) {
        m_bytes.push_back(v);
        return *this;
    }
    FileBytes& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    FileBytes& I32(int32_t v) { return U32(uint32_t(v)); }
    FileBytes& F32(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return U32(u);
    }
    FileBytes& Floats(std::initializer_list<float> values) {
        for (float f : values)
            F32(f);
        return *this;
    }
    FileBytes& Append(const FileBytes& other) {
        m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
        return *this;
    }
    // A chunk: the four file characters, the body's size, the body.
    FileBytes& Chunk(const char* fileTag, const FileBytes& body) {
        Raw(fileTag).U32(uint32_t(body.Size()));
        return Append(body);
    }
    size_t Size() const { return m_bytes.size(); }
    const uint8_t* Data() const { return m_bytes.data(); }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};
