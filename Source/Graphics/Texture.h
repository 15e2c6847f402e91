// A GL 2D texture made from a picture file or from decoded pixels, with driver-built
// mipmaps. Base of textures that are drawn into at run time (the minimap's).
#pragma once

#include <string>

struct ImageData;
struct SDL_Surface;

class Texture {
public:
    // Loads the picture at path ('\' read as '/') through LoadImageData and uploads it. A
    // picture that cannot be read or is refused, one that is not 24 or 32 bits per pixel and
    // a call before the GL context exists end the program through the assertion handler. The
    // texture stays bound.
    explicit Texture(const std::string& path);
    // Uploads pixels that are already decoded; same fatal checks.
    explicit Texture(const ImageData& image);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Binds to GL_TEXTURE_2D of the active texture unit.
    virtual void Bind();

    // Uploads the pixels as level 0 of the texture bound to GL_TEXTURE_2D (sized internal
    // format RGB8 or RGBA8, rows packed) and builds the mipmap chain. False, with nothing
    // uploaded, when the image is not 3 or 4 bytes per pixel or its size does not match.
    [[nodiscard]] static bool UploadImage(const ImageData& image);
    // The same from an SDL surface of any row pitch; false when it is not 24 or 32 bits per
    // pixel. The window system checks the window icon with it.
    [[nodiscard]] static bool UploadSurface(SDL_Surface& surface);

    [[nodiscard]] unsigned int GetTexture() const { return m_texture; }
    [[nodiscard]] int GetWidth() const { return m_width; }
    [[nodiscard]] int GetHeight() const { return m_height; }

protected:
    // No texture object yet: textures that make their own (FloatTexture).
    Texture() = default;
    // Generates the texture object, binds it and sets repeat wrapping and trilinear filtering.
    void CreateObject();

    unsigned int m_texture = 0;
    int m_width = 0;
    int m_height = 0;
};
