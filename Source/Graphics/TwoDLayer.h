// The frame's 2D passes: the queued text drawn with the font atlas and the two layers of
// pictures. It is the graphics system's frame-pass hook and hands the passes it does not
// draw (particles, the editor overlay) to the renderer that does.
#pragma once

#include "Graphics/FontRenderer.h"
#include "Graphics/RenderSeams.h"
#include "Graphics/UIImageRenderer.h"

#include <string>

class ResourceManager;

class TwoDLayer : public IFramePasses {
public:
    // Pictures resolve their textures through resources from now on; the GL side (the font's
    // buffer and atlas, the picture program and quad) is made at the first draw, once the
    // graphics system has loaded its programs. rootFolder is put before the atlas file name.
    explicit TwoDLayer(ResourceManager& resources, const std::string& rootFolder = "");

    // The particles and the level editor's overlay; null draws none. Not owned.
    void SetOtherPasses(IFramePasses* other) { m_other = other; }

    void DrawParticles(const glm::mat4& viewProjection, float dt) override;
    void ClearParticles() override;
    // Queues every text on the font renderer, then draws them all in one call.
    void DrawText(const std::vector<HudText>& texts, const glm::mat4& orthographic) override;
    void DrawUIImages(const glm::mat4& orthographic) override;
    void DrawEditorOverlay() override;
    glm::vec3 GetHighlightTint(const IRenderComponent& component) override;
    bool IsEditorActive() const override;

    FontRenderer m_font;
    UIImageRenderer m_images;

private:
    ResourceManager& m_resources;
    std::string m_atlasPath;
    IFramePasses* m_other = nullptr;
    bool m_fontReady = false;
    bool m_imagesReady = false;
};
