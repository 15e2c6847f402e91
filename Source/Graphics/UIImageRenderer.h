// The two layers of the 2D pictures, drawn every frame after the scene and the text: layer 0
// in registration order, then layer 1 on top. The renderer never owns the images.
#pragma once

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

class GLSLShader;
class RenderableObject;
class Texture;
class UIImage;

// Where the pictures' textures come from: the resource manager's files and the HUD's minimap.
class IUITextureSource {
public:
    virtual ~IUITextureSource() = default;
    // The file texture of that name, loaded and cached on first use.
    virtual Texture* GetTexture(const std::string& name) = 0;
    // The HUD's live minimap, or null while there is no HUD.
    virtual Texture* GetMinimapTexture() = 0;
    // The GL texture name to bind for a texture; 0 for null.
    virtual unsigned int GetTextureName(const Texture* texture) = 0;
};

class UIImageRenderer {
public:
    // The renderer Graphics owns; the shown images register with it. Sets the active renderer.
    UIImageRenderer();
    ~UIImageRenderer();
    UIImageRenderer(const UIImageRenderer&) = delete;
    UIImageRenderer& operator=(const UIImageRenderer&) = delete;

    // The renderer that UIImage::Show registers with, or null when none exists.
    static UIImageRenderer* Active();

    // Textures come from source, which must outlive the renderer. Needs no GL.
    void SetTextureSource(IUITextureSource* source) { m_textures = source; }
    // GL side: the "UIShader" program, the "UIQuad" model (null is fatal: "Model Doesn't
    // Exist!") and Graphics' orthographic projection. None is owned.
    void Init(IUITextureSource* source, GLSLShader* shader, RenderableObject* quad, const glm::mat4* ortho);

    // add: appends to layer 1 (upperLayer) or 0; otherwise removes it from that layer.
    void RegisterImage(bool add, UIImage* image, bool upperLayer);
    // Erases every occurrence of the image from one layer.
    void RemoveImage(UIImage* image, bool upperLayer);
    // The texture a picture name stands for: the minimap for "Minimap", else the file.
    Texture* ResolveTexture(const std::string& name);
    // Draws layer 0 then layer 1 without depth testing. Images without a texture are skipped.
    void Draw();

    [[nodiscard]] const std::vector<UIImage*>& Layer(bool upperLayer) const { return m_layers[upperLayer ? 1 : 0]; }

private:
    std::vector<UIImage*> m_layers[2];
    GLSLShader* m_shader = nullptr;
    const glm::mat4* m_ortho = nullptr;
    IUITextureSource* m_textures = nullptr;
    RenderableObject* m_quad = nullptr;
};
