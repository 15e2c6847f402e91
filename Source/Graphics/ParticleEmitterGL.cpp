// The GL side of an emitter: its vertex array over one stream buffer of 300 instances, the
// upload of every slot each frame and the instanced draw of one point per particle.
#include "Graphics/ParticleEmitter.h"

#include "Graphics/GLSLShader.h"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include <cstdint>

namespace {

// Five per-instance attributes at their offsets in ParticleInstance.
void SetInstanceAttribute(GLuint index, GLint floats, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, floats, GL_FLOAT, GL_FALSE, GLsizei(sizeof(ParticleInstance)),
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
    // A divisor of 1 steps the attribute once per instance instead of once per vertex. Draw issues
    // a single vertex per instance, so with the default divisor of 0 every point would read slot
    // 0.
    glVertexAttribDivisor(index, 1);
}

} // namespace

// Both names stay 0 until CreateBuffers, so an emitter that only simulates makes no GL call here.
// One that has buffers must be destroyed while the GL context is current.
ParticleEmitter::~ParticleEmitter() {
    if (m_vertexBuffer != 0)
        glDeleteBuffers(1, &m_vertexBuffer);
    if (m_vertexArray != 0)
        glDeleteVertexArrays(1, &m_vertexArray);
}

void ParticleEmitter::CreateBuffers() {
    if (HasBuffers())
        return;
    glGenVertexArrays(1, &m_vertexArray);
    glBindVertexArray(m_vertexArray);
    glGenBuffers(1, &m_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // This allocates the full 300 * 48 = 14400 bytes once; Upload later only overwrites that
    // storage and never resizes it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kBufferBytes), m_particles, GL_STREAM_DRAW);
    // Each pointer call captures the buffer bound at that moment, so the binds above must come
    // first. Indices do not follow member order: life is attribute 1 at byte 36, colour attribute
    // 2 at byte 12, and velocity at byte 24 has none.
    SetInstanceAttribute(0, 3, offsetof(ParticleInstance, position));
    SetInstanceAttribute(1, 1, offsetof(ParticleInstance, life));
    SetInstanceAttribute(2, 3, offsetof(ParticleInstance, colour));
    SetInstanceAttribute(3, 1, offsetof(ParticleInstance, angle));
    SetInstanceAttribute(4, 1, offsetof(ParticleInstance, size));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ParticleEmitter::Upload() const {
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(kBufferBytes), m_particles);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ParticleEmitter::Draw(const glm::mat4& viewProjection, unsigned int textureName) const {
    if (!m_params.shader || m_usedCount == 0)
        return;
    glUseProgram(m_params.shader->GetProgram());
    if (textureName != 0) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textureName);
    }
    glUniformMatrix4fv(m_params.shader->GetUniform(UNIFORM_MVP), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(m_vertexArray);
    // The count is a high-water mark, so slots 0 to m_usedCount - 1 are drawn, including those
    // whose particle has already faded.
    glDrawArraysInstanced(GL_POINTS, 0, 1, m_usedCount);
    glBindVertexArray(0);
}
