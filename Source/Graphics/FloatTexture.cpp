// The float texture's GL path: a clamped GL_RGBA texture from GL_FLOAT pixels, replaced by
// sub-image uploads, with the mipmap chain made again after each one.
#include "Graphics/FloatTexture.h"

#include <GL/glew.h>
#include <SDL.h>

namespace {

// Headless worlds (tests, a server-side check) have no context, and GL calls there would
// reach functions GLEW never loaded.
bool HasContext() { return SDL_GL_GetCurrentContext() != nullptr; }

} // namespace

bool FloatTexture::Create(int width, int height, const float* rgba) {
    m_width = width;
    m_height = height;
    if (m_texture != 0 && HasContext())
        glDeleteTextures(1, &m_texture);
    m_texture = 0;
    if (!HasContext() || width <= 0 || height <= 0 || rgba == nullptr)
        return false;
    glGenTextures(1, &m_texture);
    if (m_texture == 0)
        return false;
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_FLOAT, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    return true;
}

bool FloatTexture::Upload(const float* rgba) {
    if (m_texture == 0 || rgba == nullptr || !HasContext())
        return false;
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_width, m_height, GL_RGBA, GL_FLOAT, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    return true;
}
