// Debug line batching: circles and rectangles as segments, one streamed draw per frame.
#include "Graphics/DebugLineRenderer.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Graphics/FollowCamera.h"
#include "Graphics/FreeCamera.h"
#include "Graphics/GLSLShader.h"
#include "Graphics/RenderableObject.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/VertexAttributes.h"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>

// Queues line segments as pairs of vertices in one CPU list and draws the whole list with a single
// GL_LINES call. The add methods only append. Draw chooses the camera matrix and binds the shader,
// then Flush uploads, draws and empties the list, so shapes have to be queued again for each
// frame. Init has to run first, because Draw returns at once while the shader pointer is null.
DebugLineRenderer::DebugLineRenderer() { m_vertices.reserve(200); }

void DebugLineRenderer::Init(ResourceManager* resources, FollowCamera* followCamera, CFreeCamera* freeCamera,
                             const bool* freeCameraMode) {
    m_resources = resources;
    m_followCamera = followCamera;
    m_freeCamera = freeCamera;
    m_freeCameraMode = freeCameraMode;
    m_axis = resources->FindModel("Axis");
    if (!m_axis) {
        Log("%s doesn't exist", "Axis");
        // A negated string literal is false, so this assertion fails whenever it is reached and
        // shows its text.
        QASSERT(!"Model Doesn't Exist!");
    }
    m_shader = resources->GetShader("DebugShader");
}

void DebugLineRenderer::AddLine(const DebugVertex& vertex) { m_vertices.push_back(vertex); }

void DebugLineRenderer::AddLine(const glm::vec3& from, const glm::vec3& to, const glm::vec3& colour) {
    m_vertices.push_back({from, colour});
    m_vertices.push_back({to, colour});
}

void DebugLineRenderer::AddCircle(const glm::vec3& centre, const glm::vec3& colour, float radius) {
    // An eighth of pi makes 16 steps a full turn: k = 4 gives the point at centre.y + radius, and
    // k = 16 comes back to the start.
    const double step = 3.14159265358979323846 / 8.0;
    glm::vec3 previous(centre.x + radius, centre.y, centre.z);
    for (int k = 1; k <= 16; ++k) {
        const glm::vec3 next(centre.x + radius * float(std::cos(k * step)), centre.y + radius * float(std::sin(k * step)),
                             centre.z);
        // GL_LINES joins vertices in separate pairs, so each inner point is stored twice, as the
        // end of one segment and the start of the next.
        AddLine({previous, colour});
        AddLine({next, colour});
        previous = next;
    }
}

void DebugLineRenderer::AddRect(float width, float height, const glm::vec3& centre, const glm::vec3& colour) {
    const float hw = width / 2.0f, hh = height / 2.0f;
    const glm::vec3 corners[4] = {{centre.x - hw, centre.y - hh, centre.z},
                                  {centre.x + hw, centre.y - hh, centre.z},
                                  {centre.x + hw, centre.y + hh, centre.z},
                                  {centre.x - hw, centre.y + hh, centre.z}};
    for (int i = 0; i < 4; ++i) {
        AddLine({corners[i], colour});
        // The modulo closes the outline: at i = 3 the edge runs from corner 3 back to corner 0.
        AddLine({corners[(i + 1) % 4], colour});
    }
}

void DebugLineRenderer::Draw() {
    if (m_vertices.empty() || !m_shader)
        return;
    // The flag is read through its pointer on each draw, so a camera switch shows without another
    // Init; a null pointer selects the follow camera.
    const bool free = m_freeCameraMode && *m_freeCameraMode;
    const glm::mat4& viewProjection = free ? m_freeCamera->m_viewProjection : m_followCamera->m_viewProjection;
    glUseProgram(m_shader->GetProgram());
    // The vertices are already in world space, so the matrix has no model part. The axis is drawn
    // with the same uniform.
    glUniformMatrix4fv(m_shader->GetUniform(UNIFORM_MVP), 1, GL_FALSE, glm::value_ptr(viewProjection));
    Flush();
    if (!m_axis)
        return;
    m_axis->BindGeometry();
    m_axis->Draw();
}

bool DebugLineRenderer::Flush() {
    if (m_vertices.empty())
        return false;
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertices.size() * sizeof(DebugVertex)), m_vertices.data(),
                 GL_STREAM_DRAW);
    FloatAttribute(0, 3, sizeof(DebugVertex), offsetof(DebugVertex, position));
    FloatAttribute(1, 3, sizeof(DebugVertex), offsetof(DebugVertex, colour));
    glDrawArrays(GL_LINES, 0, GLsizei(m_vertices.size()));
    glBindVertexArray(0);
    // GL lets pending draws finish with a deleted buffer's data, so both names can go straight
    // after the draw call.
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    m_vertices.clear();
    return true;
}
