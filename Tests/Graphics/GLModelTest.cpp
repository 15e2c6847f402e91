// Models on a real driver: vertex layouts and buffer sizes of every shipped model, a skinned
// triangle moved by its joint matrix, and the hero and a crate drawn and read back.
#include "Graphics/Model.h"
#include "ArtPipeline/ArtPipeline.h"
#include "Graphics/GLSLShader.h"
#include "Graphics/Material.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/Texture.h"
#include "Support/GLTestContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Loads and draws models, then checks them by asking GL for its own state or by reading pixels
// back. Three paths are covered: the shipped files go through ResourceManager and have their
// vertex arrays inspected, a hand-built triangle shows that a joint's key moves its vertices, and
// two materials are drawn whole and measured for coverage and colour. The helpers act on whatever
// is bound at the time, so a model's geometry must be bound before its buffers are queried and a
// program must be in use before its uniforms are set.
class GLModelTest : public GLTest {};

// The size comes from the buffer bound to the target. For GL_ELEMENT_ARRAY_BUFFER that binding
// belongs to the current vertex array, so the right one must be bound first.
GLint BufferSize(GLenum target) {
    GLint size = 0;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    return size;
}

// Reads the attribute state of the bound vertex array. The value starts at -1 so that a query that
// writes nothing cannot pass for GL_FALSE, which is 0.
GLint AttributeValue(GLuint index, GLenum what) {
    GLint value = -1;
    glGetVertexAttribiv(index, what, &value);
    return value;
}

// glUniform calls write to the program in use, so this shader must already be current. GL_FALSE
// means no transpose, because glm stores matrices by column as GL expects.
void SetMatrix(GLSLShader* shader, UniformId id, const glm::mat4& m) {
    glUniformMatrix4fv(shader->GetUniform(id), 1, GL_FALSE, glm::value_ptr(m));
}

// GL counts window coordinates from the bottom left, so y grows upwards.
std::array<uint8_t, 4> Pixel(int x, int y) {
    std::array<uint8_t, 4> rgba = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// Pixels of the whole test window that are not the black clear colour.
int CoveredPixels(std::array<uint8_t, 4>* sample = nullptr) {
    const int w = GLTestContext::Width(), h = GLTestContext::Height();
    std::vector<uint8_t> rgba(size_t(w * h * 4));
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int covered = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // Alpha is left out of the test, since the clear alpha differs between the tests here.
        if (rgba[i] == 0 && rgba[i + 1] == 0 && rgba[i + 2] == 0)
            continue;
        ++covered;
        // Each covered pixel overwrites the last, so the caller gets the final one in read order,
        // the rightmost in the topmost covered row. With nothing covered the sample keeps the
        // caller's value.
        if (sample)
            *sample = {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    return covered;
}

// Names are built relative to the data root, because the ResourceManager they are passed to was
// given that root itself.
std::vector<std::string> ShippedModels() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(QUILL_DATA_ROOT) / "Assets/Model"))
        if (e.path().extension() == ".bin")
            names.push_back("Assets/Model/" + e.path().filename().string());
    // Directory iteration has no defined order; sorting keeps the order of loads and failures the
    // same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(GLModelTest, EveryShippedModelUploadsItsLayout) {
    ResourceManager resources(QUILL_DATA_ROOT);
    const std::vector<std::string> names = ShippedModels();
    // Guards against an empty or partly filled folder, where the loop below would pass by checking
    // little or nothing.
    ASSERT_GE(names.size(), 14u);
    int skinnedCount = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // A null result from the loader and an object of another type both end as null here, and
        // the assertion then stops the test.
        Model* model = dynamic_cast<Model*>(resources.LoadModel(name));
        ASSERT_TRUE(model);
        const bool skinned = model->modelType == Model::Skinned;
        skinnedCount += skinned;
        // Bytes per vertex. A skinned mesh of 100 vertices must therefore fill 6400 bytes, and a
        // static one 4400.
        const GLint stride = skinned ? 64 : 44;
        model->BindGeometry();
        EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER), GLint(model->mesh->vertexCount) * stride);
        // Indices are 32 bits wide, hence four bytes each.
        EXPECT_EQ(BufferSize(GL_ELEMENT_ARRAY_BUFFER), GLint(model->mesh->indexCount * 4));
        EXPECT_EQ(AttributeValue(0, GL_VERTEX_ATTRIB_ARRAY_STRIDE), stride);
        EXPECT_EQ(AttributeValue(3, GL_VERTEX_ATTRIB_ARRAY_SIZE), skinned ? 4 : 3);
        EXPECT_EQ(AttributeValue(skinned ? 5 : 3, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
        if (skinned) {
            GLint integer = 0;
            // The integer flag is set only when the attribute was given through
            // glVertexAttribIPointer. With the plain call the bytes would become floats, and a
            // shader input declared as an integer would not get the joint numbers.
            glGetVertexAttribIiv(4, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &integer);
            EXPECT_EQ(integer, 1);
            EXPECT_EQ(AttributeValue(4, GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_UNSIGNED_BYTE);
            EXPECT_EQ(AttributeValue(5, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 64);
        } else {
            EXPECT_EQ(AttributeValue(4, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
        }
    }
    EXPECT_GE(skinnedCount, 4);  // the hero and the three enemy kinds
    glBindVertexArray(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// One triangle around the origin whose three vertices follow joint 1 alone.
std::unique_ptr<Model> JointOneTriangle(float jointOneX) {
    // Ownership runs inwards: the skeleton moves into the animation set, and the mesh and set move
    // into the model, so nothing here is kept by the caller.
    auto mesh = std::make_unique<ModelMesh>();
    mesh->meshType = 1;
    mesh->indices = {0, 1, 2};
    mesh->indexCount = 3;
    mesh->vertexCount = 3;
    const float corners[3][2] = {{-0.2f, -0.2f}, {0.2f, -0.2f}, {0.0f, 0.2f}};
    for (const auto& c : corners) {
        // Zeroing leaves the other weights at 0, so the single weight of 1 on joint 1 decides the
        // position alone.
        SkinnedVertex v = {};
        v.position[0] = c[0];
        v.position[1] = c[1];
        v.normal[2] = 1.0f;
        v.weights[0] = 1.0f;
        v.joints[0] = 1;
        mesh->skinnedVertices.push_back(v);
    }
    auto skeleton = std::make_unique<Skeleton>();
    skeleton->numberOfJoints = 2;
    skeleton->joints.resize(2);
    skeleton->joints[1].parentIndex = 0;
    skeleton->PostLoad();
    auto set = std::make_unique<AnimationDataSet>(std::move(skeleton));
    set->wholeAnimation = std::make_unique<AnimationData>();
    JointKey still;
    JointKey moved;
    moved.translation = glm::vec3(jointOneX, 0.0f, 0.0f);
    // One track per joint in skeleton order, each with a single key: joint 0 stays put and joint 1
    // carries the offset.
    set->wholeAnimation->tracks = {{still}, {moved}};
    return std::make_unique<Model>(std::move(mesh), std::move(set));
}

TEST_F(GLModelTest, JointIndicesReachTheShaderAsIntegers) {
    ResourceManager resources(QUILL_DATA_ROOT);
    resources.LoadShaders();
    GLSLShader* shader = resources.GetShader("SkinnedModelOutlineShader");
    struct Row {
        const char* name;
        float jointOneX;
        bool centreCovered;
    };
    // With identity matrices, mesh units are clip units. At rest the triangle spans x from -0.2 to
    // 0.2 and covers the centre; moved by 0.6 it spans 0.4 to 0.8 and leaves the centre black.
    const Row rows[] = {{"joint 1 at rest", 0.0f, true}, {"joint 1 moved right", 0.6f, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Model> model = JointOneTriangle(row.jointOneX);
        model->Init();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(shader->GetProgram());
        for (UniformId id : {UNIFORM_PROJ_MATRIX, UNIFORM_MODEL_MATRIX, UNIFORM_VIEW_MATRIX, UNIFORM_NORMAL_MATRIX})
            SetMatrix(shader, id, glm::mat4(1.0f));
        model->BindGeometry();
        ClipState clip;
        clip.clip = model->m_animationDataSet->wholeAnimation.get();
        // One frame cursor per joint, so the size must match the skeleton's two joints; both start
        // at key 0.
        clip.m_currentJointPosesFrame.assign(2, 0);
        model->DrawSkinned(clip, 0.0f, shader);
        const int c = GLTestContext::Width() / 2;
        // Blue alone decides whether the pixel counts as covered, so this check needs a shader
        // output with some blue in it.
        EXPECT_EQ(Pixel(c, c)[2] != 0, row.centreCovered);
        // Moved by 0.6 of the half-width, the triangle's centre lands at 80% of the width.
        EXPECT_EQ(Pixel(GLTestContext::Width() * 8 / 10, c)[2] != 0, !row.centreCovered);
        // The bind-pose draw ignores the joint's key.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // In the moved row the centre was empty a moment ago. Finding it covered now shows that
        // the 0.6 offset from the skinned draw did not carry over into this one.
        model->DrawStatic(shader);
        EXPECT_NE(Pixel(c, c)[2], 0);
    }
    glBindVertexArray(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Looks at the model from its front (model -z) with an orthographic box around its mesh.
void FrameModelFromFront(GLSLShader* shader, const Model& model) {
    // The bounds start inside out, so the first vertex replaces both of them.
    glm::vec3 low(1e9f), high(-1e9f);
    for (uint32_t i = 0; i < model.mesh->vertexCount; ++i) {
        const float* p = model.modelType == Model::Skinned ? model.mesh->skinnedVertices[i].position
                                                           : model.mesh->staticVertices[i].position;
        low = glm::min(low, glm::vec3(p[0], p[1], p[2]));
        high = glm::max(high, glm::vec3(p[0], p[1], p[2]));
    }
    const glm::vec3 centre = (low + high) * 0.5f;
    // Half of the larger extent would touch the window edges; 0.7 leaves a margin. A model 2 wide
    // and 1 tall gives 1.4, a view 2.8 across, of which the model takes about 71%.
    const float half = glm::max(high.x - low.x, high.y - low.y) * 0.7f;
    // The eye stands 10 units in front of the nearest vertex, which puts the model beyond the 0.1
    // near plane and leaves about 90 units of depth before the far one.
    const glm::mat4 view = glm::lookAt(glm::vec3(centre.x, centre.y, low.z - 10.0f), centre, glm::vec3(0, 1, 0));
    const glm::mat4 proj = glm::ortho(-half, half, -half, half, 0.1f, 100.0f);
    SetMatrix(shader, UNIFORM_PROJ_MATRIX, proj);
    SetMatrix(shader, UNIFORM_VIEW_MATRIX, view);
    SetMatrix(shader, UNIFORM_MODEL_MATRIX, glm::mat4(1.0f));
    // The model matrix is identity, so the inverse transpose of the view alone turns normals into
    // view space.
    SetMatrix(shader, UNIFORM_NORMAL_MATRIX, glm::transpose(glm::inverse(view)));
}

// The lit programs with full white ambient light and no lights: a white texture then gives
// white pixels wherever the model covers the window.
void SetUnlitWhite(GLSLShader* shader) {
    glUniform3f(shader->GetUniform(UNIFORM_GLOBAL_AMBIENT), 1.0f, 1.0f, 1.0f);
    glUniform1i(shader->GetUniform(UNIFORM_LIGHT_NUMBER), 0);
    glUniform1f(shader->GetUniform(UNIFORM_ALPHA), 1.0f);
    glUniform1f(shader->GetUniform(UNIFORM_TEX_COORD_X_SCALE), 1.0f);
    glUniform1f(shader->GetUniform(UNIFORM_TEX_COORD_Y_SCALE), 1.0f);
    glUniform3f(shader->GetUniform(UNIFORM_SCALING), 1.0f, 1.0f, 1.0f);
    glUniform3f(shader->GetUniform(UNIFORM_TINT_COLOR), 0.0f, 0.0f, 0.0f);
    // Samplers take texture unit numbers, not texture names: the colour texture is read from unit
    // 0 and the normal map from unit 1.
    glUniform1i(shader->GetUniform(UNIFORM_TEX), 0);
    glUniform1i(shader->GetUniform(UNIFORM_NORMAL_MAP), 1);
}

TEST_F(GLModelTest, HeroAndCrateDrawFrontFacingAndWhite) {
    ResourceManager resources(QUILL_DATA_ROOT);
    resources.LoadShaders();
    struct Row {
        const char* model;
        const char* shader;
        bool skinned;
    };
    const Row rows[] = {
        {"Assets/Model/Hero.bin", "SkinnedModelShader", true},
        {"Assets/Model/Crate.bin", "StaticModelShader", false},
    };
    glEnable(GL_DEPTH_TEST);
    // Back faces are dropped, so only triangles wound towards the eye can add covered pixels.
    glEnable(GL_CULL_FACE);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.model);
        Material* material = resources.CreateMaterial(row.model, "Assets/Textures/White.png", row.shader,
                                                      "Assets/Textures/FlatNormal.png", glm::vec3(1.0f), "");
        Model* model = dynamic_cast<Model*>(material->m_model);
        ASSERT_TRUE(model);
        ASSERT_EQ(model->modelType == Model::Skinned, row.skinned);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Must come before the two helpers below, as their uniforms go to the program in use.
        material->Bind();
        FrameModelFromFront(material->m_shader, *model);
        SetUnlitWhite(material->m_shader);
        if (row.skinned) {
            ClipState clip;
            clip.clip = model->m_animationDataSet->wholeAnimation.get();
            // The cursor list is sized from the loaded skeleton, one entry per joint, all at the
            // first key.
            clip.m_currentJointPosesFrame.assign(model->m_animationDataSet->skeleton->numberOfJoints, 0);
            model->DrawSkinned(clip, 0.0f, material->m_shader);
        } else {
            model->DrawStatic(material->m_shader);
        }
        std::array<uint8_t, 4> sample = {};
        const int covered = CoveredPixels(&sample);
        const int total = GLTestContext::Width() * GLTestContext::Height();
        // The framing lets the model's bounding square fill at most 1 / 1.4², about 51% of the
        // window. Under 5% means that hardly anything was drawn, and over 90% that the framing or
        // the clear went wrong.
        EXPECT_GT(covered, total / 20);
        EXPECT_LT(covered, total * 9 / 10);
        EXPECT_EQ(sample[0], 255);
        EXPECT_EQ(sample[1], 255);
        EXPECT_EQ(sample[2], 255);
        resources.DestroyMaterial(material);
    }
    // Returns both switches to GL's defaults, as the context's state outlives this test body.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
