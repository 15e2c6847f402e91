// Binding a material before its model is drawn.
#include "Graphics/Material.h"

#include "Base/Assert.h"
#include "Graphics/GLSLShader.h"
#include "Graphics/RenderableObject.h"
#include "Graphics/Texture.h"

#include <GL/glew.h>

namespace {

// Selects the program, textures and geometry for one draw. Callers set uniforms and draw
// afterwards, because both act on what is bound here.
void BindOnUnit(Texture* texture, GLenum unit) {
    if (!texture)
        return;
    // The unit goes first, since a texture binds to the active one.
    glActiveTexture(unit);
    texture->Bind();
}

} // namespace

void Material::Bind() const {
    QASSERT(m_shader && m_model);
    glUseProgram(m_shader->GetProgram());
    BindOnUnit(m_diffuse, GL_TEXTURE0);
    BindOnUnit(m_normalMap, GL_TEXTURE1);
    BindOnUnit(m_effectTexture, GL_TEXTURE3);
    m_model->BindGeometry();
}
