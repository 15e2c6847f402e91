// The built-in shapes on a real driver: uploaded buffer sizes, the GL state each Draw leaves,
// and a drawn cube read back pixel by pixel.
#include "Graphics/PrimitiveShapes.h"
#include "Graphics/ShaderPrograms.h"
#include "Support/GLTestContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include <array>
#include <memory>

namespace {

// Uploads the built-in shapes, checks buffer sizes and the GL state left by drawing, and reads a
// lit cube back from the window. Each shape follows the same order: Init creates its GL objects,
// BindGeometry makes them current, and Draw issues the call. This helper measures the buffer bound
// to a target, so it is meaningful only after BindGeometry. Tests that change culling, depth or
// the current program put them back at their end.
GLint BoundBufferSize(GLenum target) {
    GLint size = 0;
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    return size;
}

std::array<unsigned char, 4> ReadPixel(int x, int y) {
    std::array<unsigned char, 4> rgba = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

class GLPrimitiveShapesTest : public GLTest {};

TEST_F(GLPrimitiveShapesTest, ShapesUploadTheirVertexCounts) {
    struct Row {
        const char* name;
        // Held by base pointer so that shapes of different classes fit one table; they are
        // destroyed when the test ends.
        std::unique_ptr<RenderableObject> shape;
        GLint vertexBytes;
    };
    // Sizes are vertex count times bytes per vertex: the cube's 36 vertices of 36 bytes make 1296,
    // and the cylinder's 144 of 20 make 2880.
    Row rows[] = {
        {"Axis", std::make_unique<Axis>(), 6 * 24},
        {"Cube", std::make_unique<Cube>(), 36 * 36},
        {"UVSphere", std::make_unique<UVSphere>(), 100 * 36},
        {"Cylinder", std::make_unique<Cylinder>(), 144 * 20},
        {"Quad", std::make_unique<Quad>(), 6 * 20},
        {"UIQuad", std::make_unique<UIQuad>(), 6 * 20},
    };
    for (Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.shape->Init();
        // Stops here if no vertex array was made, since the queries below would then describe some
        // other object.
        ASSERT_NE(r.shape->GetVertexArray(), 0u);
        r.shape->BindGeometry();
        EXPECT_EQ(BoundBufferSize(GL_ARRAY_BUFFER), r.vertexBytes);
        GLint enabled = GL_FALSE;
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_EQ(enabled, GL_TRUE);
    }
    // The sphere's index buffer is part of its vertex array.
    rows[2].shape->BindGeometry();
    // 486 indices of four bytes, 1944 in all. The counts fit a grid of 10 by 10 vertices: 9 * 9
    // cells, two triangles each, three indices per triangle.
    EXPECT_EQ(BoundBufferSize(GL_ELEMENT_ARRAY_BUFFER), 486 * 4);
    EXPECT_EQ(static_cast<UVSphere*>(rows[2].shape.get())->m_indexCount, 486);
    glBindVertexArray(0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLPrimitiveShapesTest, DrawsLeaveTheStateTheyPromise) {
    const std::string root = std::string(QUILL_DATA_ROOT) + "/" + ShaderRootFolder();
    GLSLShader shader;
    // The program is picked by position, so reordering the built-in table would load a different
    // one here.
    LoadShaderProgram(shader, BuiltInShaderPrograms()[12], root);  // the quad program
    glUseProgram(shader.GetProgram());

    Cylinder cylinder;
    cylinder.Init();
    // Culling and depth writes are set to the opposite of what is expected afterwards, so the
    // checks can pass only if Draw itself changes them.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    cylinder.BindGeometry();
    cylinder.Draw();
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // Starts at -1, which is neither 0 nor a real name, so a failed query cannot look like an
    // unbound array.
    GLint vao = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    EXPECT_EQ(vao, 0);

    UIQuad quad;
    quad.Init();
    quad.BindGeometry();
    quad.Draw();
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    // Unlike the cylinder, this shape leaves its vertex array and buffer bound after drawing, and
    // a caller that follows it must expect them to be current.
    EXPECT_EQ(static_cast<GLuint>(vao), quad.GetVertexArray());
    GLint vbo = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &vbo);
    EXPECT_EQ(static_cast<GLuint>(vbo), quad.GetVertexBuffer());

    glBindVertexArray(0);
    // A program still in use is only marked for deletion, so it is released before DeleteProgram.
    glUseProgram(0);
    glDisable(GL_CULL_FACE);
    shader.DeleteProgram();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLPrimitiveShapesTest, ClearColourReadsBack) {
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const std::array<unsigned char, 4> px = ReadPixel(10, 10);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 255);
    GLint depthBits = 0;
    // GL_DEPTH names the depth buffer of the default framebuffer; a framebuffer object would need
    // GL_DEPTH_ATTACHMENT instead.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    EXPECT_GE(depthBits, 24);
}

TEST_F(GLPrimitiveShapesTest, LitCubeSeenFromAboveCoversTheCentreOnly) {
    const std::string root = std::string(QUILL_DATA_ROOT) + "/" + ShaderRootFolder();
    GLSLShader shader;
    // Again chosen by its place in the table, which must keep this program at index 6.
    LoadShaderProgram(shader, BuiltInShaderPrograms()[6], root);  // the point-light program
    Cube cube;
    // Set before Init. No uniform below carries the green, so it has to reach the shader with the
    // cube's own vertex data.
    cube.m_colour = glm::vec3(0, 1, 0);
    cube.Init();

    // Looking straight down at the cube's top face (z = 2) from z = 10.
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    // The top face is 8 units from the eye, where half the view is 8 * tan(22.5°), about 3.3
    // units. A cube narrower than that leaves the window's corners to the background.
    const glm::mat4 proj = glm::perspective(glm::radians(45.0f), 1.0f, 0.1f, 100.0f);
    const glm::mat4 model(1.0f);
    // The inverse transpose keeps normals perpendicular to their surfaces even if the model matrix
    // is later given an uneven scale.
    const glm::mat4 normal = glm::transpose(glm::inverse(view * model));
    // On the view axis, 6 units above the top face, so the light meets the centre of that face
    // head on.
    const glm::vec3 lightPos(0, 0, 8);
    const glm::vec4 lightColour(1, 1, 1, 100);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Has to precede the uniform calls, which write to the current program.
    glUseProgram(shader.GetProgram());
    glUniformMatrix4fv(shader.GetUniform(UNIFORM_PROJ_MATRIX), 1, GL_FALSE, glm::value_ptr(proj));
    glUniformMatrix4fv(shader.GetUniform(UNIFORM_VIEW_MATRIX), 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(shader.GetUniform(UNIFORM_MODEL_MATRIX), 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix4fv(shader.GetUniform(UNIFORM_NORMAL_MATRIX), 1, GL_FALSE, glm::value_ptr(normal));
    glUniform3fv(shader.GetUniform(UNIFORM_LIGHT_POSITION), 1, glm::value_ptr(lightPos));
    glUniform4fv(shader.GetUniform(UNIFORM_DIFFUSE_COLOR), 1, glm::value_ptr(lightColour));
    glUniform1i(shader.GetUniform(UNIFORM_LIGHT_NUMBER), 1);
    // Eye and light share one axis, so a highlight would fall right on the centre pixel and could
    // lift its red and blue above the limits checked below.
    glUniform3f(shader.GetUniform(UNIFORM_SPECULAR_COLOR), 0, 0, 0);
    glUniform1f(shader.GetUniform(UNIFORM_SHININESS), 20.0f);
    glUniform1f(shader.GetUniform(UNIFORM_ALPHA), 1.0f);
    // A white material leaves the cube's green unchanged, so any other colour at the centre comes
    // from elsewhere.
    glUniform3f(shader.GetUniform(UNIFORM_DIFFUSE_MATERIAL), 1, 1, 1);
    cube.BindGeometry();
    cube.Draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const int mid = GLTestContext::Width() / 2;
    const std::array<unsigned char, 4> centre = ReadPixel(mid, mid);
    EXPECT_LT(centre[0], 10);
    EXPECT_GT(centre[1], 200) << "the lit top face is bright green";
    EXPECT_LT(centre[2], 10);
    const std::array<unsigned char, 4> corner = ReadPixel(2, 2);
    // No green and full blue is the clear colour, which proves that the cube does not fill the
    // window.
    EXPECT_EQ(corner[1], 0);
    EXPECT_EQ(corner[2], 255);

    glUseProgram(0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    shader.DeleteProgram();
}

} // namespace
