// Glyph records from the rectangle table: each cell's corner and width in texture units.
#include "Graphics/GlyphAtlas.h"

#include "Graphics/Texture.h"

// Converts pixel rectangles of the font picture into texture coordinates that Find hands out by
// character code, and owns the picture's texture. InitTable alone is enough for measuring text;
// Init also loads the texture.
GlyphAtlas::~GlyphAtlas() { delete m_texture; }

void GlyphAtlas::Init(const std::string& path) {
    InitTable();
    delete m_texture;
    m_texture = new Texture(path);
}

void GlyphAtlas::InitTable() {
    for (int code = GLYPH_FIRST_CODE; code <= GLYPH_LAST_CODE; ++code) {
        GlyphRecord& g = m_glyphs[code - GLYPH_FIRST_CODE];
        // Clears what an earlier call left, so a code without a rectangle has zero size.
        g = GlyphRecord{};
        const GlyphRect* r = FindGlyphRect(code);
        if (r == nullptr)
            continue;
        // A cell at x = 512 gives u = 512 / 1024 = 0.5.
        g.u = static_cast<float>(r->x) / FONT_ATLAS_WIDTH;
        g.v = static_cast<float>(r->y) / FONT_ATLAS_HEIGHT;
        g.uw = static_cast<float>(r->w) / FONT_ATLAS_WIDTH;
        g.vh = static_cast<float>(GLYPH_HEIGHT_PX) / FONT_ATLAS_HEIGHT;
        g.widthPx = static_cast<float>(r->w);
        g.heightPx = static_cast<float>(GLYPH_HEIGHT_PX);
    }
}

const GlyphRecord* GlyphAtlas::Find(int code) const {
    if (code < GLYPH_FIRST_CODE || code > GLYPH_LAST_CODE)
        return nullptr;
    return &m_glyphs[code - GLYPH_FIRST_CODE];
}
