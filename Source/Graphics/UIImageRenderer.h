// The two layers of the 2D pictures, drawn every frame after the scene and the text: layer 0
// in registration order, then layer 1 on top. The renderer never owns the images.
#pragma once

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

class GLSLShader;
class RenderableObject;
class ResourceManager;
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
};

// The resource manager's textures and the minimap the HUD hands over.
class ResourceTextureSource : public IUITextureSource {
public:
    Texture* GetTexture(const std::string& name) override;
    Texture* GetMinimapTexture() override { return m_minimap; }

    ResourceManager* m_resources = nullptr;  // not owned
    Texture* m_minimap = nullptr;            // the HUD's, null while there is none; not owned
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
    // Textures come from the resource manager (and the HUD's minimap). Needs no GL.
    void SetResources(ResourceManager* resources) {
        m_resourceTextures.m_resources = resources;
        m_textures = &m_resourceTextures;
    }
    // The "UIShader" program, the "UIQuad" model and the textures from the resource manager,
    // with Graphics' orthographic projection. None is owned.
    void Init(ResourceManager* resources, const glm::mat4* ortho);
    // The same from explicit parts; a null quad is fatal ("Model Doesn't Exist!").
    void Init(IUITextureSource* source, GLSLShader* shader, RenderableObject* quad, const glm::mat4* ortho);
    // The HUD's minimap texture for the name "Minimap", null when the HUD goes. Not owned.
    void SetMinimapTexture(Texture* minimap) { m_resourceTextures.m_minimap = minimap; }

    // Appends the image to layer 1 (upperLayer) or 0.
    void AddImage(UIImage* image, bool upperLayer);
    // Erases every occurrence of the image from one layer.
    void RemoveImage(UIImage* image, bool upperLayer);
    // The texture a picture name stands for: the minimap for "Minimap", else the file.
    Texture* ResolveTexture(const std::string& name);
    // Draws layer 0 then layer 1 without depth testing. Images without a texture, or whose
    // texture has no GL object yet, are skipped.
    void Draw();

    [[nodiscard]] const std::vector<UIImage*>& Layer(bool upperLayer) const { return m_layers[upperLayer ? 1 : 0]; }

private:
    std::vector<UIImage*> m_layers[2];
    GLSLShader* m_shader = nullptr;
    const glm::mat4* m_ortho = nullptr;
    IUITextureSource* m_textures = nullptr;
    RenderableObject* m_quad = nullptr;
    ResourceTextureSource m_resourceTextures;
};
