// The GL side of the text renderer: the streamed vertex buffer, the font program's uniforms
// and the one draw call per frame.
#include "Graphics/FontRenderer.h"

#include "Base/Assert.h"
#include "Graphics/GLSLShader.h"
#include "Graphics/Texture.h"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include <cstddef>

// Uploads and draws the queued glyph vertices through one vertex array and one fixed-size buffer,
// both made by Init. In a frame, Begin comes before Flush, because Flush relies on the program,
// matrices and atlas bound there. The shader pointer has to be set before Begin. Names that are
// still 0 mean Init never ran, and the destructor skips them.
FontRenderer::~FontRenderer() {
    if (m_vertexBuffer != 0)
        glDeleteBuffers(1, &m_vertexBuffer);
    if (m_vertexArray != 0)
        glDeleteVertexArrays(1, &m_vertexArray);
}

void FontRenderer::Init(const glm::mat4* ortho, const std::string& atlasPath) {
    QASSERT(ortho != nullptr);
    m_atlas.Init(atlasPath);
    m_ortho = ortho;
    glGenVertexArrays(1, &m_vertexArray);
    glBindVertexArray(m_vertexArray);
    glGenBuffers(1, &m_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // Reserves 1000 * 32 = 32000 bytes without data; Flush overwrites the front part.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(FONT_BUFFER_VERTICES * sizeof(FontVertex)), nullptr,
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this call, so the buffer has to be bound first.
    // The three attributes start at bytes 0, 12 and 20 of each 32-byte vertex.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FontVertex),
                          reinterpret_cast<const void*>(offsetof(FontVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FontVertex),
                          reinterpret_cast<const void*>(offsetof(FontVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(FontVertex),
                          reinterpret_cast<const void*>(offsetof(FontVertex, r)));
    glBindVertexArray(0);
    // Text queued before Init is dropped.
    m_vertices.clear();
}

void FontRenderer::Begin() {
    QASSERT(m_shader != nullptr && m_ortho != nullptr);
    const glm::mat4 identity(1.0f);
    glUseProgram(m_shader->GetProgram());
    // The vertices are already in window pixels, so the view matrix has nothing to do.
    glUniformMatrix4fv(m_shader->GetUniform(UNIFORM_VIEW_MATRIX), 1, GL_FALSE, glm::value_ptr(identity));
    // Read through the pointer on each Begin, so a changed projection takes effect without another
    // Init.
    glUniformMatrix4fv(m_shader->GetUniform(UNIFORM_PROJ_MATRIX), 1, GL_FALSE, glm::value_ptr(*m_ortho));
    glUniform1i(m_shader->GetUniform(UNIFORM_TEX), 0);
    // Bind acts on the active unit, which has to be unit 0 to match the sampler value set above.
    glActiveTexture(GL_TEXTURE0);
    m_atlas.m_texture->Bind();
}

void FontRenderer::Flush() {
    if (m_vertices.empty())
        return;
    // AddText never queues more than the buffer holds, so the replaced range stays inside it.
    QASSERT(m_vertices.size() <= FONT_BUFFER_VERTICES);
    glBindVertexArray(m_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(FontVertex)),
                    m_vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_vertices.size()));
    glBindVertexArray(0);
    // Gives the next frame the full vertex budget; a list left full would make AddText cut every
    // glyph.
    m_vertices.clear();
}
