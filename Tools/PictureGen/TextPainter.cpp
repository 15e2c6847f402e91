// FreeType text for the generated pictures.
#include "TextPainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

const char* const kTitleFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
const char* const kBodyFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

TextPainter::TextPainter(const char* fontPath) {
    if (FT_Init_FreeType(&m_library) != 0) {
        std::fprintf(stderr, "PictureGen: FreeType does not start\n");
        m_library = nullptr;
        return;
    }
    // A font that fails to load is reported but not fatal here: Layout then returns at once, so
    // nothing is drawn.
    if (FT_New_Face(m_library, fontPath, 0, &m_face) != 0) {
        std::fprintf(stderr, "PictureGen: cannot load the font %s (package fonts-dejavu-core)\n", fontPath);
        m_face = nullptr;
    }
}

TextPainter::~TextPainter() {
    // The face must go first, since FT_Done_FreeType also frees the faces still belonging to the
    // library.
    if (m_face)
        FT_Done_Face(m_face);
    if (m_library)
        FT_Done_FreeType(m_library);
}

// Measure and Draw both walk the text through here, so measured and drawn positions agree. Each
// byte is one character code from 0 to 255. The bitmap passed to glyph lives in the face's slot
// and is replaced by the next load.
template <typename GlyphFn>
void TextPainter::Layout(const std::string& text, int pixelHeight, GlyphFn glyph) {
    if (!m_face || pixelHeight <= 0)
        return;
    FT_Set_Pixel_Sizes(m_face, 0, FT_UInt(pixelHeight));
    // Whole pixels from the start of the text. Adding 32 before the shift rounds to nearest: an
    // advance of 480 (7.5 pixels) moves the pen by 8.
    int pen = 0;
    for (unsigned char c : text) {
        if (FT_Load_Char(m_face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_NO_HINTING | FT_LOAD_TARGET_NORMAL) != 0)
            continue;
        const FT_GlyphSlot slot = m_face->glyph;
        // bitmap_top counts upwards from the baseline while picture rows count downwards, hence
        // the minus sign.
        glyph(slot->bitmap, pen + slot->bitmap_left, -slot->bitmap_top);
        // Advances are 26.6 fixed point; whole pixels keep the layout exact.
        pen += int((slot->advance.x + 32) >> 6);
    }
}

TextExtent TextPainter::Measure(const std::string& text, int pixelHeight) {
    // Starts inside out so that the first visible glyph sets all four sides.
    TextExtent e{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    Layout(text, pixelHeight, [&](const FT_Bitmap& bitmap, int left, int top) {
        // Spaces have no pixels and must not stretch the extent, though they still move the pen.
        if (bitmap.width == 0 || bitmap.rows == 0)
            return;
        e.left = std::min(e.left, left);
        e.top = std::min(e.top, top);
        e.right = std::max(e.right, left + int(bitmap.width));
        e.bottom = std::max(e.bottom, top + int(bitmap.rows));
    });
    // Still inside out means no glyph had pixels; the start values must not reach the callers'
    // arithmetic.
    if (e.left > e.right)
        return TextExtent{};
    return e;
}

void TextPainter::Draw(Picture& picture, const std::string& text, int pixelHeight, int x, int baseline, Rgba colour) {
    Layout(text, pixelHeight, [&](const FT_Bitmap& bitmap, int left, int top) {
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            // Rows are pitch bytes apart, which need not equal the width.
            const unsigned char* src = bitmap.buffer + int(row) * bitmap.pitch;
            for (unsigned col = 0; col < bitmap.width; ++col) {
                if (src[col] == 0)
                    continue;
                BlendPixel(picture, x + left + int(col), baseline + top + int(row), colour, float(src[col]) / 255.0f);
            }
        }
    });
}

void TextPainter::DrawCentred(Picture& picture, const std::string& text, int pixelHeight, float cx, float cy,
                              Rgba colour) {
    // Centres the visible pixels, not the advances or the baseline. With cx 50, width 20 and left
    // 2, x is 40 - 2 = 38, so the first inked column lands on 40.
    const TextExtent e = Measure(text, pixelHeight);
    const int x = int(std::lround(cx - float(e.Width()) * 0.5f)) - e.left;
    const int baseline = int(std::lround(cy - float(e.Height()) * 0.5f)) - e.top;
    Draw(picture, text, pixelHeight, x, baseline, colour);
}

void TextPainter::DrawCentredShadowed(Picture& picture, const std::string& text, int pixelHeight, float cx,
                                      float cy, Rgba colour, Rgba shadow, int offset) {
    // The shadow goes first so that the text covers it; a positive offset moves it right and down.
    DrawCentred(picture, text, pixelHeight, cx + float(offset), cy + float(offset), shadow);
    DrawCentred(picture, text, pixelHeight, cx, cy, colour);
}

int TextPainter::FitHeight(const std::string& text, int maxHeight, int maxWidth) {
    int height = maxHeight;
    // Tries one pixel less at a time, measuring the text anew. The search stops at 6 even if the
    // text is still too wide, and a maxHeight of 6 or less comes back unmeasured.
    while (height > 6 && Measure(text, height).Width() > maxWidth)
        --height;
    return height;
}
