// GL object ownership shared by every renderable.
#include "Graphics/RenderableObject.h"

#include "Graphics/VertexAttributes.h"

#include <GL/glew.h>

// Names of 0 mean nothing was uploaded, and no GL call is made.
RenderableObject::~RenderableObject() {
    if (m_vbo != 0)
        glDeleteBuffers(1, &m_vbo);
    if (m_vao != 0)
        glDeleteVertexArrays(1, &m_vao);
}

void RenderableObject::BindGeometry() const {
    // The vertex array brings back the attribute layout, but the array buffer binding is not part
    // of it and is set separately.
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
}

// Call once per object, with a current context. Both objects stay bound on return for
// SetupAttributes to use.
void RenderableObject::UploadVertices(const void* data, long sizeBytes, unsigned int usage) {
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenBuffers(1, &m_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeBytes), data, usage);
}

const void* AttributeOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

void FloatAttribute(unsigned int index, int components, int stride, size_t offset) {
    glEnableVertexAttribArray(index);
    // This ties the attribute to the array buffer bound now.
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, stride, AttributeOffset(offset));
}
