// One picture of the 2D layer: a textured rectangle in window pixels, a plain member of the
// menu buttons and HUD elements. While shown it is registered in a layer of the UIImageRenderer.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <string>

class Texture;

// The texture name that stands for the HUD's live minimap instead of a file.
constexpr const char* MINIMAP_TEXTURE_NAME = "Minimap";

class UIImage {
public:
    // frameX: frames side by side in the picture; frameY: the frame shown. The texture is
    // resolved on Show or SetTexture.
    UIImage(int frameX, int frameY, const std::string& textureName);

    // Resolves the texture, registers the image in layer 1 (upperLayer) or 0 of the active
    // renderer and rebuilds the matrix. Showing twice registers twice.
    void Show(bool upperLayer);
    // Removes every registration from the layer the image was shown in and empties the name;
    // the shown flag and the texture keep their values.
    void Hide();
    // Stores the name and resolves it at once; does not register.
    void SetTexture(const std::string& name);
    // model = translation(position) x scale(size) x rotation(degrees about the screen normal).
    void UpdateMatrix();

    Texture* m_texture = nullptr;  // null until resolved; not owned
    std::string m_textureName;
    glm::vec2 m_position{50.0f, 50.0f};  // centre, window pixels
    glm::vec2 m_size{100.0f, 100.0f};    // pixels
    float m_rotation = 0.0f;             // degrees
    glm::mat4 m_modelMatrix{1.0f};
    bool m_shown = false;
    bool m_upperLayer = false;
    int m_frameX = 1;
    int m_frameY = 0;

private:
    void ResolveTexture();
};
