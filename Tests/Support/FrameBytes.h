// Byte helpers shared by the network tests: frames written through the codec, and runs of
// little-endian words built by hand as an independent oracle.
#pragma once

#include "Main/Stream.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The bytes a writer appends to a fresh OutStream.
Bytes FrameBytes(const std::function<void(OutStream&)>& write);
// The words as little-endian u32 fields, in order.
Bytes U32s(std::initializer_list<uint32_t> words);
