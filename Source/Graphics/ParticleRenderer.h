// The frame's particle pass: owns the particle manager, runs and draws it when the graphics
// system reaches the particles, and empties it when a game or level is left. The passes it
// does not draw (text, pictures, the editor's overlay and tint) go on to the next hook.
#pragma once

#include "Graphics/ParticleManager.h"
#include "Graphics/RenderSeams.h"

class ResourceManager;

class ParticleRenderer : public IFramePasses {
public:
    // Emitters made from now on get GL buffers and textures from resources; the buffers are
    // made when an emitter is, so emitters need the GL context from then on.
    void Init(ResourceManager& resources);

    // The passes this one does not draw; null draws none of them. Not owned.
    void SetOtherPasses(IFramePasses* other) { m_other = other; }

    void DrawParticles(const glm::mat4& viewProjection, float dt) override;
    void ClearParticles() override;
    void DrawText(const std::vector<HudText>& texts, const glm::mat4& orthographic) override;
    void DrawUIImages(const glm::mat4& orthographic) override;
    void DrawEditorOverlay() override;
    glm::vec3 GetHighlightTint(const IRenderComponent& component) override;
    bool IsEditorActive() const override;

    // Where the emitter components make their emitters.
    ParticleManager& GetManager() { return m_particles; }

private:
    ParticleManager m_particles;
    IFramePasses* m_other = nullptr;
};
