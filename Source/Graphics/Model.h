// A model file on the GPU: the mesh, skeleton and clips read by the model reader, one vertex
// buffer in the static (44-byte) or skinned (64-byte) layout, and an index buffer.
#pragma once

#include "ArtPipeline/AnimationData.h"
#include "ArtPipeline/ModelMesh.h"
#include "Graphics/RenderableObject.h"

#include <cstdint>
#include <memory>
#include <string>

class GLSLShader;
struct ClipState;

class Model : public RenderableObject {
public:
    enum ModelType : int32_t { Static = 0, Skinned = 1 };

    // Reads the model file at path ('\' read as '/'); not yet on the GPU. Null, with the reason
    // logged, when the file cannot be read, breaks the format or holds no mesh.
    static std::unique_ptr<Model> Load(const std::string& path);
    // Takes the mesh and animation set of a model read into memory; mesh must not be null.
    Model(std::unique_ptr<ModelMesh> mesh, std::unique_ptr<AnimationDataSet> animationDataSet);
    ~Model() override;

    // Models are drawn with DrawSkinned or DrawStatic; this does nothing.
    void Draw() override {}
    // Uploads the vertex records and indices; the vertex array stays bound.
    void Init() override;
    void SetupAttributes() override;

    // Poses the skeleton for the clip at clipTime (seconds into the clip), uploads the
    // skinning matrices to shader's "skinningMatrices" and draws. The material is bound.
    void DrawSkinned(const ClipState& clip, float clipTime, GLSLShader* shader);
    // Draws without animation: a skinned model in its bind pose (identity skinning).
    void DrawStatic(GLSLShader* shader);

    [[nodiscard]] unsigned int GetIndexBuffer() const { return m_ebo; }
    [[nodiscard]] size_t VertexStride() const;

    int32_t modelType = Static;
    std::unique_ptr<AnimationDataSet> m_animationDataSet;  // null for a static model
    std::unique_ptr<ModelMesh> mesh;

private:
    void DrawIndices() const;

    unsigned int m_ebo = 0;
};
