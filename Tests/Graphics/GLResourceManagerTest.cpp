// The resource manager on a real driver: shared resources by name, built-in shapes without
// files, reverse lookups, release of every GL object, and the fatal refusals.
#include "Graphics/ResourceManager.h"
#include "Graphics/GLSLShader.h"
#include "Graphics/Material.h"
#include "Graphics/Model.h"
#include "Graphics/ShaderPrograms.h"
#include "Graphics/Texture.h"
#include "Support/GLTestContext.h"
#include "Support/TestFiles.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

namespace {

// Each test makes its own ResourceManager on the context that GLTest provides, loads what it needs
// by name and then compares the manager's answers with the state that the driver reports. No
// manager is shared between tests, so the counts checked here start from zero every time.
class GLResourceManagerTest : public GLTest {};

const char* const s_floor = "Assets/Textures/Floor.png";
const char* const s_crate = "Assets/Model/Crate.bin";

TEST_F(GLResourceManagerTest, ProgramsLinkUnderTheirNames) {
    ResourceManager resources(QUILL_DATA_ROOT);
    EXPECT_TRUE(resources.GetShaderNames().empty());
    // Making the manager loads no program; the list is empty until this call.
    resources.LoadShaders();
    // The program names, not their folders: the font's folder is "fontShader".
    const std::vector<std::string> names = resources.GetShaderNames();
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names.front(), "StaticModelShader");
    EXPECT_NE(std::find(names.begin(), names.end(), "FontShader"), names.end());
    // Each name goes round once, from name to shader and back to the same name. The link status
    // comes from the driver, because a pointer that is not null only proves that an entry exists.
    for (const ShaderProgramDef& def : BuiltInShaderPrograms()) {
        SCOPED_TRACE(def.name);
        GLSLShader* shader = resources.GetShader(def.name);
        ASSERT_TRUE(shader);
        GLint linked = GL_FALSE;
        glGetProgramiv(shader->GetProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        EXPECT_EQ(resources.GetShaderName(shader), def.name);
    }
}

TEST_F(GLResourceManagerTest, BuiltInShapesNeverTouchTheFileSystem) {
    TempFolder empty;  // no file of any name exists below it
    ResourceManager resources(empty.Path().string());
    resources.LoadPrimitiveModels();
    EXPECT_EQ(resources.ModelCount(), 6u);
    for (const char* name : {"Sphere", "Cube", "Quad", "Axis", "UIQuad", "Cylinder"}) {
        SCOPED_TRACE(name);
        // The lookup returns the common base type, which already gives access to the vertex array.
        RenderableObject* shape = resources.GetModel(name);
        ASSERT_TRUE(shape);
        EXPECT_NE(shape->GetVertexArray(), 0u);
        EXPECT_EQ(resources.GetModelName(shape), name);
    }
    // Counted again after the lookups: if GetModel or GetModelName added an entry for a known
    // shape, the count would now be above 6.
    EXPECT_EQ(resources.ModelCount(), 6u);
}

TEST_F(GLResourceManagerTest, MaterialsShareResourcesByName) {
    ResourceManager resources(QUILL_DATA_ROOT);
    resources.LoadShaders();
    const glm::vec3 red(1, 0, 0);
    // The arguments run model, diffuse, program, normal map, colour, effect texture. This material
    // has a normal map and no effect texture; the next has it the other way round.
    Material* a = resources.CreateMaterial(s_crate, s_floor, "StaticModelShader", "Assets/Textures/FlatNormal.png", red, "");
    // The same names, one of them spelled with backslashes.
    Material* b = resources.CreateMaterial("Assets\\Model\\Crate.bin", "Assets\\Textures\\Floor.png",
                                           "StaticModelShader", "", glm::vec3(0, 0, 1), s_floor);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->m_model, b->m_model);
    EXPECT_EQ(a->m_diffuse, b->m_diffuse);
    // The floor picture fills two slots of b, and both hold the one shared texture.
    EXPECT_EQ(b->m_effectTexture, a->m_diffuse);
    EXPECT_EQ(a->m_shader, b->m_shader);
    EXPECT_EQ(b->m_normalMap, nullptr);
    EXPECT_EQ(a->m_colour, red);
    // Floor.png and FlatNormal.png make two. The backslash spelling, the second use as an effect
    // and the empty names add nothing.
    EXPECT_EQ(resources.TextureCount(), 2u);
    EXPECT_EQ(resources.GetTextureName(a->m_diffuse), s_floor);
    EXPECT_EQ(resources.GetModelName(a->m_model), s_crate);
    EXPECT_EQ(resources.GetTexture(""), nullptr);

    // Binding puts each present texture on its unit and leaves the others alone.
    Texture outside(std::string(QUILL_DATA_ROOT) + "/Assets/Textures/White.png");
    // The manager did not load this texture, so the reverse lookup gives an empty name instead of
    // failing.
    EXPECT_EQ(resources.GetTextureName(&outside), "");
    // Bind acts on the active unit, so unit 1 is chosen first. The outside texture marks that
    // unit: b has no normal map and must leave it in place.
    glActiveTexture(GL_TEXTURE1);
    outside.Bind();
    b->Bind();
    GLint bound = 0;
    for (const auto& [unit, expected] : {std::pair{GL_TEXTURE0, a->m_diffuse->GetTexture()},
                                         std::pair{GL_TEXTURE1, outside.GetTexture()},
                                         std::pair{GL_TEXTURE3, a->m_diffuse->GetTexture()}}) {
        // The driver answers the binding query for the active unit only, so the switch has to come
        // before the read.
        glActiveTexture(unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(GLuint(bound), expected) << "unit " << unit - GL_TEXTURE0;
    }
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
    EXPECT_EQ(GLuint(bound), b->m_shader->GetProgram());
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), b->m_model->GetVertexArray());
    glBindVertexArray(0);
    glUseProgram(0);
    resources.DestroyMaterial(a);
    resources.DestroyMaterial(b);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLResourceManagerTest, DestructionReleasesEveryGLObject) {
    // Plain GL names, kept outside the block because the objects they are read from are gone when
    // the checks run.
    GLuint texture = 0, program = 0, vertexArray = 0, indexBuffer = 0;
    {
        ResourceManager resources(QUILL_DATA_ROOT);
        resources.LoadShaders();
        texture = resources.GetTexture(s_floor)->GetTexture();
        program = resources.GetShader("QuadShader")->GetProgram();
        // The index buffer is asked for through Model, while the lookup returns the base type.
        Model* model = dynamic_cast<Model*>(resources.GetModel(s_crate));
        ASSERT_TRUE(model);
        vertexArray = model->GetVertexArray();
        indexBuffer = model->GetIndexBuffer();
        // The names must be live here; otherwise a false answer after the block would prove
        // nothing about release.
        ASSERT_TRUE(glIsTexture(texture) && glIsProgram(program) && glIsBuffer(indexBuffer));
    }
    EXPECT_FALSE(glIsTexture(texture));
    // GL keeps a deleted program alive while it is current, so this also needs the manager's
    // programs to be out of use at the end of the block.
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_FALSE(glIsVertexArray(vertexArray));
    EXPECT_FALSE(glIsBuffer(indexBuffer));
}

TEST_F(GLResourceManagerTest, MissingResourcesAreFatal) {
    // In this style the child process starts the test again from the top, so it sets up its own GL
    // context instead of using a forked copy of the parent's driver state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ResourceManager resources(QUILL_DATA_ROOT);
    resources.LoadShaders();
    // Each call must end the process with code 1. The empty pattern accepts whatever is written to
    // stderr, so the wording of the messages is not fixed here.
    EXPECT_EXIT(resources.GetShader("None"), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(resources.LoadModel("Assets/Model/Missing.bin"), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(resources.GetTexture("Assets/Textures/Missing.png"), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(resources.CreateMaterial("Cube", "", "NoSuchShader", "", glm::vec3(1.0f), ""),
                testing::ExitedWithCode(1), "");
}

} // namespace
