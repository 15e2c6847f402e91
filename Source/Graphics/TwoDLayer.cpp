// The text and picture passes of the frame, made ready at their first draw.
#include "Graphics/TwoDLayer.h"

#include "Graphics/ResourceManager.h"

TwoDLayer::TwoDLayer(ResourceManager& resources, const std::string& rootFolder)
    : m_resources(resources), m_atlasPath(rootFolder.empty() ? FONT_ATLAS_FILE : rootFolder + "/" + FONT_ATLAS_FILE) {
    m_images.SetResources(&resources);
}

void TwoDLayer::DrawText(const std::vector<HudText>& texts, const glm::mat4& orthographic) {
    if (!m_fontReady) {
        // The projection is the graphics system's member, so its address stays valid.
        m_font.Init(&orthographic, m_atlasPath);
        m_font.m_shader = m_resources.GetShader("FontShader");
        m_fontReady = true;
    }
    for (const HudText& text : texts)
        m_font.AddText(text.text.c_str(), text.centred ? TEXT_ALIGN_CENTRE : TEXT_ALIGN_TOP_LEFT, text.position.x,
                       text.position.y, text.scale, text.colour);
    m_font.Begin();
    m_font.Flush();
}

void TwoDLayer::DrawUIImages(const glm::mat4& orthographic) {
    if (!m_imagesReady) {
        m_images.Init(&m_resources, &orthographic);
        m_imagesReady = true;
    }
    m_images.Draw();
}
