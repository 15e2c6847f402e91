// The frame's 2D passes: the queued text drawn with the font atlas at the text stage, and the
// two layers of pictures at the picture stage. Whoever owns the layer adds both passes to the
// graphics system.
#pragma once

#include "Graphics/FontRenderer.h"
#include "Graphics/FramePass.h"
#include "Graphics/UIImageRenderer.h"

#include <glm/mat4x4.hpp>

#include <string>
#include <vector>

class ResourceManager;

class TwoDLayer {
public:
    // Pictures resolve their textures through resources from now on; the GL side (the font's
    // buffer and atlas, the picture program and quad) is made at the first draw, once the
    // graphics system has loaded its programs. rootFolder is put before the atlas file name.
    explicit TwoDLayer(ResourceManager& resources, const std::string& rootFolder = "");
    TwoDLayer(const TwoDLayer&) = delete;
    TwoDLayer& operator=(const TwoDLayer&) = delete;

    // Queues every text on the font renderer, then draws them all in one call.
    void DrawText(const std::vector<HudText>& texts, const glm::mat4& orthographic);
    // Layer 0 then 1; the picture stage has turned depth testing off.
    void DrawUIImages(const glm::mat4& orthographic);

    // The passes to add at FRAME_TEXT and FRAME_PICTURES; they live as long as the layer.
    IFramePass& GetTextPass() { return m_textPass; }
    IFramePass& GetPicturePass() { return m_picturePass; }

    FontRenderer m_font;
    UIImageRenderer m_images;

private:
    class TextPass : public IFramePass {
    public:
        explicit TextPass(TwoDLayer& layer) : m_layer(layer) {}
        void Draw(const FrameView& frame) override { m_layer.DrawText(frame.texts, frame.orthographic); }

    private:
        TwoDLayer& m_layer;
    };
    class PicturePass : public IFramePass {
    public:
        explicit PicturePass(TwoDLayer& layer) : m_layer(layer) {}
        void Draw(const FrameView& frame) override { m_layer.DrawUIImages(frame.orthographic); }

    private:
        TwoDLayer& m_layer;
    };

    ResourceManager& m_resources;
    std::string m_atlasPath;
    TextPass m_textPass{*this};
    PicturePass m_picturePass{*this};
    bool m_fontReady = false;
    bool m_imagesReady = false;
};
