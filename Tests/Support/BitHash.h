// A field-by-field state hash for determinism tests: FNV-1a over the bit patterns of floats,
// so that two runs agree only when every bit does.
#pragma once

#include <cstdint>
#include <cstring>

class BitHash {
public:
    void Add(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        for (int k = 0; k < 4; ++k) {
            m_hash ^= (bits >> (8 * k)) & 0xffu;
            m_hash *= 1099511628211ull;
        }
    }
    uint64_t Get() const { return m_hash; }

private:
    uint64_t m_hash = 1469598103934665603ull;
};
