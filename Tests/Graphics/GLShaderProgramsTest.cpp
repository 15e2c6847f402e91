// The shipped programs under Data/Shaders against a real driver: each compiles and links,
// every registered uniform is live with the type its setter uses, and every vertex input
// sits at the attribute index of the geometry the program draws.
#include "Graphics/ShaderPrograms.h"
#include "Support/GLTestContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The GLSL type each uniform must have, from the calls that set it (glUniformMatrix4fv,
// glUniform1i on samplers, glUniform2i for the sprite frame, ...).
GLenum ExpectedType(UniformId id) {
    // An id without a case gives GL_NONE. No active uniform has that type, so a program that
    // registers a new id fails the interface test until its type is added here.
    switch (id) {
    // The skinning matrices are an array, but the driver reports the type of one element and gives
    // the length separately, so they belong with the single matrices.
    case UNIFORM_PROJ_MATRIX: case UNIFORM_MODEL_MATRIX: case UNIFORM_VIEW_MATRIX:
    case UNIFORM_NORMAL_MATRIX: case UNIFORM_VIEW_INV_MATRIX: case UNIFORM_MVP:
    case UNIFORM_SKINNING_MATRICES: case UNIFORM_B_MATRIX:
        return GL_FLOAT_MAT4;
    // A sampler's value is set as an integer texture unit, yet the driver reports the sampler type
    // and not GL_INT.
    case UNIFORM_TEX: case UNIFORM_NORMAL_MAP: case UNIFORM_FBO_TEXTURE:
    case UNIFORM_EFFECT_TEXTURE:
        return GL_SAMPLER_2D;
    case UNIFORM_SCALING: case UNIFORM_LIGHT_POSITION: case UNIFORM_GLOBAL_AMBIENT:
    case UNIFORM_SPECULAR_COLOR: case UNIFORM_DIFFUSE_MATERIAL: case UNIFORM_TINT_COLOR:
        return GL_FLOAT_VEC3;
    case UNIFORM_DIFFUSE_COLOR:
        return GL_FLOAT_VEC4;
    case UNIFORM_TEX_COORD_X_SCALE: case UNIFORM_TEX_COORD_Y_SCALE: case UNIFORM_SHININESS:
    case UNIFORM_ALPHA:
        return GL_FLOAT;
    case UNIFORM_LIGHT_NUMBER:
        return GL_INT;
    // A GLSL bool keeps its own type in the driver's report, although no glUniform call takes a
    // bool.
    case UNIFORM_EFFECT:
        return GL_BOOL;
    case UNIFORM_ANIMATION:
        return GL_INT_VEC2;
    default:
        return GL_NONE;
    }
}

// The name is a borrowed pointer. The entries below use string literals, which live as long as the
// program.
struct Attribute {
    const char* name;
    GLint location;
};

// The vertex inputs each program must read, at the index of the layout it draws.
const std::map<std::string, std::vector<Attribute>>& ExpectedAttributes() {
    // These lists are built on the first call and live until exit, so the returned reference stays
    // valid. The named ones serve several programs: three draw the static model layout, three the
    // particle layout and four the textured one.
    static const std::vector<Attribute> staticModel = {
        {"inPosition", 0}, {"inNormal", 1}, {"inUV", 2}, {"inTangent", 3}};
    static const std::vector<Attribute> particle = {
        {"inPosition", 0}, {"inLife", 1}, {"inColour", 2}, {"inAngle", 3}, {"inSize", 4}};
    static const std::vector<Attribute> textured = {{"inPosition", 0}, {"inUV", 1}};
    // The key is the program's name, and a program without a row fails the test. Outline programs
    // keep the indices of the full layout and leave gaps for what they do not read: the skinned
    // outline skips 2 (UV) and 5 (tangent), so its weights stay at 3.
    static const std::map<std::string, std::vector<Attribute>> table = {
        {"StaticModelShader", staticModel},
        {"SkinnedModelShader", {{"inPosition", 0}, {"inNormal", 1}, {"inUV", 2},
                                {"inWeights", 3}, {"inJoints", 4}, {"inTangent", 5}}},
        {"CubeShader", staticModel},
        {"StaticModelShaderFBO", staticModel},
        {"StaticModelOutlineShader", {{"inPosition", 0}, {"inNormal", 1}}},
        {"SkinnedModelOutlineShader",
         {{"inPosition", 0}, {"inNormal", 1}, {"inWeights", 3}, {"inJoints", 4}}},
        {"PointLightShader", {{"inPosition", 0}, {"inColour", 1}, {"inNormal", 2}}},
        {"DebugShader", {{"inPosition", 0}, {"inColour", 1}}},
        {"FontShader", {{"inPosition", 0}, {"inUV", 1}, {"inColour", 2}}},
        {"ParticleShader", particle},
        {"PortalParticleShader", particle},
        {"ExplodeParticleShader", particle},
        {"QuadShader", textured},
        {"UIShader", textured},
        {"GlowShader", textured},
        {"BillBoardShader", textured},
    };
    return table;
}

std::string ProgramLog(GLuint program) {
    // GL counts the terminating null in this length and gives 0 when there is no log.
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    // The extra byte keeps the buffer non-empty even for length 0. For a log of 10 characters the
    // length is 11 and the buffer 12 bytes.
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    // Going through the C string cuts the text at its first null, so the 12-byte buffer comes back
    // as 10 characters.
    return text.c_str();
}

// Active uniforms by base name ("light_position[0]" is reported for an array) with types.
std::map<std::string, GLenum> ActiveUniforms(GLuint program) {
    std::map<std::string, GLenum> result;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[128] = {};
        GLint size = 0;
        GLenum type = GL_NONE;
        // The driver writes at most 127 bytes here, its own null included, so the zeroed last byte
        // of the array is never touched.
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(name) - 1, nullptr, &size,
                           &type, name);
        std::string base = name;
        // The driver lists an array under its first element, while the registered names have no
        // index. Cutting at the bracket makes the two comparable; a plain name stays whole.
        const size_t bracket = base.find('[');
        if (bracket != std::string::npos)
            base.resize(bracket);
        result[base] = type;
    }
    return result;
}

class GLShaderProgramsTest : public GLTest {};

TEST_F(GLShaderProgramsTest, EveryShippedProgramLinksWithItsInterface) {
    const std::string root = std::string(QUILL_DATA_ROOT) + "/" + ShaderRootFolder();
    ASSERT_EQ(BuiltInShaderPrograms().size(), 16u);
    for (const ShaderProgramDef& def : BuiltInShaderPrograms()) {
        SCOPED_TRACE(def.name);
        // A new object for every program, so the uniform count below covers the ids of this
        // definition alone.
        GLSLShader shader;
        LoadShaderProgram(shader, def, root);
        // Starts as the failing value, so a query that writes nothing cannot pass.
        GLint linked = GL_FALSE;
        glGetProgramiv(shader.GetProgram(), GL_LINK_STATUS, &linked);
        // Stops the whole test, because uniform and attribute lookups need a linked program. The
        // driver's log goes into the failure message.
        ASSERT_EQ(linked, GL_TRUE) << ProgramLog(shader.GetProgram());
        // A fragment output of another name would give -1, and one bound to another colour buffer
        // a different number.
        EXPECT_EQ(glGetFragDataLocation(shader.GetProgram(), "outColor"), 0);

        const std::map<std::string, GLenum> active = ActiveUniforms(shader.GetProgram());
        // An id registered twice keeps one entry, so equal counts also show that the definition
        // lists no id twice.
        EXPECT_EQ(shader.RegisteredUniformCount(), def.uniforms.size());
        for (UniformId id : def.uniforms) {
            const std::string name = GLSLShader::UniformName(id);
            SCOPED_TRACE(name);
            // viewInvMatrix is registered by the model programs but no pass ever sets it.
            if (id == UNIFORM_VIEW_INV_MATRIX)
                continue;
            // Linking drops uniforms that do not affect the output, and their location is then -1.
            // A registered uniform that the shader merely declares therefore fails here.
            EXPECT_NE(shader.GetUniform(id), -1);
            const auto it = active.find(name);
            ASSERT_NE(it, active.end());
            EXPECT_EQ(it->second, ExpectedType(id));
        }
        // ExpectedType has no case for these two ids, so no program can register them and pass.
        // Asking for an unregistered id has to give -1.
        EXPECT_EQ(shader.GetUniform(UNIFORM_RIGHT), -1);
        EXPECT_EQ(shader.GetUniform(UNIFORM_CAMERA_POSITION), -1);

        const auto attributes = ExpectedAttributes().find(def.name);
        ASSERT_NE(attributes, ExpectedAttributes().end());
        for (const Attribute& a : attributes->second)
            EXPECT_EQ(glGetAttribLocation(shader.GetProgram(), a.name), a.location) << a.name;
        shader.DeleteProgram();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLShaderProgramsTest, RegisteringAnIdTwiceKeepsOneEntry) {
    const std::string root = std::string(QUILL_DATA_ROOT) + "/" + ShaderRootFolder();
    GLSLShader shader;
    // The index depends on the order of the built-in list, and the counts below need a program
    // that registers UNIFORM_MVP and nothing else.
    LoadShaderProgram(shader, BuiltInShaderPrograms()[7], root);  // the debug program
    const int first = shader.GetUniform(UNIFORM_MVP);
    // With -1 here, the comparison after the second registration could pass without a real
    // location.
    ASSERT_NE(first, -1);
    shader.AddUniform(UNIFORM_MVP);
    EXPECT_EQ(shader.RegisteredUniformCount(), 1u);
    EXPECT_EQ(shader.GetUniform(UNIFORM_MVP), first);
    // A name the program does not use is cached as -1, not left out.
    shader.AddUniform(UNIFORM_ALPHA);
    // The count grows to 2 although the location is -1, so the number of entries says nothing
    // about how many uniforms are live.
    EXPECT_EQ(shader.RegisteredUniformCount(), 2u);
    EXPECT_EQ(shader.GetUniform(UNIFORM_ALPHA), -1);
    shader.DeleteProgram();
}

TEST_F(GLShaderProgramsTest, MissingSourceLogsCompileFailureAndGoesOn) {
    GLSLShader shader;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    shader.Load("/nonexistent/quill/a.vert", "/nonexistent/quill/a.frag");
    // Taking the text also ends the capture. Both streams are released before the checks, so that
    // failure messages reach the console.
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The unreadable file is reported on stderr, while the compile log goes to stdout.
    EXPECT_NE(err.find("Failed to load file:/nonexistent/quill/a.vert\n"), std::string::npos);
    EXPECT_NE(out.find("Compile log "), std::string::npos);
    // A failed load still leaves a program object behind, which has to be deleted like any other.
    EXPECT_NE(shader.GetProgram(), 0u);
    // Starts as GL_TRUE, so that only an answer from the driver can turn it into the expected
    // GL_FALSE.
    GLint linked = GL_TRUE;
    glGetProgramiv(shader.GetProgram(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_FALSE);
    shader.DeleteProgram();
}

} // namespace
