// Picture files checked from their headers, decoded by SDL2_image's PNG decoder alone, and
// the choice of pixel layout.
#include "ArtPipeline/ImageData.h"

#include "Base/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

// Loads a picture in stages, each of which must pass before the next: read the file, find the PNG
// bytes in it, check their header, decode, then pack the rows. The early stages return a reason
// string, empty on success, and LoadImageData runs a stage only while that string is empty. The
// PNG pointer refers into the file buffer and is never a copy, so the buffer has to live until
// decoding is done. PackSurface and ChoosePixelLayout also work alone, on surfaces from elsewhere.
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, the IHDR chunk's length and type, its 13 bytes and its CRC.
constexpr size_t kPngHeaderBytes = 8 + 8 + 13 + 4;
// An icon file: a 6-byte directory header, then 16 bytes per entry.
constexpr size_t kIconHeaderBytes = 6;
constexpr size_t kIconEntryBytes = 16;
// A picture file is never larger than the largest picture decoded.
constexpr uint64_t kMaxPictureFileBytes = kMaxPictureBytes;

uint32_t LoadU32BE(const uint8_t* p) {
    // Each byte is widened before its shift; as an int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint32_t LoadU16LE(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
uint32_t LoadU32LE(const uint8_t* p) {
    return LoadU16LE(p) | LoadU16LE(p + 2) << 16;
}

bool IsPng(const uint8_t* data, size_t size) {
    // The size test comes first so that memcmp never reads past a short file or an icon entry of a
    // few bytes.
    return size >= sizeof(kPngSignature) && std::memcmp(data, kPngSignature, sizeof(kPngSignature)) == 0;
}

bool IsIcon(const uint8_t* data, size_t size) {
    // An icon directory starts with a zero word and then the type, 1 for icons. Cursor files share
    // the layout with type 2 and are refused.
    return size >= kIconHeaderBytes && LoadU16LE(data) == 0 && LoadU16LE(data + 2) == 1;
}

// The bit depths each PNG colour type allows.
bool IsValidDepth(uint8_t colourType, uint8_t depth) {
    switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

// Checks the IHDR chunk that must follow the signature and the size it claims, before a
// decoder sees the bytes. Empty on success, else the reason.
std::string CheckPngHeader(const uint8_t* data, size_t size) {
    if (size < kPngHeaderBytes)
        return "PNG header: " + std::to_string(size) + " bytes, fewer than the " + std::to_string(kPngHeaderBytes) +
               " of a signature and an IHDR chunk";
    // The chunk starts with a 4-byte length and a 4-byte type, so the IHDR fields begin 8 bytes
    // further on: width at 0, height at 4, depth at 8, colour type at 9.
    const uint8_t* chunk = data + sizeof(kPngSignature);
    const uint32_t length = LoadU32BE(chunk);
    if (std::memcmp(chunk + 4, "IHDR", 4) != 0)
        return "PNG header: the first chunk is not IHDR";
    if (length != 13)
        return "PNG header: IHDR length " + std::to_string(length) + ", not 13";
    const uint8_t* ihdr = chunk + 8;
    const uint32_t width = LoadU32BE(ihdr);
    const uint32_t height = LoadU32BE(ihdr + 4);
    const uint8_t depth = ihdr[8];
    const uint8_t colourType = ihdr[9];
    // The format allows sides of 1 to 2^31 - 1.
    if (width == 0 || width > 0x7FFFFFFFu || height == 0 || height > 0x7FFFFFFFu)
        return "PNG header: IHDR size " + std::to_string(width) + " x " + std::to_string(height) +
               " is not 1..2147483647 on each side";
    if (!IsValidDepth(colourType, depth))
        return "PNG header: IHDR bit depth " + std::to_string(depth) + " with colour type " +
               std::to_string(colourType) + " is not a PNG pixel format";
    if (ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] > 1)
        return "PNG header: IHDR compression " + std::to_string(ihdr[10]) + ", filter " + std::to_string(ihdr[11]) +
               ", interlace " + std::to_string(ihdr[12]) + " are not 0, 0 and 0 or 1";
    const std::string pixels = std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width > uint32_t(kMaxPictureSide) || height > uint32_t(kMaxPictureSide))
        return pixels + " is larger than " + std::to_string(kMaxPictureSide) + " on a side; not decoded";
    // Counted at 4 bytes per pixel whatever the colour type. A picture of 8192 x 8192 takes
    // exactly 268435456 bytes and passes; 16384 x 16384 passes the side test above but needs four
    // times the limit.
    const uint64_t decodedBytes = uint64_t(width) * height * 4;
    if (decodedBytes > kMaxPictureBytes)
        return pixels + " would take " + std::to_string(decodedBytes) + " bytes decoded, more than " +
               std::to_string(kMaxPictureBytes) + "; not decoded";
    return "";
}

// The bytes of the icon's largest PNG-encoded entry, by the sizes its directory gives (0 is
// 256). Entries in the older bitmap form are passed over. Empty on success, else the reason.
std::string FindIconPng(const uint8_t* data, size_t size, const uint8_t*& png, size_t& pngSize) {
    const uint32_t count = LoadU16LE(data + 4);
    if (count == 0)
        return "icon directory holds no entries";
    // Checked for the whole directory at once, so the loop can read each 16-byte entry without
    // further tests.
    if (kIconHeaderBytes + uint64_t(count) * kIconEntryBytes > size)
        return "icon directory of " + std::to_string(count) + " entries runs past the end of the file (" +
               std::to_string(size) + " bytes)";
    uint32_t bestArea = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = data + kIconHeaderBytes + size_t(i) * kIconEntryBytes;
        const uint32_t bytes = LoadU32LE(entry + 8);
        const uint32_t offset = LoadU32LE(entry + 12);
        // Added in 64 bits, since two large 32-bit fields could wrap to a small sum. One entry out
        // of range refuses the whole icon, even when another entry would do.
        if (uint64_t(offset) + bytes > size)
            return "icon entry " + std::to_string(i) + " of " + std::to_string(bytes) + " bytes at offset " +
                   std::to_string(offset) + " runs past the end of the file (" + std::to_string(size) + " bytes)";
        // The sides are single bytes, so 256 is stored as 0: an entry of 0 x 0 counts as 65536 and
        // beats one of 48 x 48 with 2304. These sizes only rank the entries; CheckPngHeader later
        // judges the size in the PNG itself.
        const uint32_t area = (entry[0] == 0 ? 256u : entry[0]) * (entry[1] == 0 ? 256u : entry[1]);
        // The strict comparison keeps the first of several entries with equal area.
        if (IsPng(data + offset, bytes) && area > bestArea) {
            bestArea = area;
            png = data + offset;
            pngSize = bytes;
        }
    }
    if (bestArea == 0)
        return "icon holds no PNG-encoded entry";
    return "";
}

// Reads the whole file, up to the largest picture file; empty on success, else the reason.
std::string ReadPictureFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "cannot be loaded: the file cannot be opened";
    file.seekg(0, std::ios::end);
    const std::streamoff length = file.tellg();
    if (length < 0)
        return "cannot be loaded: the file cannot be read";
    // Refused before the resize, so an oversized file costs no memory. The limit also keeps the
    // length within the int that DecodePng passes to SDL.
    if (uint64_t(length) > kMaxPictureFileBytes)
        return "cannot be loaded: " + std::to_string(length) + " bytes is larger than any picture file";
    file.seekg(0, std::ios::beg);
    bytes.resize(size_t(length));
    if (length > 0)
        file.read(reinterpret_cast<char*>(bytes.data()), length);
    // An empty file skips the read and passes here with a count of 0; LoadImageData then refuses
    // it as not a PNG.
    if (file.gcount() != length)
        return "cannot be loaded: the file cannot be read";
    return "";
}

// Decodes checked PNG bytes with the PNG decoder alone, whatever other formats the library
// knows.
std::optional<ImageData> DecodePng(const uint8_t* data, size_t size, std::string& reason, PictureFault& fault) {
    // The stream reads straight from data without copying it. The decoded surface has its own
    // pixels, so the stream can be closed before the surface is used.
    SDL_RWops* stream = SDL_RWFromConstMem(data, int(size));
    SDL_Surface* surface = stream ? IMG_LoadPNG_RW(stream) : nullptr;
    if (stream)
        SDL_RWclose(stream);
    if (!surface) {
        reason = std::string("cannot be loaded: ") + IMG_GetError();
        return std::nullopt;
    }
    // Has to run before the surface is freed, since it copies the rows out of it.
    std::optional<ImageData> image = PackSurface(*surface, &reason);
    SDL_FreeSurface(surface);
    if (!image)
        fault = PICTURE_NOT_TRUECOLOUR;
    return image;
}

void Report(const std::string& message, std::string* error) {
    Log("%s", message.c_str());
    if (error)
        *error = message;
}

} // namespace

std::optional<PixelLayout> ChoosePixelLayout(const SDL_PixelFormat& format) {
    const bool redFirst = format.Rmask == 0x000000FFu;
    // Both sizes are tested because SDL has formats with 24 used bits stored in 4 bytes. Treating
    // those as 3-byte pixels would shift every pixel after the first.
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
    // LoadImageData has checked the side in the header already, but other callers hand in surfaces
    // directly. The bound also keeps the buffer size below at 1 GiB or less.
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
    // Remembers whether a lock was taken, so that both ways out below release it only then.
    const bool locked = SDL_MUSTLOCK(&surface) && SDL_LockSurface(&surface) == 0;
    const uint8_t* source = static_cast<const uint8_t*>(surface.pixels);
    // The sign is tested before the cast, as a negative pitch would turn into a huge size_t and
    // pass the width comparison.
    if (!source || surface.pitch < 0 || size_t(surface.pitch) < rowBytes) {
        if (locked)
            SDL_UnlockSurface(&surface);
        if (error)
            *error = "Picture rows do not hold its width (pitch " + std::to_string(surface.pitch) + ")";
        return std::nullopt;
    }
    // Source rows are pitch bytes apart, packed rows rowBytes. A 24-bit picture 3 pixels wide has
    // 9 bytes per row; with a pitch of 12, the 3 padding bytes are left behind.
    for (int y = 0; y < surface.h; ++y)
        std::memcpy(image.pixels.data() + size_t(y) * rowBytes, source + size_t(y) * size_t(surface.pitch), rowBytes);
    if (locked)
        SDL_UnlockSurface(&surface);
    return image;
}

std::optional<ImageData> LoadImageData(const std::string& path, std::string* error, PictureFault* fault) {
    std::string normalised = path;
    std::replace(normalised.begin(), normalised.end(), '\\', '/');
    Log("Trying to load image from file: %s", normalised.c_str());
    std::vector<uint8_t> bytes;
    std::string reason = ReadPictureFile(normalised, bytes);
    // Starts as the whole file; for an icon, FindIconPng moves both values to the chosen entry.
    // The header check and the decoder then treat the two cases alike.
    const uint8_t* png = bytes.data();
    size_t pngSize = bytes.size();
    if (reason.empty() && !IsPng(png, pngSize)) {
        if (IsIcon(bytes.data(), bytes.size()))
            reason = FindIconPng(bytes.data(), bytes.size(), png, pngSize);
        else
            reason = "not a PNG file (" + std::to_string(bytes.size()) + " bytes)";
    }
    if (reason.empty())
        reason = CheckPngHeader(png, pngSize);
    // The kind for every failure before and during decoding. DecodePng changes it only when a
    // decoded surface cannot be packed.
    PictureFault kind = PICTURE_UNREADABLE;
    std::optional<ImageData> image;
    if (reason.empty())
        image = DecodePng(png, pngSize, reason, kind);
    if (fault)
        *fault = image ? PICTURE_LOADED : kind;
    if (!image)
        Report("Image " + normalised + ": " + reason, error);
    return image;
}
