// The fixed rectangle of every glyph of the font atlas "Assets/GermaniaOne_0.png": the one
// table shared by the text renderer and the atlas generator, so the picture and the program agree.
#pragma once

#include <cstdint>

constexpr int FONT_ATLAS_WIDTH = 1024;   // atlas width in pixels
constexpr int FONT_ATLAS_HEIGHT = 512;   // atlas height in pixels
constexpr int GLYPH_HEIGHT_PX = 85;      // every glyph cell is this many pixels high
constexpr int GLYPH_FIRST_CODE = 32;     // space
constexpr int GLYPH_LAST_CODE = 126;     // '~'
constexpr int GLYPH_COUNT = GLYPH_LAST_CODE - GLYPH_FIRST_CODE + 1;

// A glyph's cell in atlas pixels: top-left corner (x, y, y = 0 is the image's top row) and
// width; the height is always GLYPH_HEIGHT_PX.
struct GlyphRect {
    int16_t x;
    int16_t y;
    int16_t w;
};

// The cell of a character code, or null when the code has no glyph (outside 32..126). Takes
// int so that a signed char with its high bit set (a UTF-8 byte) arrives negative and is rejected.
const GlyphRect* FindGlyphRect(int code);
