// Mesh chunk reader and tangent computation.
#include "ArtPipeline/ModelMesh.h"

#include "ArtPipeline/ByteReader.h"
#include "ArtPipeline/ModelFormat.h"
#include "Base/Assert.h"

#include <cmath>
#include <string>

namespace {

// Unpacks a mesh chunk into index and vertex arrays and derives a tangent for each vertex.
// ModelMesh::Read drives it in file order: type, indices, vertices, then tangents. The type picks
// the array, and the vertex type picks the record reader by overload. The tangent pass comes last
// because it needs positions and texture coordinates in place and indices already checked against
// vertexCount.
bool ReadFileRecord(ByteReader& reader, StaticVertex& v) {
    return reader.ReadFloats(v.position, 3, "vertices") && reader.ReadFloats(v.normal, 3, "vertices") &&
           reader.ReadFloats(v.uv, 2, "vertices");
}

bool ReadFileRecord(ByteReader& reader, SkinnedVertex& v) {
    return reader.ReadFloats(v.position, 3, "vertices") && reader.ReadFloats(v.normal, 3, "vertices") &&
           reader.ReadFloats(v.uv, 2, "vertices") && reader.ReadFloats(v.weights, 4, "vertices") &&
           reader.ReadBytes(v.joints, 4, "vertices");
}

template <typename Vertex>
bool ReadVertices(ByteReader& reader, std::vector<Vertex>& out, uint32_t count) {
    // Value-initialised records start with a zero tangent. The file holds none, and the tangent
    // pass adds to this field.
    out.assign(count, Vertex{});
    for (Vertex& v : out)
        if (!ReadFileRecord(reader, v))
            return false;
    return true;
}

template <typename Vertex>
void ComputeTangentsOf(Vertex* vertices, uint32_t vertexCount, const uint32_t* indices, uint32_t indexCount) {
    // The 64-bit product keeps the bound from wrapping for huge counts. One or two leftover
    // indices are ignored: with indexCount 7, t runs over 0 and 1 and index 6 is unused.
    for (uint32_t t = 0; 3 * uint64_t(t) + 2 < indexCount; ++t) {
        const uint32_t i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
        QASSERT(i0 < vertexCount && i1 < vertexCount && i2 < vertexCount);
        Vertex& v0 = vertices[i0];
        Vertex& v1 = vertices[i1];
        Vertex& v2 = vertices[i2];
        float e1[3], e2[3];
        for (int c = 0; c < 3; ++c) {
            e1[c] = v1.position[c] - v0.position[c];
            e2[c] = v2.position[c] - v0.position[c];
        }
        const float du1 = v1.uv[0] - v0.uv[0], dv1 = v1.uv[1] - v0.uv[1];
        const float du2 = v2.uv[0] - v0.uv[0], dv2 = v2.uv[1] - v0.uv[1];
        // Zero when the three texture coordinates lie on one line or coincide. Such a triangle
        // adds (1, 1, 1) instead of dividing by zero.
        const float det = du1 * dv2 - du2 * dv1;
        float tangent[3] = {1.0f, 1.0f, 1.0f};
        if (det != 0.0f) {
            const float inv = 1.0f / det;
            // Solves for the direction in which u grows. With e1 = (2, 0, 0) at uv step (1, 0) and
            // e2 = (0, 2, 0) at (0, 1), det is 1 and the tangent (2, 0, 0). It is not normalised,
            // so a triangle with a more stretched texture weighs more in the sum.
            for (int c = 0; c < 3; ++c)
                tangent[c] = (e1[c] * dv2 - e2[c] * dv1) * inv;
        }
        for (Vertex* v : {&v0, &v1, &v2})
            for (int c = 0; c < 3; ++c)
                v->tangent[c] += tangent[c];
    }
    for (uint32_t i = 0; i < vertexCount; ++i) {
        float* t = vertices[i].tangent;
        // The squares can overflow to infinity, and a NaN input reaches this point as NaN; the
        // test below catches both.
        const float length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        // A vertex of no triangle, or one whose contributions cancel, has no direction to
        // normalise; it gets the +x axis instead of NaN.
        if (!(length > 0.0f) || !std::isfinite(length)) {
            t[0] = 1.0f;
            t[1] = t[2] = 0.0f;
            continue;
        }
        for (int c = 0; c < 3; ++c)
            t[c] /= length;
    }
}

} // namespace

// Tangents must be zero on entry, since the pass adds to what they hold; a second run would mix in
// the earlier result.
void ComputeTangents(StaticVertex* vertices, uint32_t vertexCount, const uint32_t* indices, uint32_t indexCount) {
    ComputeTangentsOf(vertices, vertexCount, indices, indexCount);
}

void ComputeTangents(SkinnedVertex* vertices, uint32_t vertexCount, const uint32_t* indices, uint32_t indexCount) {
    ComputeTangentsOf(vertices, vertexCount, indices, indexCount);
}

// Follows meshType just as VertexData does, so vertexCount times this stride is the byte size of
// the array returned there.
size_t ModelMesh::VertexStride() const {
    return meshType == kMeshTypeSkinned ? sizeof(SkinnedVertex) : sizeof(StaticVertex);
}

const void* ModelMesh::VertexData() const {
    if (meshType == kMeshTypeSkinned)
        return skinnedVertices.data();
    return staticVertices.data();
}

bool ModelMesh::Read(ByteReader& reader) {
    if (!reader.ReadI32(meshType, "meshType"))
        return false;
    if (meshType != kMeshTypeStatic && meshType != kMeshTypeSkinned)
        return reader.Fail("meshType", "value " + std::to_string(meshType) + " is neither 0 nor 1");
    // The count is checked against the remaining data before it sizes the array.
    if (!reader.ReadU32(indexCount, "indexCount") || !reader.CheckCount(indexCount, 4, "indexCount"))
        return false;
    indices.assign(indexCount, 0);
    for (uint32_t& index : indices)
        if (!reader.ReadU32(index, "indices"))
            return false;
    // File records lack the 12-byte tangent: 32 bytes against 44 in memory, 52 against 64.
    const uint32_t recordBytes = meshType == kMeshTypeSkinned ? kSkinnedFileVertexBytes : kStaticFileVertexBytes;
    if (!reader.ReadU32(vertexCount, "vertexCount") || !reader.CheckCount(vertexCount, recordBytes, "vertexCount"))
        return false;
    // This has to wait until here because the file stores the indices ahead of vertexCount. With 4
    // vertices, 0 to 3 pass; with none, any index is refused.
    for (uint32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount)
            return reader.Fail("indices", "index " + std::to_string(i) + " is " + std::to_string(indices[i]) +
                                              ", not below vertexCount " + std::to_string(vertexCount));
    if (meshType == kMeshTypeSkinned) {
        if (!ReadVertices(reader, skinnedVertices, vertexCount))
            return false;
        ComputeTangents(skinnedVertices.data(), vertexCount, indices.data(), indexCount);
        return true;
    }
    if (!ReadVertices(reader, staticVertices, vertexCount))
        return false;
    ComputeTangents(staticVertices.data(), vertexCount, indices.data(), indexCount);
    return true;
}
