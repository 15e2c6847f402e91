// Pictures decoded through SDL2_image into tightly packed pixel rows, ready for a texture
// upload with a row alignment of 1, whatever row padding the decoder's surface had.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SDL_PixelFormat;
struct SDL_Surface;

// The byte order of one pixel in memory.
enum PixelLayout : int32_t { PIXELS_RGB, PIXELS_RGBA, PIXELS_BGR, PIXELS_BGRA };

struct ImageData {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0; // 3 or 4
    PixelLayout layout = PIXELS_RGB;
    std::vector<uint8_t> pixels; // width * bytesPerPixel bytes per row, top row first
};

// The layout of a 24- or 32-bit format: red in the lowest byte (mask 0x000000FF) reads as RGB or
// RGBA, any other red mask as BGR or BGRA. Empty for every other pixel size.
std::optional<PixelLayout> ChoosePixelLayout(const SDL_PixelFormat& format);

// Copies a surface's rows without their padding. Empty when the format is not 24 or 32 bits
// per pixel (palette, grey and 16-bit pictures), the surface holds no pixel rows of its width
// or is larger than 16384 pixels on a side, with the reason in *error.
std::optional<ImageData> PackSurface(SDL_Surface& surface, std::string* error = nullptr);

// Logs "Trying to load image from file: <path>", then decodes the file ('\' read as '/').
// Empty when the file cannot be decoded or is not truecolour; the reason is logged and given
// in *error.
std::optional<ImageData> LoadImageData(const std::string& path, std::string* error = nullptr);
