// PNG output through libpng.
#include "Picture.h"

#include <png.h>

#include <cstdio>

// Does no range check; the caller must clip, as ClearRect does.
void Picture::Set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint8_t* p = At(x, y);
    p[0] = r;
    p[1] = g;
    p[2] = b;
    // An RGB pixel has only three bytes, so a fourth would overwrite the next pixel's red or run
    // past the buffer.
    if (channels == 4)
        p[3] = a;
}

namespace {

// libpng delivers the file in pieces, so each call appends to the vector registered in EncodePng.
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Passed explicitly because libpng's default flush would treat the vector pointer as a FILE.
void FlushNothing(png_structp) {}

} // namespace

// After a libpng error, out may hold part of a file, so its contents count only when the result is
// true.
bool EncodePng(const Picture& picture, std::vector<uint8_t>& out) {
    out.clear();
    // Also turns away the 0 x 0 picture that BuildPicture returns for an unknown name.
    if (picture.width <= 0 || picture.height <= 0 || (picture.channels != 3 && picture.channels != 4))
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by long-jumping back here.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, AppendToVector, FlushNothing);
    png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), 8,
                 picture.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y)
        png_write_row(png, picture.pixels.data() + size_t(y) * size_t(picture.width) * size_t(picture.channels));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Encoding finishes before the file is opened, so a picture that cannot be encoded leaves an
// existing file untouched.
bool WritePng(const Picture& picture, const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!EncodePng(picture, bytes))
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so the file is closed even after a short write; it can fail itself while
    // flushing buffered data.
    return std::fclose(file) == 0 && written;
}
