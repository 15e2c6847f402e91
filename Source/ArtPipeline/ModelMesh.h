// The geometry of a model: the file's triangle list and vertex records, unpacked into tightly
// packed in-memory records with a computed tangent, ready to be copied to a vertex buffer.
#pragma once

#include "ArtPipeline/BinAsset.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct StaticVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float tangent[3];
};

struct SkinnedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float weights[4];  // used as stored, never renormalised
    uint8_t joints[4]; // joint indices; unused slots are 0 with weight 0
    float tangent[3];
};

static_assert(sizeof(StaticVertex) == 44, "static vertex buffer stride");
static_assert(sizeof(SkinnedVertex) == 64, "skinned vertex buffer stride");
static_assert(offsetof(StaticVertex, tangent) == 32);
static_assert(offsetof(SkinnedVertex, weights) == 32 && offsetof(SkinnedVertex, joints) == 48 &&
              offsetof(SkinnedVertex, tangent) == 52);

class ModelMesh : public BinAsset {
public:
    // Reads the mesh body; refuses an unknown meshType, counts past the end of the file and any
    // index at or past vertexCount.
    [[nodiscard]] bool Read(ByteReader& reader) override;

    // Bytes per in-memory record of this mesh's layout (44 or 64).
    size_t VertexStride() const;
    const void* VertexData() const;

    int32_t meshType = 0;
    std::vector<uint32_t> indices;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    // Exactly one of the two is filled, by meshType.
    std::vector<StaticVertex> staticVertices;
    std::vector<SkinnedVertex> skinnedVertices;
};

// Per-vertex tangents summed over the whole triangles that use each vertex, then normalised.
// Every index must be below vertexCount (the mesh reader guarantees it).
void ComputeTangents(StaticVertex* vertices, uint32_t vertexCount, const uint32_t* indices,
                     uint32_t indexCount);
void ComputeTangents(SkinnedVertex* vertices, uint32_t vertexCount, const uint32_t* indices,
                     uint32_t indexCount);
