// The committed font atlas picture against the glyph table: 1024x512 RGBA, white ink in every
// glyph cell but the space, and nothing drawn between the cells.
#include "Graphics/GlyphTable.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string s_atlasPath = std::string(QUILL_DATA_ROOT) + "/Assets/GermaniaOne_0.png";

uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The alpha of every pixel, row by row, and the picture's colour mix per pixel (true: white).
class FontAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_Surface* loaded = IMG_Load(s_atlasPath.c_str());
        ASSERT_NE(loaded, nullptr) << s_atlasPath << ": " << IMG_GetError();
        m_width = loaded->w;
        m_height = loaded->h;
        m_hasAlphaChannel = loaded->format->Amask != 0;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgba, nullptr) << SDL_GetError();
        m_alpha.resize(size_t(m_width) * m_height);
        m_white.resize(m_alpha.size());
        for (int y = 0; y < m_height; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch;
            for (int x = 0; x < m_width; ++x) {
                const uint8_t* p = row + x * 4;
                m_alpha[size_t(y) * m_width + x] = p[3];
                m_white[size_t(y) * m_width + x] = p[0] == 255 && p[1] == 255 && p[2] == 255;
            }
        }
        SDL_FreeSurface(rgba);
    }

    uint8_t Alpha(int x, int y) const { return m_alpha[size_t(y) * m_width + x]; }

    int m_width = 0;
    int m_height = 0;
    bool m_hasAlphaChannel = false;
    std::vector<uint8_t> m_alpha;
    std::vector<bool> m_white;
};

// The file header itself says 8-bit RGBA, independently of how the loader converts it.
TEST(FontAtlasFileTest, HeaderIsRgba8At1024By512) {
    std::ifstream in(s_atlasPath, std::ios::binary);
    ASSERT_TRUE(in) << s_atlasPath;
    unsigned char head[33] = {};
    in.read(reinterpret_cast<char*>(head), sizeof(head));
    ASSERT_EQ(in.gcount(), std::streamsize(sizeof(head)));
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(head), 8),
              std::string(reinterpret_cast<const char*>(signature), 8));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(head + 12), 4), "IHDR");
    EXPECT_EQ(BigEndian32(head + 16), 1024u);
    EXPECT_EQ(BigEndian32(head + 20), 512u);
    EXPECT_EQ(head[24], 8);  // bits per channel
    EXPECT_EQ(head[25], 6);  // colour type: truecolour with alpha
}

TEST_F(FontAtlasTest, LoadsAs1024By512WithAlpha) {
    EXPECT_EQ(m_width, 1024);
    EXPECT_EQ(m_height, 512);
    EXPECT_TRUE(m_hasAlphaChannel);
}

TEST_F(FontAtlasTest, EveryGlyphCellHasInkButTheSpace) {
    ASSERT_EQ(m_width, 1024);
    ASSERT_EQ(m_height, 512);
    for (int code = 32; code <= 126; ++code) {
        SCOPED_TRACE(code);
        const GlyphRect* cell = FindGlyphRect(code);
        ASSERT_NE(cell, nullptr);
        int opaque = 0;
        int touched = 0;
        for (int y = cell->y; y < cell->y + 85; ++y) {
            for (int x = cell->x; x < cell->x + cell->w; ++x) {
                opaque += Alpha(x, y) == 255;
                touched += Alpha(x, y) != 0;
            }
        }
        if (code == ' ') {
            EXPECT_EQ(touched, 0);
        } else {
            // The smallest glyph, the full stop, still covers a few solid pixels.
            EXPECT_GE(opaque, 16);
        }
    }
}

TEST_F(FontAtlasTest, NothingIsDrawnOutsideTheCells) {
    ASSERT_EQ(m_width, 1024);
    ASSERT_EQ(m_height, 512);
    std::vector<bool> inCell(m_alpha.size(), false);
    for (int code = 32; code <= 126; ++code) {
        const GlyphRect* cell = FindGlyphRect(code);
        ASSERT_NE(cell, nullptr);
        for (int y = cell->y; y < cell->y + 85; ++y)
            for (int x = cell->x; x < cell->x + cell->w; ++x)
                inCell[size_t(y) * m_width + x] = true;
    }
    int strays = 0;
    for (size_t i = 0; i < m_alpha.size(); ++i)
        strays += !inCell[i] && m_alpha[i] != 0;
    EXPECT_EQ(strays, 0);
}

// White ink only, so the text colour is the vertex colour times the atlas alpha.
TEST_F(FontAtlasTest, InkIsWhite) {
    int coloured = 0;
    for (size_t i = 0; i < m_alpha.size(); ++i)
        coloured += m_alpha[i] != 0 && !m_white[i];
    EXPECT_EQ(coloured, 0);
}

// The glyphs share one baseline and together span the cell height, rather than being drawn small.
TEST_F(FontAtlasTest, InkSpansTheCellHeight) {
    ASSERT_EQ(m_width, 1024);
    ASSERT_EQ(m_height, 512);
    int highest = 85;
    int lowest = -1;
    for (int code = 33; code <= 126; ++code) {
        const GlyphRect* cell = FindGlyphRect(code);
        for (int y = cell->y; y < cell->y + 85; ++y) {
            for (int x = cell->x; x < cell->x + cell->w; ++x) {
                if (Alpha(x, y) == 0)
                    continue;
                highest = std::min(highest, y - cell->y);
                lowest = std::max(lowest, y - cell->y);
            }
        }
    }
    EXPECT_LE(highest, 4);
    EXPECT_GE(lowest, 80);
}

}  // namespace
