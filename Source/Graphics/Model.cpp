// Model upload, vertex layouts and the skinned and static draws.
#include "Graphics/Model.h"

#include "ArtPipeline/ModelData.h"
#include "ArtPipeline/Skeleton.h"
#include "Base/Assert.h"
#include "Base/Log.h"
#include "Graphics/GLSLShader.h"
#include "Graphics/VertexAttributes.h"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include <cstddef>
#include <vector>

namespace {

// Turns a parsed model into GPU buffers and draws it. Having an animation set makes a model
// skinned, and that type decides the vertex stride, the attribute layout and whether DrawSkinned
// is allowed. Init must run before the first draw. The draw methods bind nothing themselves: they
// rely on the program and geometry that Material::Bind has made current.
void UploadSkinning(GLSLShader* shader, const std::vector<glm::mat4>& matrices) {
    const int location = shader ? shader->GetUniform(UNIFORM_SKINNING_MATRICES) : -1;
    if (location < 0 || matrices.empty())
        return;
    glUniformMatrix4fv(location, GLsizei(matrices.size()), GL_FALSE, glm::value_ptr(matrices[0]));
}

} // namespace

std::unique_ptr<Model> Model::Load(const std::string& path) {
    std::unique_ptr<ModelData> data = ModelData::Load(path);
    if (!data)
        return nullptr;
    if (!data->mesh) {
        Log("Model %s: the file holds no mesh chunk", path.c_str());
        return nullptr;
    }
    return std::make_unique<Model>(std::move(data->mesh), std::move(data->m_animationDataSet));
}

// The type is read from the parameter before the next initialiser moves it away. Members
// initialise in declaration order, so modelType must stay declared ahead of m_animationDataSet.
Model::Model(std::unique_ptr<ModelMesh> meshIn, std::unique_ptr<AnimationDataSet> animationDataSet)
    : modelType(animationDataSet ? Skinned : Static), m_animationDataSet(std::move(animationDataSet)),
      mesh(std::move(meshIn)) {
    QASSERT(mesh);
}

// m_ebo is 0 until Init has run, so a model that was only loaded has no index buffer to delete.
Model::~Model() {
    if (m_ebo != 0)
        glDeleteBuffers(1, &m_ebo);
}

size_t Model::VertexStride() const {
    return modelType == Static ? sizeof(StaticVertex) : sizeof(SkinnedVertex);
}

void Model::Init() {
    QASSERT(mesh && m_vao == 0);
    // The upload size uses this class's stride, so the mesh's records must have the same size: 100
    // static vertices of 44 bytes make 4400 bytes.
    QASSERT(mesh->VertexStride() == VertexStride());
    UploadVertices(mesh->VertexData(), long(size_t(mesh->vertexCount) * VertexStride()), GL_STATIC_DRAW);
    glGenBuffers(1, &m_ebo);
    // This binding is stored in the bound vertex array, which is why DrawIndices needs only an
    // offset.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(size_t(mesh->indexCount) * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    SetupAttributes();
}

void Model::SetupAttributes() {
    if (modelType == Static) {
        const GLsizei stride = sizeof(StaticVertex);
        FloatAttribute(0, 3, stride, offsetof(StaticVertex, position));
        FloatAttribute(1, 3, stride, offsetof(StaticVertex, normal));
        FloatAttribute(2, 2, stride, offsetof(StaticVertex, uv));
        FloatAttribute(3, 3, stride, offsetof(StaticVertex, tangent));
        return;
    }
    const GLsizei stride = sizeof(SkinnedVertex);
    FloatAttribute(0, 3, stride, offsetof(SkinnedVertex, position));
    FloatAttribute(1, 3, stride, offsetof(SkinnedVertex, normal));
    FloatAttribute(2, 2, stride, offsetof(SkinnedVertex, uv));
    // Slot 3 holds weights here but the tangent in the static layout; the skinned tangent is in
    // slot 5. Shaders must match the layout they draw.
    FloatAttribute(3, 4, stride, offsetof(SkinnedVertex, weights));
    // Joint indices stay integers: the shader reads them as a uvec4 to index the matrices.
    glEnableVertexAttribArray(4);
    glVertexAttribIPointer(4, 4, GL_UNSIGNED_BYTE, stride, AttributeOffset(offsetof(SkinnedVertex, joints)));
    FloatAttribute(5, 3, stride, offsetof(SkinnedVertex, tangent));
}

void Model::DrawSkinned(const ClipState& clip, float clipTime, GLSLShader* shader) {
    QASSERT(mesh);
    QASSERT(modelType == Skinned);
    if (!mesh || modelType != Skinned)
        return;
    const Skeleton& skeleton = *m_animationDataSet->skeleton;
    // The joint buffer belongs to the animation set, so every draw of this model overwrites the
    // previous pose. Evaluating, uploading and drawing must stay together for components sharing a
    // model.
    skeleton.EvaluatePose(clip, m_animationDataSet->jointMatrixbuffer, clipTime);
    UploadSkinning(shader, ComputeSkinning(m_animationDataSet->jointMatrixbuffer, skeleton));
    DrawIndices();
}

void Model::DrawStatic(GLSLShader* shader) {
    QASSERT(mesh);
    if (!mesh)
        return;
    // The program may still hold matrices from an earlier skinned draw, so one identity matrix is
    // sent for each joint.
    if (modelType == Skinned)
        UploadSkinning(shader, std::vector<glm::mat4>(m_animationDataSet->skeleton->numberOfJoints, glm::mat4(1.0f)));
    DrawIndices();
}

void Model::DrawIndices() const {
    glDrawElements(GL_TRIANGLES, GLsizei(mesh->indexCount), GL_UNSIGNED_INT, AttributeOffset(0));
}
