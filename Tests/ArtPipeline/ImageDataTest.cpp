// Pixel layout choice, packing of padded surface rows, and picture decoding with its refusals:
// hostile files refused from their headers before anything is decoded, PNG files and icons
// holding PNG decoded to their pixels.
#include "ArtPipeline/ArtPipeline.h"
#include "Picture.h"
#include "Platform/Platform.h"
#include "Support/TestFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// SDL names its 32-bit formats by the order within the integer, high byte first, so on a
// little-endian machine ABGR8888 lies in memory as R, G, B, A. The 24-bit names already give the
// byte order. Palette and 16-bit formats have no layout.
TEST(ImageDataTest, PixelLayoutTable) {
    struct Row {
        const char* name;
        uint32_t format;
        std::optional<PixelLayout> expected;
    };
    const Row rows[] = {
        {"RGB24", SDL_PIXELFORMAT_RGB24, PIXELS_RGB},
        {"BGR24", SDL_PIXELFORMAT_BGR24, PIXELS_BGR},
        {"ABGR8888", SDL_PIXELFORMAT_ABGR8888, PIXELS_RGBA},
        {"ARGB8888", SDL_PIXELFORMAT_ARGB8888, PIXELS_BGRA},
        {"INDEX8", SDL_PIXELFORMAT_INDEX8, std::nullopt},
        {"RGB565", SDL_PIXELFORMAT_RGB565, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SDL_PixelFormat* format = SDL_AllocFormat(row.format);
        ASSERT_TRUE(format) << SDL_GetError();
        // This check is an EXPECT so that a mismatch still goes on to free the format.
        EXPECT_EQ(ChoosePixelLayout(*format), row.expected);
        SDL_FreeFormat(format);
    }
}

TEST(ImageDataTest, PackSurfaceDropsRowPadding) {
    // 3 x 2 RGB24: 9 bytes of pixels per row in a 12-byte pitch.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_TRUE(surface);
    // SDL rounds 9 bytes up to a multiple of 4. The loops below step by 12, so any other pitch has
    // to stop the test here.
    ASSERT_EQ(surface->pitch, 12);
    uint8_t* p = static_cast<uint8_t*>(surface->pixels);
    // Pixel bytes run 0..8 in row 0 and 100..108 in row 1, while the padding is 0xEE (238), so a
    // padding byte that slipped into the packed image would show.
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 12; ++i)
            p[y * 12 + i] = uint8_t(i < 9 ? y * 100 + i : 0xEE);
    std::optional<ImageData> image = PackSurface(*surface);
    // The surface goes before the image is checked, so the image has to hold its own copy of the
    // pixels.
    SDL_FreeSurface(surface);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->layout, PIXELS_RGB);
    ASSERT_EQ(image->pixels.size(), 18u);
    for (int y = 0; y < 2; ++y)
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(image->pixels[size_t(y * 9 + i)], uint8_t(y * 100 + i));

    // A surface over someone else's buffer with a pitch larger than the row.
    uint8_t buffer[2 * 32] = {};
    // Five 4-byte pixels fill 20 bytes of the 32-byte row. Just the second row is numbered, 1..20,
    // and after packing it must occupy bytes 20..39, directly behind the first.
    for (int i = 0; i < 20; ++i)
        buffer[32 + i] = uint8_t(i + 1);
    SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormatFrom(buffer, 5, 2, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(wide);
    image = PackSurface(*wide);
    // A surface made over a caller's buffer does not own it: freeing the surface leaves the array
    // alone.
    SDL_FreeSurface(wide);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->layout, PIXELS_BGRA);
    ASSERT_EQ(image->pixels.size(), 40u);
    EXPECT_EQ(image->pixels[20], 1);
    EXPECT_EQ(image->pixels[39], 20);
}

TEST(ImageDataTest, PackSurfaceRefusesSurfacesWithoutPixelRows) {
    // SDL does make a surface of 0 x 0, so PackSurface has to refuse it by itself.
    SDL_Surface* empty = SDL_CreateRGBSurfaceWithFormat(0, 0, 0, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(empty) << SDL_GetError();
    std::string error;
    EXPECT_FALSE(PackSurface(*empty, &error));
    EXPECT_EQ(error, "Picture has no pixels (0 x 0)");
    SDL_FreeSurface(empty);

    uint8_t buffer[16] = {};
    SDL_Surface* shortRows = SDL_CreateRGBSurfaceWithFormatFrom(buffer, 4, 1, 32, 16, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(shortRows) << SDL_GetError();
    shortRows->pitch = 8;  // rows narrower than four 4-byte pixels
    EXPECT_FALSE(PackSurface(*shortRows, &error));
    EXPECT_EQ(error, "Picture rows do not hold its width (pitch 8)");
    SDL_FreeSurface(shortRows);

    // Only the header is looked at: the surface claims a size its buffer does not have.
    SDL_Surface* tall = SDL_CreateRGBSurfaceWithFormatFrom(buffer, 4, 1, 32, 16, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(tall) << SDL_GetError();
    // One row over the limit of 16384. The buffer holds a single 16-byte row, so the refusal has
    // to come before any row is read.
    tall->h = 16385;
    EXPECT_FALSE(PackSurface(*tall, &error));
    EXPECT_EQ(error, "Picture of 4 x 16385 pixels is larger than 16384 on a side");
    // The real height goes back in before SDL gets the surface to free.
    tall->h = 1;
    SDL_FreeSurface(tall);
}

// A decoder that took any format turned this XCF header into a surface of width 0, height
// 16711680 and no pixel buffer; only PNG is decoded, so it is refused before any decoder.
TEST(ImageDataTest, AnXcfHeaderWithoutWidthIsRefused) {
    const uint8_t bytes[] = {0x67, 0x69, 0x6d, 0x70, 0x20, 0x78, 0x63, 0x66, 0x20, 0x2e,
                             0x3e, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff};
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("quill_xcf_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "flat.xcf").string();
    {
        // The inner block closes the stream, so the bytes are on disk before LoadImageData opens
        // the file.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes), sizeof(bytes));
    }
    std::string error;
    EXPECT_FALSE(LoadImageData(path, &error));
    EXPECT_NE(error.find("flat.xcf: not a PNG file (20 bytes)"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST(ImageDataTest, LoadImageDataDecodesTruecolourAndRefusesTheRest) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("quill_img_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 24, SDL_PIXELFORMAT_RGB24);
    // An 8-bit palette picture is a proper PNG that decodes, so it tests the refusal by pixel
    // format and not by file type.
    SDL_Surface* palette = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_TRUE(rgb && palette);
    SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 10, 20, 30));
    ASSERT_EQ(IMG_SavePNG(rgb, (dir / "rgb.png").string().c_str()), 0) << IMG_GetError();
    ASSERT_EQ(IMG_SavePNG(palette, (dir / "palette.png").string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(palette);

    std::string error;
    std::optional<ImageData> image = LoadImageData((dir / "rgb.png").string(), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 5);
    EXPECT_EQ(image->height, 3);
    // 5 * 3 pixels of 3 bytes. The last pixel starts at 14 * 3 = 42, so byte 42 is its red (10)
    // and byte 44 its blue (30), which also fixes the channel order.
    ASSERT_EQ(image->pixels.size(), 45u);
    EXPECT_EQ(image->pixels[42], 10);
    EXPECT_EQ(image->pixels[44], 30);

    EXPECT_FALSE(LoadImageData((dir / "palette.png").string(), &error));
    EXPECT_NE(error.find("palette.png: Texture format's Bits Per Pixel was not 24 or 32 (8)"), std::string::npos) << error;
    // The path is given with a backslash and the message is searched for a forward slash:
    // separators are converted before the file is opened and named in the error.
    EXPECT_FALSE(LoadImageData(dir.string() + "\\missing.png", &error));
    EXPECT_NE(error.find("/missing.png: cannot be loaded"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------- picture files

using Bytes = std::vector<uint8_t>;

// PNG stores its numbers with the high byte first; the icon and bitmap structures below store the
// low byte first. Mixing the two would turn a small size into a huge one.
void U32BE(Bytes& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(uint8_t(v >> shift));
}
void U16LE(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void U32LE(Bytes& b, uint32_t v) {
    U16LE(b, v & 0xFFFF);
    U16LE(b, v >> 16);
}

// Works bit by bit without a table: 0 - (crc & 1) is all ones when the low bit is set and 0
// otherwise, so the constant is mixed in just when a 1 is shifted out. PNG readers compare this
// value with the one stored after each chunk.
uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The defaults describe a valid 4 x 4 picture of 8-bit RGBA, so a test breaks one field and knows
// which one caused the refusal. The length and type are settable too, while the chunk's body stays
// 13 bytes long whatever the length claims.
struct Ihdr {
    uint32_t width = 4;
    uint32_t height = 4;
    uint8_t depth = 8;
    uint8_t colourType = 6;
    uint8_t compression = 0;
    uint8_t filter = 0;
    uint8_t interlace = 0;
    uint32_t length = 13;
    const char* type = "IHDR";
};

// The PNG signature and a first chunk with the given fields and a correct CRC; no pixel data.
Bytes PngHeader(const Ihdr& h) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    U32BE(b, h.length);
    const size_t typeAt = b.size();
    b.insert(b.end(), h.type, h.type + 4);
    U32BE(b, h.width);
    U32BE(b, h.height);
    b.insert(b.end(), {h.depth, h.colourType, h.compression, h.filter, h.interlace});
    // The CRC covers the type and the fields but not the length. It is computed over the broken
    // values too, so a refusal is about the field and not the checksum. The whole header is 8 + 4
    // + 4 + 13 + 4 = 33 bytes.
    U32BE(b, Crc32(b.data() + typeAt, b.size() - typeAt));
    return b;
}

// An icon file: its directory, then the entries' images, each entry declaring width x height.
struct IconEntry {
    // One byte holds the width and height in an icon directory, where 0 stands for 256.
    uint8_t side;
    Bytes image;
};
Bytes IconFile(const std::vector<IconEntry>& entries) {
    Bytes b;
    U16LE(b, 0);
    U16LE(b, 1);
    U16LE(b, uint32_t(entries.size()));
    // The images follow the 6-byte header and 16 bytes per entry, so with one entry the first
    // image is at 22. Each entry then moves the offset on by its image's size, which needs the
    // second loop to write the images in the same order.
    uint32_t offset = uint32_t(6 + 16 * entries.size());
    for (const IconEntry& e : entries) {
        b.insert(b.end(), {e.side, e.side, 0, 0});
        U16LE(b, 1);
        U16LE(b, 32);
        U32LE(b, uint32_t(e.image.size()));
        U32LE(b, offset);
        offset += uint32_t(e.image.size());
    }
    for (const IconEntry& e : entries)
        b.insert(b.end(), e.image.begin(), e.image.end());
    return b;
}

// A 32-bit bitmap image as the older icons hold it: the info header claims the size.
Bytes BitmapImage(uint32_t width, uint32_t height) {
    Bytes b;
    U32LE(b, 40);
    U32LE(b, width);
    // A bitmap inside an icon declares twice its height, because the transparency mask's rows are
    // counted with the colour rows.
    U32LE(b, height * 2);
    U16LE(b, 1);
    U16LE(b, 32);
    // The body is 64 zero bytes whatever size the header claims, so a huge claim costs the test no
    // memory.
    b.resize(40 + 64, 0);
    return b;
}

// EXPECT is used because a gtest ASSERT returns without a value and does not compile in a function
// that returns one.
Bytes Encoded(const Picture& picture) {
    Bytes png;
    EXPECT_TRUE(EncodePng(picture, png));
    return png;
}

// Each channel follows its own formula in x and y, so swapped channels, rows or columns change the
// bytes. At 5 x 3 the largest values are 160 for red and 140 for green, so nothing wraps around.
Picture TestPicture(int width, int height) {
    Picture picture(width, height, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.Set(x, y, uint8_t(40 * x), uint8_t(70 * y), uint8_t(x + y), uint8_t(255 - x));
    return picture;
}

class PictureFileTest : public ::testing::Test {
protected:
    // Writing the same name again replaces the file. Binary mode matters on Windows, where text
    // mode would add a carriage return before each newline byte, and the PNG signature contains
    // one. The stream closes as the function returns, so the caller can open the path at once.
    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::filesystem::path path = m_folder.Path() / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }
    TempFolder m_folder;
};

// Each file, named .png, would have a decoder that believes its header allocate gigabytes.
// Every one is refused with its reason before anything is decoded, so the process's peak
// memory hardly moves.
TEST_F(PictureFileTest, HostileFilesAreRefusedFromTheirHeaders) {
    struct Row {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    Bytes bmp = {'B', 'M'};
    bmp.resize(14, 0);
    const Bytes bmpInfo = BitmapImage(50000, 25000);
    bmp.insert(bmp.end(), bmpInfo.begin(), bmpInfo.end());
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0xF7, 0, 0};
    Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 32, 8};
    Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 0xFF, 0xFF, 0xFF, 0xFF, 3};
    const Bytes validHeader = PngHeader({});
    Bytes iconPastEnd = IconFile({{32, validHeader}});
    // The entry's 33 bytes start at 22 and should end at 55; the file now ends at 54.
    iconPastEnd.resize(iconPastEnd.size() - 1);
    Bytes iconDirectoryPastEnd = IconFile({});
    // Byte 4 is the low byte of the entry count. The file is just the 6-byte header, yet it now
    // claims 50 entries of 16 bytes each.
    iconDirectoryPastEnd[4] = 50;
    Ihdr huge;
    huge.width = huge.height = 50000;
    Ihdr tall;
    tall.width = 1;
    tall.height = 70000;
    Ihdr largeSquare;
    // Exactly at the side limit, so this one passes the first check and falls to the limit on
    // decoded bytes: 16384 * 16384 * 4 = 1073741824.
    largeSquare.width = largeSquare.height = 16384;
    Ihdr noWidth;
    noWidth.width = 0;
    Ihdr overRange;
    // One more than 2147483647, the largest size a PNG header may state.
    overRange.height = 0x80000000u;
    Ihdr shortChunk;
    shortChunk.length = 12;
    Ihdr otherChunk;
    otherChunk.type = "gAMA";
    Ihdr badDepth;
    badDepth.colourType = 2;
    // Colour type 2 is RGB, which PNG allows with 8 or 16 bits per channel.
    badDepth.depth = 3;
    Ihdr badColour;
    badColour.colourType = 5;
    Ihdr badInterlace;
    badInterlace.interlace = 2;
    Ihdr badCompression;
    badCompression.compression = 1;
    // The reasons are matched as parts of the message. The row with a valid header passes the
    // header checks and fails in the decoder, hence its different wording.
    const Row rows[] = {
        {"empty file", {}, "not a PNG file (0 bytes)"},
        {"a PNG header claiming 50000 x 50000", PngHeader(huge),
         "50000 x 50000 pixels is larger than 16384 on a side; not decoded"},
        {"a PNG header claiming 1 x 70000", PngHeader(tall), "1 x 70000 pixels is larger than 16384 on a side"},
        {"a PNG header claiming 16384 x 16384", PngHeader(largeSquare),
         "16384 x 16384 pixels would take 1073741824 bytes decoded, more than 268435456; not decoded"},
        {"a PNG cut inside its header", Bytes(validHeader.begin(), validHeader.begin() + 20),
         "PNG header: 20 bytes, fewer than the 33"},
        {"IHDR of width 0", PngHeader(noWidth), "IHDR size 0 x 4 is not 1..2147483647"},
        {"IHDR of height 2^31", PngHeader(overRange), "IHDR size 4 x 2147483648"},
        {"IHDR of 12 bytes", PngHeader(shortChunk), "IHDR length 12, not 13"},
        {"first chunk not IHDR", PngHeader(otherChunk), "the first chunk is not IHDR"},
        {"bit depth 3 of RGB", PngHeader(badDepth), "IHDR bit depth 3 with colour type 2"},
        {"colour type 5", PngHeader(badColour), "colour type 5 is not a PNG pixel format"},
        {"interlace 2", PngHeader(badInterlace), "interlace 2 are not"},
        {"compression 1", PngHeader(badCompression), "IHDR compression 1"},
        {"a valid header and no pixel data", validHeader, "cannot be loaded: "},
        {"a bitmap claiming 50000 x 25000", bmp, "not a PNG file (118 bytes)"},
        {"a GIF claiming 65535 x 65535", gif, "not a PNG file (13 bytes)"},
        {"a TGA claiming 65535 x 65535", tga, "not a PNG file (18 bytes)"},
        {"a JPEG frame claiming 65535 x 65535", jpeg, "not a PNG file (12 bytes)"},
        {"an icon of bitmap entries only", IconFile({{32, BitmapImage(32, 32)}, {0, BitmapImage(256, 256)}}),
         "icon holds no PNG-encoded entry"},
        {"an icon holding a PNG claiming 50000 x 50000", IconFile({{0, PngHeader(huge)}}),
         "50000 x 50000 pixels is larger than 16384"},
        {"an icon entry past the end", iconPastEnd, "icon entry 0 of 33 bytes at offset 22 runs past the end"},
        {"an icon directory past the end", iconDirectoryPastEnd, "icon directory of 50 entries runs past the end"},
        {"an icon of no entries", IconFile({}), "icon directory holds no entries"},
    };
    // The peak covers the whole process. Where it cannot be reset it may already include earlier
    // tests and hide some growth, so the outcome is recorded with the result.
    const bool peakReset = Platform::ResetPeakResidentBytes();
    const uint64_t peakBefore = Platform::PeakResidentBytes();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = Write("hostile.png", row.bytes);
        std::string error;
        // Starts at the opposite value, so the check below proves that the call set it.
        PictureFault fault = PICTURE_LOADED;
        EXPECT_FALSE(LoadImageData(path, &error, &fault));
        EXPECT_EQ(fault, PICTURE_UNREADABLE);
        EXPECT_EQ(error.find("Image " + path + ": "), 0u) << error;
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
    }
    const uint64_t growth = Platform::PeakResidentBytes() - peakBefore;
    RecordProperty("peak_reset", peakReset ? "yes" : "no");
    RecordProperty("peak_growth_kib", std::to_string(growth / 1024));
    // A peak of 0 would mean there was no reading, and the growth below would then say nothing.
    ASSERT_GT(peakBefore, 0u);
    EXPECT_LT(growth, 32u * 1024 * 1024);
}

TEST_F(PictureFileTest, PngFilesAndIconsHoldingThemDecodeToTheirPixels) {
    const Picture large = TestPicture(5, 3);
    const Picture small = TestPicture(2, 2);
    // In the last row the wanted 5 x 3 picture stands third, behind a smaller PNG and a bitmap
    // declared as 256 wide. Taking the first entry, or the largest of any kind, would fail.
    struct Row {
        const char* name;
        Bytes bytes;
    };
    const Row rows[] = {
        {"a PNG file", Encoded(large)},
        {"an icon of one PNG entry", IconFile({{5, Encoded(large)}})},
        // The largest PNG entry is taken; bitmap entries are passed over, whatever they claim.
        {"an icon of several entries", IconFile({{2, Encoded(small)}, {0, BitmapImage(256, 256)}, {5, Encoded(large)}})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        PictureFault fault = PICTURE_UNREADABLE;
        // Plain PNG bytes are also written under the .ico name, as icons were under .png above:
        // the content decides how a file is read, not its extension.
        const std::optional<ImageData> image = LoadImageData(Write("picture.ico", row.bytes), &error, &fault);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(fault, PICTURE_LOADED);
        EXPECT_EQ(image->width, 5);
        EXPECT_EQ(image->height, 3);
        EXPECT_EQ(image->bytesPerPixel, 4);
        EXPECT_EQ(image->layout, PIXELS_RGBA);
        // The comparison includes alpha, which TestPicture varies from 255 down to 251, so a
        // decoder that dropped or filled it would fail.
        EXPECT_EQ(image->pixels, large.pixels);
    }
    // Decoded, but not truecolour: the one fault a texture reports as a bad format.
    SDL_Surface* grey = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_TRUE(grey);
    const std::string greyPath = (m_folder.Path() / "palette.png").string();
    ASSERT_EQ(IMG_SavePNG(grey, greyPath.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(grey);
    PictureFault fault = PICTURE_LOADED;
    // The error text is optional: with nullptr the fault alone tells a picture of the wrong format
    // from an unreadable file.
    EXPECT_FALSE(LoadImageData(greyPath, nullptr, &fault));
    EXPECT_EQ(fault, PICTURE_NOT_TRUECOLOUR);
}

} // namespace
