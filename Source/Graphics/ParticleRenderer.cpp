// The particle pass: the manager with the resource manager's texture names, run and cleared.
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
