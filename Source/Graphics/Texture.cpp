// Texture objects: pictures from the picture loader, packed-row upload and mipmaps.
#include "Graphics/Texture.h"

#include "ArtPipeline/ImageData.h"
#include "ArtPipeline/ResourceCache.h"
#include "Base/Assert.h"
#include "Base/Log.h"

#include <GL/glew.h>
#include <SDL.h>

namespace {

// Turns decoded pictures into mipmapped GL 2D textures. Both public constructors record the size,
// let CreateObject generate and bind the object, and then call UploadImage, which writes to
// whatever texture is bound, so that order matters. UploadSurface packs an SDL surface and takes
// the same upload path. The pixel unpack state is restored after each upload.
GLenum PixelFormatOf(PixelLayout layout) {
    switch (layout) {
    case PIXELS_RGB: return GL_RGB;
    case PIXELS_RGBA: return GL_RGBA;
    case PIXELS_BGR: return GL_BGR;
    case PIXELS_BGRA: return GL_BGRA;
    }
    return GL_RGB;
}

} // namespace

Texture::Texture(const std::string& path) {
    // The picture loader logs the attempt and any refusal with its reason.
    PictureFault fault = PICTURE_UNREADABLE;
    const std::optional<ImageData> image = LoadImageData(NormaliseResourceName(path), nullptr, &fault);
    if (!image) {
        if (fault == PICTURE_NOT_TRUECOLOUR)
            QASSERT(!"Texture File was in bad format");
        else
            QASSERT(!"Error loading an image!");
        // If the assertion handler returns, the object stays at id 0 and size 0 x 0, which the
        // destructor accepts.
        return;
    }
    m_width = image->width;
    m_height = image->height;
    CreateObject();
    // CreateObject has already reported a zero id, so the upload is skipped then.
    if (m_texture != 0 && !UploadImage(*image))
        QASSERT(!"Texture File was in bad format");
}

Texture::Texture(const ImageData& image) : m_width(image.width), m_height(image.height) {
    CreateObject();
    if (m_texture != 0 && !UploadImage(image))
        QASSERT(!"Texture File was in bad format");
}

Texture::~Texture() {
    if (m_texture != 0)
        glDeleteTextures(1, &m_texture);
}

void Texture::Bind() { glBindTexture(GL_TEXTURE_2D, m_texture); }

void Texture::CreateObject() {
    glGenTextures(1, &m_texture);
    if (m_texture == 0) {
        QASSERT(!"Error! OpenGL Context not created before loading a Texture");
        return;
    }
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // This filter needs the full mipmap chain that UploadImage builds; without it GL treats the
    // texture as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
}

bool Texture::UploadImage(const ImageData& image) {
    if (image.bytesPerPixel != 3 && image.bytesPerPixel != 4)
        return false;
    // The signs are tested before the casts, which would turn a negative size into a huge one;
    // multiplying as size_t avoids int overflow. A 3 x 2 RGB picture must hold exactly 18 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * size_t(image.bytesPerPixel))
        return false;
    const GLint internalFormat = image.bytesPerPixel == 4 ? GL_RGBA8 : GL_RGB8;
    // The rows are packed, so neither the default 4-byte alignment nor a row length applies.
    GLint alignment = 4;
    GLint rowLength = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    // A 3-pixel RGB row is 9 bytes; alignment 4 would make GL step 12 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, image.width, image.height, 0,
                 PixelFormatOf(image.layout), GL_UNSIGNED_BYTE, image.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glGenerateMipmap(GL_TEXTURE_2D);
    return true;
}

bool Texture::UploadSurface(SDL_Surface& surface) {
    std::string reason;
    // PackSurface yields the packed rows that UploadImage demands, whatever the surface's pitch.
    const std::optional<ImageData> image = PackSurface(surface, &reason);
    if (!image) {
        Log("Texture upload refused: %s", reason.c_str());
        return false;
    }
    return UploadImage(*image);
}
