// Vertex attribute helpers shared by the renderables' SetupAttributes: offsets into a record
// as the pointer argument GL expects, and float attributes that are not normalised.
#pragma once

#include <cstddef>

const void* AttributeOffset(size_t bytes);
// Enables attribute index and points it at components floats per record of stride bytes.
void FloatAttribute(unsigned int index, int components, int stride, size_t offset);
