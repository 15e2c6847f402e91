// A texture drawn into at run time: its owner keeps the pixels as floats (RGBA, rows top
// first) and uploads them whole after every repaint. It is clamped at its edges, and its
// mipmaps are built again after every upload, so a minified view never shows an old picture.
#pragma once

#include "Graphics/Texture.h"

class FloatTexture : public Texture {
public:
    FloatTexture() = default;

    // Makes a new texture object of width x height from rgba (width * height * 4 floats),
    // deleting the previous one, and leaves it bound. False, with no texture object, while no
    // GL context is current (a world without a window); the size is kept either way.
    bool Create(int width, int height, const float* rgba);
    // Uploads every pixel again (the size of Create) and rebuilds the mipmaps; false without
    // a texture object or a current context.
    bool Upload(const float* rgba);
};
