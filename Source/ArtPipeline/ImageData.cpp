// Picture decoding through SDL2_image and the choice of pixel layout.
#include "ArtPipeline/ImageData.h"

#include "Base/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace {

// No texture is larger on a side; a decoder's surface beyond it comes from a header that lies
// (a 20-byte XCF file can claim 20 x 16711680 pixels), and packing it would double the memory.
constexpr int kMaxPictureSide = 16384;

void Report(const std::string& message, std::string* error) {
    Log("%s", message.c_str());
    if (error)
        *error = message;
}

} // namespace

std::optional<PixelLayout> ChoosePixelLayout(const SDL_PixelFormat& format) {
    const bool redFirst = format.Rmask == 0x000000FFu;
    if (format.BitsPerPixel == 24 && format.BytesPerPixel == 3)
        return redFirst ? PIXELS_RGB : PIXELS_BGR;
    if (format.BitsPerPixel == 32 && format.BytesPerPixel == 4)
        return redFirst ? PIXELS_RGBA : PIXELS_BGRA;
    return std::nullopt;
}

std::optional<ImageData> PackSurface(SDL_Surface& surface, std::string* error) {
    const std::optional<PixelLayout> layout = ChoosePixelLayout(*surface.format);
    if (!layout) {
        if (error)
            *error = "Texture format's Bits Per Pixel was not 24 or 32 (" +
                     std::to_string(int(surface.format->BitsPerPixel)) + ")";
        return std::nullopt;
    }
    // A decoder can hand back a surface of no width or height, without a pixel buffer, from a
    // header that claims one (an XCF file of width 0 and height 16711680 does).
    if (surface.w <= 0 || surface.h <= 0) {
        if (error)
            *error = "Picture has no pixels (" + std::to_string(surface.w) + " x " + std::to_string(surface.h) + ")";
        return std::nullopt;
    }
    if (surface.w > kMaxPictureSide || surface.h > kMaxPictureSide) {
        if (error)
            *error = "Picture of " + std::to_string(surface.w) + " x " + std::to_string(surface.h) +
                     " pixels is larger than " + std::to_string(kMaxPictureSide) + " on a side";
        return std::nullopt;
    }
    ImageData image;
    image.width = surface.w;
    image.height = surface.h;
    image.bytesPerPixel = surface.format->BytesPerPixel;
    image.layout = *layout;
    const size_t rowBytes = size_t(surface.w) * size_t(image.bytesPerPixel);
    image.pixels.resize(rowBytes * size_t(surface.h));
    const bool locked = SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) == 0;
    const uint8_t* source = static_cast<const uint8_t*>(surface.pixels);
    if (!source || surface.pitch < 0 || size_t(surface.pitch) < rowBytes) {
        if (locked)
            SDL_UnlockSurface(&surface);
        if (error)
            *error = "Picture rows do not hold its width (pitch " + std::to_string(surface.pitch) + ")";
        return std::nullopt;
    }
    for (int y = 0; y < surface.h; ++y)
        std::memcpy(image.pixels.data() + size_t(y) * rowBytes, source + size_t(y) * size_t(surface.pitch), rowBytes);
    if (locked)
        SDL_UnlockSurface(&surface);
    return image;
}

std::optional<ImageData> LoadImageData(const std::string& path, std::string* error) {
    std::string normalised = path;
    std::replace(normalised.begin(), normalised.end(), '\\', '/');
    Log("Trying to load image from file: %s", normalised.c_str());
    SDL_Surface* surface = IMG_Load(normalised.c_str());
    if (!surface) {
        Report("Image " + normalised + ": cannot be loaded: " + IMG_GetError(), error);
        return std::nullopt;
    }
    std::string reason;
    std::optional<ImageData> image = PackSurface(*surface, &reason);
    SDL_FreeSurface(surface);
    if (!image)
        Report("Image " + normalised + ": " + reason, error);
    return image;
}
