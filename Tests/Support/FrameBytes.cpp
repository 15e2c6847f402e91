// Byte helpers shared by the network tests.
#include "Support/FrameBytes.h"

#include <memory>

Bytes FrameBytes(const std::function<void(OutStream&)>& write) {
    auto out = std::make_unique<OutStream>();  // 128 KiB: too large for the stack
    write(*out);
    return Bytes(out->Data(), out->Data() + out->m_index);
}

Bytes U32s(std::initializer_list<uint32_t> words) {
    Bytes out;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return out;
}
