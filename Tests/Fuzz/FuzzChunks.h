// Splits a fuzz input into chunks: each chunk is one control byte, one length byte and up to
// that many bytes, so one input can stand for a byte stream cut into arbitrary receives.
#pragma once

#include <cstddef>
#include <cstdint>

class FuzzChunks {
public:
    FuzzChunks(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // False once the input is used up; otherwise fills control and the chunk's bytes, which
    // may be fewer than the length byte asked for at the end of the input.
    bool Next(uint8_t& control, const uint8_t*& bytes, size_t& count) {
        if (m_position + 2 > m_size)
            return false;
        control = m_data[m_position];
        size_t want = m_data[m_position + 1];
        m_position += 2;
        const size_t left = m_size - m_position;
        count = want < left ? want : left;
        bytes = m_data + m_position;
        m_position += count;
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
};
