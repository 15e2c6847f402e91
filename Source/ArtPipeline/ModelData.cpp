// The model file's chunk loop and the checks that tie its chunks together.
#include "ArtPipeline/ModelData.h"

#include "ArtPipeline/ByteReader.h"
#include "ArtPipeline/ModelFormat.h"
#include "ArtPipeline/Skeleton.h"
#include "Base/Log.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Model files are a few kilobytes; anything this large is not one.
constexpr std::streamoff kMaxModelFileBytes = 256 * 1024 * 1024;

// Builds a model from a file of tagged chunks: Load brings the file into memory, Read wraps it in
// a ByteReader, and ReadModel walks the chunks. ReadChunk hands each known body to its own class
// and stores the result in the model only after a successful read. Order matters, as an animation
// needs the skeleton before it. CheckConsistency runs last, when all chunks are there to compare.
// Any failure discards the whole model, and its text comes from the reader.
std::string TagText(uint32_t tag) {
    std::string text;
    // Goes from the highest byte down, so 0x41420043 reads "AB?C"; unprintable bytes become '?' to
    // keep the log line clean.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((tag >> shift) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

bool ReadChunk(ByteReader& reader, ModelData& model, uint32_t tag) {
    if (tag == kTagMesh) {
        reader.SetChunk("mesh");
        auto mesh = std::make_unique<ModelMesh>();
        if (!mesh->Read(reader))
            return false;
        mesh->PostLoad();
        // A second mesh chunk replaces the first one.
        model.mesh = std::move(mesh);
        return true;
    }
    if (tag == kTagSkeleton) {
        reader.SetChunk("skel");
        auto skeleton = std::make_unique<Skeleton>();
        if (!skeleton->Read(reader))
            return false;
        skeleton->PostLoad();
        model.modelType = ModelData::Skinned;
        // A new set has no animation yet, so a second skeleton chunk also drops the animation read
        // for the first and needs its own after it.
        model.m_animationDataSet = std::make_unique<AnimationDataSet>(std::move(skeleton));
        return true;
    }
    // The caller passes only the three known tags, so what is left here is the animation.
    reader.SetChunk("anim");
    if (!model.m_animationDataSet)
        return reader.Fail("tag", "an animation chunk comes before any skeleton chunk");
    auto animation = std::make_unique<AnimationData>();
    if (!animation->Read(reader))
        return false;
    const uint32_t joints = model.m_animationDataSet->skeleton->numberOfJoints;
    // Tracks are matched to joints by index alone, so the counts must be equal.
    if (animation->tracks.size() != joints)
        return reader.Fail("trackCount", "value " + std::to_string(animation->tracks.size()) +
                                             " differs from the skeleton's " + std::to_string(joints) + " joints");
    animation->PostLoad();
    model.m_animationDataSet->wholeAnimation = std::move(animation);
    return true;
}

// The checks that need the whole file: the record layout, the GPU stride and the skinning
// shader must agree on whether the model is skinned.
bool CheckConsistency(ByteReader& reader, const ModelData& model) {
    reader.SetChunk("mesh");
    const bool skinned = model.modelType == ModelData::Skinned;
    // Tested before the mesh, so a skeleton without an animation is refused even in a file that
    // has no mesh.
    if (skinned && !model.m_animationDataSet->wholeAnimation) {
        reader.SetChunk("skel");
        return reader.Fail("anim", "the skeleton has no animation chunk after it");
    }
    if (!model.mesh)
        return true;
    if ((model.mesh->meshType == kMeshTypeSkinned) != skinned)
        return reader.Fail("meshType", "value " + std::to_string(model.mesh->meshType) +
                                           (skinned ? " in a file with a skeleton" : " in a file without a skeleton"));
    if (!skinned)
        return true;
    const uint32_t joints = model.m_animationDataSet->skeleton->numberOfJoints;
    // Joint numbers start at 0: with 20 joints, 19 is the highest a vertex may use and 20 is
    // refused. This needs both chunks, so it cannot be done while the mesh is read.
    for (uint32_t v = 0; v < model.mesh->vertexCount; ++v)
        for (uint8_t joint : model.mesh->skinnedVertices[v].joints)
            if (joint >= joints)
                return reader.Fail("vertices", "vertex " + std::to_string(v) + " uses joint " + std::to_string(joint) +
                                                   " of " + std::to_string(joints));
    return true;
}

std::unique_ptr<ModelData> ReadModel(ByteReader& reader) {
    uint32_t tag = 0;
    uint32_t size = 0;
    if (!reader.ReadU32(tag, "tag") || tag != kTagContainer) {
        // If the tag could not be read, the reader has already logged that. Only a tag that was
        // read but is wrong still needs a message.
        if (!reader.Failed())
            reader.Fail("tag", "first tag \"" + TagText(tag) + "\" is not the container tag");
        return nullptr;
    }
    // Read to move past the field; the value is not used, and the loop below runs on the bytes
    // left in the file.
    if (!reader.ReadU32(size, "size"))
        return nullptr;
    auto model = std::make_unique<ModelData>();
    // A short header or a zero tag ends the chunks, like the end of the file.
    while (reader.Remaining() >= kChunkHeaderBytes && reader.PeekU32(tag) && tag != 0) {
        reader.SetChunk("header");
        if (!reader.ReadU32(tag, "tag") || !reader.ReadU32(size, "size"))
            return nullptr;
        const bool known = tag == kTagMesh || tag == kTagSkeleton || tag == kTagAnimation;
        // Known chunks are read by their own fields: their size is not used.
        if (!known) {
            // A further container chunk is skipped by its size like an unknown one; the name only
            // tells the two apart in a failure line.
            reader.SetChunk(tag == kTagContainer ? "kbm2" : "unknown");
            if (!reader.Skip(size, "size"))
                return nullptr;
            continue;
        }
        if (!ReadChunk(reader, *model, tag))
            return nullptr;
    }
    if (!CheckConsistency(reader, *model))
        return nullptr;
    return model;
}

} // namespace

std::unique_ptr<ModelData> ModelData::Read(const uint8_t* data, size_t size, const std::string& source,
                                           std::string* error) {
    ByteReader reader(data, size, source);
    std::unique_ptr<ModelData> model = ReadModel(reader);
    if (error)
        *error = reader.Error();
    return model;
}

std::unique_ptr<ModelData> ModelData::Load(const std::string& path, std::string* error) {
    std::string normalised = path;
    std::replace(normalised.begin(), normalised.end(), '\\', '/');
    std::ifstream file(normalised, std::ios::binary);
    std::string message;
    if (!file)
        message = "Model file " + normalised + ": cannot be opened";
    // On a file that did not open, this does nothing and the length becomes -1. The message set
    // above is kept, because the size test runs only while it is empty.
    file.seekg(0, std::ios::end);
    const std::streamoff length = file ? std::streamoff(file.tellg()) : -1;
    if (message.empty() && (length < 0 || length > kMaxModelFileBytes))
        message = "Model file " + normalised + ": size " + std::to_string(length) + " is not that of a model file";
    if (!message.empty()) {
        Log("%s", message.c_str());
        if (error)
            *error = message;
        return nullptr;
    }
    file.seekg(0, std::ios::beg);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (length > 0)
        file.read(reinterpret_cast<char*>(bytes.data()), length);
    // Catches a file that got shorter after it was measured. An empty file passes with a count of
    // 0 and then fails in ReadModel, where the first tag is missing.
    if (file.gcount() != length) {
        message = "Model file " + normalised + ": read failed";
        Log("%s", message.c_str());
        if (error)
            *error = message;
        return nullptr;
    }
    return Read(bytes.data(), bytes.size(), normalised, error);
}
