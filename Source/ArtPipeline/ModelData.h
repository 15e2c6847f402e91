// A model file read into memory: the mesh and, for a skinned model, its animation set. This is
// everything a model file holds, before any of it goes to the GPU.
#pragma once

#include "ArtPipeline/AnimationData.h"
#include "ArtPipeline/ModelMesh.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class ModelData {
public:
    enum ModelType : int32_t { Static = 0, Skinned = 1 };

    // Reads the model file at path ('\' read as '/'). Null when the file cannot be opened, does
    // not start with the container tag, or breaks the format; every refusal is logged with the
    // file, chunk, field and value, and also given in *error when error is not null.
    static std::unique_ptr<ModelData> Load(const std::string& path, std::string* error = nullptr);
    // The same over bytes in memory; source names them in log lines.
    static std::unique_ptr<ModelData> Read(const uint8_t* data, size_t size, const std::string& source,
                                           std::string* error = nullptr);

    int32_t modelType = Static;
    // Null for a static model; for a skinned one it always holds the whole animation.
    std::unique_ptr<AnimationDataSet> m_animationDataSet;
    // Null when the file holds no mesh chunk.
    std::unique_ptr<ModelMesh> mesh;
};
