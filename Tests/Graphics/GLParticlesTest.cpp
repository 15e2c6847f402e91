// Particles on a real driver: the instanced vertex layout of an emitter's buffer and an
// additive instanced draw of point sprites read back from the frame.
#include "Graphics/ParticleManager.h"

#include "ArtPipeline/ImageData.h"
#include "Base/Random.h"
#include "Graphics/ShaderPrograms.h"
#include "Graphics/Texture.h"
#include "Support/GLTestContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <memory>

namespace {

// Checks how an emitter lays out its instance buffer and that overlapping particles brighten the
// same pixel. The fixture loads one shader program, makes a white texture and gives the particle
// manager this function as its way from a Texture to a GL name. Tests create emitters from shared
// parameters that point at the fixture's shader and texture, so both must outlive the emitters.
// The drawing test then renders frames through one helper that clears, updates, draws and reads
// the window centre.
unsigned int TextureName(const Texture* texture) {
    return texture->GetTexture();
}

// Channels are widened to int so that a failed expectation prints numbers rather than characters.
std::array<int, 4> ReadPixel(int x, int y) {
    std::array<unsigned char, 4> rgba = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

class GLParticlesTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Returning from the base SetUp does not stop this one, so a skip or fatal failure there
        // has to be checked before any GL call is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string root = std::string(QUILL_DATA_ROOT) + "/" + ShaderRootFolder();
        for (const ShaderProgramDef& def : BuiltInShaderPrograms())
            if (def.name == "ParticleShader")
                LoadShaderProgram(m_shader, def, root);
        // Also catches a name missing from the table, since the loop would then load nothing and
        // leave the program at 0.
        ASSERT_NE(m_shader.GetProgram(), 0u);
        ImageData white;
        white.width = 4;
        white.height = 4;
        white.bytesPerPixel = 4;
        white.layout = PIXELS_RGBA;
        // 4 by 4 pixels of 4 bytes, 64 in all, every one opaque white, so the texture brings no
        // tint of its own.
        white.pixels.assign(4 * 4 * 4, 255);
        m_texture = std::make_unique<Texture>(white);
        m_particles.Init(nullptr, &TextureName);
    }

    // Google Test calls this even when SetUp skipped or failed, so it can run with no emitters and
    // no program loaded.
    void TearDown() override {
        for (ParticleEmitter* emitter : m_particles.GetEmitters())
            emitter->Release();
        // Comes after the loop, which still needs the manager's list to reach each emitter.
        m_particles.ClearAll();
        m_shader.DeleteProgram();
    }

    // Sphere bursts of radius 0: every particle sits on the centre in the sphere's orange.
    ParticleEmitterParams Centred(int quantity) {
        ParticleEmitterParams p;
        p.pattern = PARTICLE_SPHERE;
        p.quantity = quantity;
        p.radius = 0.0f;
        p.pointSize = 6.0f;
        p.fade = 0.0f;
        p.frequency = 100.0f;
        p.shader = &m_shader;
        p.texture = m_texture.get();
        return p;
    }

    // One frame as the renderer draws particles: depth writes off, additive blending.
    std::array<int, 4> DrawFrameAndReadCentre() {
        glViewport(0, 0, GLTestContext::Width(), GLTestContext::Height());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Without this switch GL ignores the size written by the vertex shader and uses the fixed
        // point size, 1 by default.
        glEnable(GL_PROGRAM_POINT_SIZE);
        glEnable(GL_BLEND);
        // Set after the clear, because glClear leaves depth untouched while depth writes are off.
        // Turning them back on below lets the next frame's clear work.
        glDepthMask(GL_FALSE);
        // The source is scaled by its alpha and added to what is there, so a red of 0.2 at full
        // alpha drawn twice over black gives 0.4.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        m_particles.UpdateAndDraw(glm::mat4(1.0f), 0.016f);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_TRUE);
        glFinish();
        return ReadPixel(GLTestContext::Width() / 2, GLTestContext::Height() / 2);
    }

    // Members are destroyed in reverse order, so the manager goes before the texture and shader
    // that its emitters' parameters point to.
    GLSLShader m_shader;
    std::unique_ptr<Texture> m_texture;
    ParticleManager m_particles;
};

} // namespace

TEST_F(GLParticlesTest, EmitterBufferHoldsThreeHundredInstancesOfFortyEightBytes) {
    ParticleEmitter* emitter = m_particles.CreateEmitter(nullptr, Centred(1));
    ASSERT_TRUE(emitter->HasBuffers());
    // Attribute state is kept per vertex array, so the queries below read this emitter's layout.
    glBindVertexArray(emitter->GetVertexArray());
    struct Row {
        GLuint index;
        GLint floats;
        GLint offset;
    };
    // Offsets are in bytes within one 48-byte instance: three floats at 0, three at 12, then
    // single floats at 36, 40 and 44, the last ending exactly at 48. Bytes 24 to 35 are fed to no
    // attribute.
    const Row rows[] = {{0, 3, 0}, {1, 1, 36}, {2, 3, 12}, {3, 1, 40}, {4, 1, 44}};
    GLint buffer = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        GLint value = 0;
        glGetVertexAttribiv(row.index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        EXPECT_EQ(value, GL_TRUE);
        glGetVertexAttribiv(row.index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &value);
        EXPECT_EQ(value, row.floats);
        glGetVertexAttribiv(row.index, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &value);
        EXPECT_EQ(value, 48);
        // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
        glGetVertexAttribiv(row.index, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &value);
        EXPECT_EQ(value, 1);
        void* offset = nullptr;
        glGetVertexAttribPointerv(row.index, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(offset), uintptr_t(row.offset));
        // The array buffer binding is not part of a vertex array, so the buffer's name is
        // recovered from the attribute itself.
        glGetVertexAttribiv(row.index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    }
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(buffer));
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    // 300 instances of 48 bytes, although this emitter was asked for a quantity of just 1: the
    // buffer is sized for the maximum.
    EXPECT_EQ(size, 14400);
    GLint usage = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &usage);
    EXPECT_EQ(usage, GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLParticlesTest, InstancedPointsAddUpWhereTheyOverlap) {
    // A fixed seed keeps the particles' random values the same on every run.
    g_random.seed(3);
    // No particle yet: nothing is drawn.
    m_particles.CreateEmitter(nullptr, Centred(0));
    const std::array<int, 4> empty = DrawFrameAndReadCentre();
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(empty[1], 0);

    for (ParticleEmitter* emitter : m_particles.GetEmitters())
        emitter->Kill();
    // Killed emitters leave the list during an update, so one must run before the list can be
    // empty.
    m_particles.UpdateAndDraw(glm::mat4(1.0f), 0.016f);
    ASSERT_TRUE(m_particles.GetEmitters().empty());

    // One particle over black gives a dim orange; a second emitter's particles on the same
    // pixel add to it. Frequency 0 bursts in every frame's update.
    ParticleEmitterParams everyFrame = Centred(1);
    everyFrame.frequency = 0.0f;
    m_particles.CreateEmitter(nullptr, everyFrame);
    const std::array<int, 4> one = DrawFrameAndReadCentre();
    EXPECT_GT(one[0], 0);
    EXPECT_EQ(one[2], 0);  // the sphere's colour has no blue
    EXPECT_GE(one[0], one[1]);

    everyFrame.quantity = 40;
    m_particles.CreateEmitter(nullptr, everyFrame);
    const std::array<int, 4> many = DrawFrameAndReadCentre();
    // The first emitter is still alive and adds its share too. The comparison needs the single
    // particle's red to stay below 255, or there would be no room to grow.
    EXPECT_GT(many[0], one[0]);
    // Far from the centre the frame must still be black, which shows that the sprites stay local.
    const std::array<int, 4> corner = ReadPixel(1, 1);
    EXPECT_EQ(corner[0], 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
