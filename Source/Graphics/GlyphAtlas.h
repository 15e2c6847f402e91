// The glyph records of the font atlas: texture coordinates and pixel size of every printable
// character, built from the glyph rectangle table, plus the atlas texture once it is loaded.
#pragma once

#include "Graphics/GlyphTable.h"

#include <string>

class Texture;

// Seven floats per glyph; the last one is kept for the record's size and never read.
struct GlyphRecord {
    float u = 0.0f;         // left edge, texture units
    float v = 0.0f;         // top edge, texture units (v = 0 is the picture's top row)
    float uw = 0.0f;        // width, texture units
    float vh = 0.0f;        // height, texture units
    float widthPx = 0.0f;   // width in atlas pixels
    float heightPx = 0.0f;  // height in atlas pixels
    float unused = 0.0f;
};
static_assert(sizeof(GlyphRecord) == 7 * sizeof(float), "a glyph record is seven floats");

class GlyphAtlas {
public:
    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Fills the records of codes 32..126 from the rectangle table; needs no GL.
    void InitTable();
    // The records and the atlas texture from the picture at path (missing or malformed is
    // fatal). Needs a GL context.
    void Init(const std::string& path);
    // The record of a character code, or null for a code without a glyph (outside 32..126,
    // including the negative values of UTF-8 bytes held in a signed char).
    [[nodiscard]] const GlyphRecord* Find(int code) const;

    GlyphRecord m_glyphs[GLYPH_COUNT];  // index: code - GLYPH_FIRST_CODE
    Texture* m_texture = nullptr;       // the atlas picture; owned
};

// The atlas picture below the data folder.
constexpr const char* FONT_ATLAS_FILE = "Assets/GermaniaOne_0.png";
