// The particle pass and the hand-over of the other passes to the next hook.
#include "Graphics/ParticleRenderer.h"

#include "Graphics/Texture.h"

namespace {

unsigned int TextureName(const Texture* texture) {
    return texture->GetTexture();
}

} // namespace

void ParticleRenderer::Init(ResourceManager& resources) {
    m_particles.Init(&resources, &TextureName);
}

void ParticleRenderer::DrawParticles(const glm::mat4& viewProjection, float dt) {
    m_particles.UpdateAndDraw(viewProjection, dt);
}

void ParticleRenderer::ClearParticles() {
    m_particles.ClearAll();
}

void ParticleRenderer::DrawText(const std::vector<HudText>& texts, const glm::mat4& orthographic) {
    if (m_other)
        m_other->DrawText(texts, orthographic);
}

void ParticleRenderer::DrawUIImages(const glm::mat4& orthographic) {
    if (m_other)
        m_other->DrawUIImages(orthographic);
}

void ParticleRenderer::DrawEditorOverlay() {
    if (m_other)
        m_other->DrawEditorOverlay();
}

glm::vec3 ParticleRenderer::GetHighlightTint(const IRenderComponent& component) {
    return m_other ? m_other->GetHighlightTint(component) : glm::vec3(0.0f);
}

bool ParticleRenderer::IsEditorActive() const {
    return m_other && m_other->IsEditorActive();
}
