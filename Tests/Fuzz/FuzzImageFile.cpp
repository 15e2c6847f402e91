// Fuzz target: picture file bytes through the image loader (the decoder, then the packing of
// its surface into rows), as textures are loaded.
#include "ArtPipeline/ImageData.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = (std::filesystem::temp_directory_path() / "quill-fuzz-image.png").string();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string error;
    const std::optional<ImageData> image = LoadImageData(path, &error);
    if (image) {
        const size_t expected = size_t(image->width) * size_t(image->height) * size_t(image->bytesPerPixel);
        if (image->pixels.size() != expected)
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
