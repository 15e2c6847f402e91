// The layers of the 2D pictures: registration and the per-frame draw.
#include "Graphics/UIImageRenderer.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Graphics/GLSLShader.h"
#include "Graphics/RenderableObject.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/Texture.h"
#include "Graphics/UIImage.h"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace {

// The one renderer of the running Graphics system, set and cleared by its lifetime.
UIImageRenderer* s_activeRenderer = nullptr;

} // namespace

UIImageRenderer::UIImageRenderer() { s_activeRenderer = this; }

UIImageRenderer::~UIImageRenderer() {
    if (s_activeRenderer == this)
        s_activeRenderer = nullptr;
}

UIImageRenderer* UIImageRenderer::Active() { return s_activeRenderer; }

Texture* ResourceTextureSource::GetTexture(const std::string& name) {
    return m_resources != nullptr ? m_resources->GetTexture(name) : nullptr;
}

void UIImageRenderer::Init(ResourceManager* resources, const glm::mat4* ortho) {
    QASSERT(resources != nullptr);
    SetResources(resources);
    Init(&m_resourceTextures, resources->GetShader("UIShader"), resources->GetModel("UIQuad"), ortho);
}

void UIImageRenderer::Init(IUITextureSource* source, GLSLShader* shader, RenderableObject* quad,
                           const glm::mat4* ortho) {
    m_textures = source;
    m_shader = shader;
    m_ortho = ortho;
    if (quad == nullptr) {
        Log("%s doesn't exist", "UIQuad");
        QASSERT(!"Model Doesn't Exist!");
    }
    m_quad = quad;
}

void UIImageRenderer::AddImage(UIImage* image, bool upperLayer) {
    m_layers[upperLayer ? 1 : 0].push_back(image);
}

void UIImageRenderer::RemoveImage(UIImage* image, bool upperLayer) {
    std::vector<UIImage*>& layer = m_layers[upperLayer ? 1 : 0];
    layer.erase(std::remove(layer.begin(), layer.end(), image), layer.end());
}

Texture* UIImageRenderer::ResolveTexture(const std::string& name) {
    if (m_textures == nullptr)
        return nullptr;
    if (name == MINIMAP_TEXTURE_NAME)
        return m_textures->GetMinimapTexture();
    // An emptied name (after Hide) or an empty icon key names no file.
    if (name.empty())
        return nullptr;
    return m_textures->GetTexture(name);
}

void UIImageRenderer::Draw() {
    QASSERT(m_shader != nullptr && m_quad != nullptr && m_ortho != nullptr);
    const glm::mat4 identity(1.0f);
    glUseProgram(m_shader->GetProgram());
    glUniformMatrix4fv(m_shader->GetUniform(UNIFORM_VIEW_MATRIX), 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix4fv(m_shader->GetUniform(UNIFORM_PROJ_MATRIX), 1, GL_FALSE, glm::value_ptr(*m_ortho));
    glUniform1i(m_shader->GetUniform(UNIFORM_TEX), 0);
    glUniform1f(m_shader->GetUniform(UNIFORM_ALPHA), 1.0f);
    m_quad->BindGeometry();
    glDisable(GL_DEPTH_TEST);
    for (const std::vector<UIImage*>& layer : m_layers) {
        for (UIImage* image : layer) {
            // A registered picture whose name resolved to nothing, or to a texture not made
            // yet (the minimap before its first generation), has nothing to show.
            if (image->m_texture == nullptr || image->m_texture->GetTexture() == 0)
                continue;
            glActiveTexture(GL_TEXTURE0);
            image->m_texture->Bind();
            glUniformMatrix4fv(m_shader->GetUniform(UNIFORM_MODEL_MATRIX), 1, GL_FALSE,
                               glm::value_ptr(image->m_modelMatrix));
            glUniform2i(m_shader->GetUniform(UNIFORM_ANIMATION), image->m_frameX, image->m_frameY);
            m_quad->Draw();
        }
    }
    glEnable(GL_DEPTH_TEST);
}
