// Field-by-field little-endian writer of model files.
#include "ModelWriter.h"

#include "ArtPipeline/ModelFormat.h"

#include <cstring>
#include <fstream>

namespace {

// Turns a BuiltModel into the bytes of a model file and saves them. WriteModel appends everything
// to one Out buffer: a container header, the mesh chunk, then skeleton and animation chunks when
// the model has joints, and an end marker. Sizes are unknown while a body is being written, so
// each is first written as zero and patched in place afterwards. ComputeInverseBinds supplies the
// skeleton chunk with matrices reduced to rotation and translation, and WriteModelFile writes the
// finished buffer in one go.
class Out {
public:
    void U8(uint8_t v) { bytes.push_back(v); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    // Sends the float's bit pattern through U32, so the byte order doesn't depend on the host:
    // 1.0f is 0x3F800000 and comes out as 00 00 80 3F.
    void F32(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        U32(u);
    }
    void Vec3(const glm::vec3& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    // Quaternions go x, y, z, w.
    void Quat(const glm::quat& q) {
        F32(q.x);
        F32(q.y);
        F32(q.z);
        F32(q.w);
    }
    // A chunk header whose size is filled in by EndChunk.
    size_t BeginChunk(uint32_t tag) {
        U32(tag);
        U32(0);
        return bytes.size();
    }
    // bodyStart must be the value BeginChunk returned: the four bytes just before it are the size
    // field. The size counts the body only, not the tag and size.
    void EndChunk(size_t bodyStart) {
        const uint32_t size = uint32_t(bytes.size() - bodyStart);
        for (int i = 0; i < 4; ++i)
            bytes[bodyStart - 4 + size_t(i)] = uint8_t(size >> (8 * i));
    }
    std::vector<uint8_t> bytes;
};

void WriteMesh(Out& out, const BuiltModel& model) {
    // Having joints selects the vertex layout as well as the type: 32 bytes per static vertex, 52
    // per skinned one (16 of weights and 4 of joint indices more).
    const bool skinned = !model.joints.empty();
    const size_t body = out.BeginChunk(kTagMesh);
    out.I32(skinned ? kMeshTypeSkinned : kMeshTypeStatic);
    out.U32(uint32_t(model.mesh.Indices().size()));
    for (uint32_t index : model.mesh.Indices())
        out.U32(index);
    out.U32(uint32_t(model.mesh.Vertices().size()));
    for (const BuildVertex& v : model.mesh.Vertices()) {
        out.Vec3(v.position);
        out.Vec3(v.normal);
        out.F32(v.uv.x);
        out.F32(v.uv.y);
        if (!skinned)
            continue;
        // Rigid binding: the whole weight on one joint; unused slots weight 0, index 0.
        out.F32(1.0f);
        out.F32(0.0f);
        out.F32(0.0f);
        out.F32(0.0f);
        out.U8(v.joint);
        out.U8(0);
        out.U8(0);
        out.U8(0);
    }
    out.EndChunk(body);
}

void WriteSkeleton(Out& out, const BuiltModel& model) {
    const std::vector<InverseBind> inverse = ComputeInverseBinds(model.joints);
    const size_t body = out.BeginChunk(kTagSkeleton);
    out.U32(uint32_t(model.joints.size()));
    for (size_t i = 0; i < model.joints.size(); ++i) {
        const BuildJoint& j = model.joints[i];
        // The name is length-prefixed with one byte and has no terminator.
        out.U8(uint8_t(j.name.size()));
        for (char c : j.name)
            out.U8(uint8_t(c));
        out.I32(j.parent);
        out.Vec3(j.position);
        out.Quat(j.rotation);
        out.Vec3(inverse[i].translation);
        out.Quat(inverse[i].rotation);
    }
    out.EndChunk(body);
}

void WriteAnimation(Out& out, const BuiltModel& model) {
    const size_t body = out.BeginChunk(kTagAnimation);
    out.F32(model.duration);
    out.I32(int32_t(model.tracks.size()));
    // No joint index is written, so a track belongs to a joint only by its position in the list.
    for (const std::vector<BuildKey>& track : model.tracks) {
        out.I32(int32_t(track.size()));
        for (const BuildKey& key : track) {
            out.F32(key.time);
            out.Vec3(key.translation);
            out.Quat(key.rotation);
        }
    }
    out.EndChunk(body);
}

} // namespace

std::vector<InverseBind> ComputeInverseBinds(const std::vector<BuildJoint>& joints) {
    std::vector<glm::quat> globalRotation(joints.size());
    std::vector<glm::vec3> globalPosition(joints.size());
    std::vector<InverseBind> inverse(joints.size());
    for (size_t i = 0; i < joints.size(); ++i) {
        const BuildJoint& j = joints[i];
        if (j.parent < 0) {
            globalRotation[i] = j.rotation;
            globalPosition[i] = j.position;
        } else {
            // The parent's globals are read here, so parents must precede their children in the
            // list.
            const size_t p = size_t(j.parent);
            // Normalizing stops rounding error building up down the chain; the conjugate below is
            // the inverse only for a unit quaternion.
            globalRotation[i] = glm::normalize(globalRotation[p] * j.rotation);
            globalPosition[i] = globalPosition[p] + globalRotation[p] * j.position;
        }
        // Inverse of [R | p]: rotation R^T (the conjugate) and translation -R^T p.
        inverse[i].rotation = glm::conjugate(globalRotation[i]);
        // Unrotated example: a root at (0, 1, 0) with a child at (0, 2, 0) puts the child at (0,
        // 3, 0), so its inverse translation is (0, -3, 0).
        inverse[i].translation = -(inverse[i].rotation * globalPosition[i]);
    }
    return inverse;
}

std::vector<uint8_t> WriteModel(const BuiltModel& model) {
    Out out;
    out.U32(kTagContainer);
    out.U32(0);
    WriteMesh(out, model);
    if (!model.joints.empty()) {
        WriteSkeleton(out, model);
        WriteAnimation(out, model);
    }
    // The end marker, then the container's size: every byte after its header.
    out.U32(0);
    out.U32(0);
    // Taken after the end marker is appended, so the marker's 8 bytes are counted.
    const uint32_t containerSize = uint32_t(out.bytes.size() - kChunkHeaderBytes);
    for (int i = 0; i < 4; ++i)
        out.bytes[4 + size_t(i)] = uint8_t(containerSize >> (8 * i));
    return out.bytes;
}

bool WriteModelFile(const BuiltModel& model, const std::string& path) {
    const std::vector<uint8_t> bytes = WriteModel(model);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}
