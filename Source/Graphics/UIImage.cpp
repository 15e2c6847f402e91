// Showing, hiding and placing one picture of the 2D layer.
#include "Graphics/UIImage.h"

#include "Graphics/UIImageRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

// Ties one picture's texture, layer registration and model matrix to the active UIImageRenderer.
// The renderer keeps a raw pointer from Show on, so Hide must run before a shown image is
// destroyed or moved.
UIImage::UIImage(int frameX, int frameY, const std::string& textureName)
    : m_textureName(textureName), m_frameX(frameX), m_frameY(frameY) {}

void UIImage::ResolveTexture() {
    UIImageRenderer* renderer = UIImageRenderer::Active();
    m_texture = renderer != nullptr ? renderer->ResolveTexture(m_textureName) : nullptr;
}

void UIImage::Show(bool upperLayer) {
    m_upperLayer = upperLayer;
    ResolveTexture();
    m_shown = true;
    if (UIImageRenderer* renderer = UIImageRenderer::Active())
        renderer->AddImage(this, upperLayer);
    UpdateMatrix();
}

void UIImage::Hide() {
    if (UIImageRenderer* renderer = UIImageRenderer::Active())
        renderer->RemoveImage(this, m_upperLayer);
    // A later Show needs SetTexture first, or the empty name resolves to null.
    m_textureName.clear();
}

void UIImage::SetTexture(const std::string& name) {
    m_textureName = name;
    ResolveTexture();
}

void UIImage::UpdateMatrix() {
    glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(m_position.x, m_position.y, 0.0f));
    model = glm::scale(model, glm::vec3(m_size.x, m_size.y, 1.0f));
    // Vertices are rotated first, then scaled, then moved, so an unequal size skews a rotated
    // picture.
    m_modelMatrix = glm::rotate(model, glm::radians(m_rotation), glm::vec3(0.0f, 0.0f, 1.0f));
}
