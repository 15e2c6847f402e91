// Pictures decoded into tightly packed pixel rows, ready for a texture upload with a row
// alignment of 1, whatever row padding the decoder's surface had. The one way in for every
// picture the game shows: textures, UI pictures, the font atlas and the window icon.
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

// Why a picture did not load.
enum PictureFault : int32_t {
    PICTURE_LOADED,
    PICTURE_UNREADABLE,      // missing, not a PNG, a header that refuses, or a decoding error
    PICTURE_NOT_TRUECOLOUR,  // decoded, but not 24 or 32 bits per pixel
};

// No texture is larger on a side, and no picture decodes to more bytes (at 4 per pixel).
constexpr int kMaxPictureSide = 16384;
constexpr uint64_t kMaxPictureBytes = 256ull * 1024 * 1024;

// The layout of a 24- or 32-bit format: red in the lowest byte (mask 0x000000FF) reads as RGB or
// RGBA, any other red mask as BGR or BGRA. Empty for every other pixel size.
std::optional<PixelLayout> ChoosePixelLayout(const SDL_PixelFormat& format);

// Copies a surface's rows without their padding. Empty when the format is not 24 or 32 bits
// per pixel (palette, grey and 16-bit pictures), the surface holds no pixel rows of its width
// or is larger than kMaxPictureSide pixels on a side, with the reason in *error.
std::optional<ImageData> PackSurface(SDL_Surface& surface, std::string* error = nullptr);

// Logs "Trying to load image from file: <path>", then reads the file ('\' read as '/'): a PNG,
// or an icon file whose largest PNG-encoded entry is taken. The PNG header's size is checked
// against kMaxPictureSide and kMaxPictureBytes before anything is decoded, and only the PNG
// decoder ever sees the bytes. Empty when the file is refused; the reason, naming the file,
// is logged and given in *error, its kind in *fault.
std::optional<ImageData> LoadImageData(const std::string& path, std::string* error = nullptr,
                                       PictureFault* fault = nullptr);
