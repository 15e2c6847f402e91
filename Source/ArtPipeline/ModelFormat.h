// The constants of the chunked model file, shared by the loader and the content tools: tags
// (first character in the most significant byte, so the file holds the name reversed), record
// sizes and the joint limit of the skinning shaders.
#pragma once

#include <cstdint>

constexpr uint32_t MakeTag(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 |
           uint32_t(uint8_t(d));
}

constexpr uint32_t kTagContainer = MakeTag('k', 'b', 'm', '2');
constexpr uint32_t kTagMesh = MakeTag('m', 'e', 's', 'h');
constexpr uint32_t kTagSkeleton = MakeTag('s', 'k', 'e', 'l');
constexpr uint32_t kTagAnimation = MakeTag('a', 'n', 'i', 'm');
static_assert(kTagContainer == 0x6B626D32u && kTagMesh == 0x6D657368u);
static_assert(kTagSkeleton == 0x736B656Cu && kTagAnimation == 0x616E696Du);

constexpr uint32_t kChunkHeaderBytes = 8;
constexpr uint32_t kStaticFileVertexBytes = 32;
constexpr uint32_t kSkinnedFileVertexBytes = 52;
// A joint record without its name: length byte, parent, bind offset, dropped rotation,
// inverse-bind translation and rotation.
constexpr uint32_t kJointFixedBytes = 1 + 4 + 12 + 16 + 12 + 16;
constexpr uint32_t kJointKeyBytes = 32;

constexpr int32_t kMeshTypeStatic = 0;
constexpr int32_t kMeshTypeSkinned = 1;

// The size of the skinning shaders' "skinningMatrices" array: more joints, or a vertex joint
// index at or past the joint count, would make the shader read an undefined element.
constexpr uint32_t kMaxSkinningJoints = 64;
