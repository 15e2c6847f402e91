// Text layout: each character's quad from its glyph record, one pixel of spacing after it.
#include "Graphics/FontRenderer.h"

#include <cstring>

// Turns strings into glyph quads on the CPU, appending them to one vertex list that all texts of
// the frame share. The glyph records have to be filled by InitLayout or Init before AddText can
// find them.
FontRenderer::FontRenderer() { m_vertices.reserve(FONT_BUFFER_VERTICES); }

void FontRenderer::AddText(const char* text, int alignment, float x, float y, float scale,
                           const glm::vec3& colour) {
    if (text == nullptr)
        return;
    const size_t n = std::strlen(text);
    // Centring needs the full width before the first quad is placed, so this loop measures with
    // the same advance the second one uses. Glyphs 10 and 6 pixels wide at scale 1 total 18,
    // moving x left by 9.
    if (alignment == TEXT_ALIGN_CENTRE) {
        float total = 0.0f;
        float tallest = 0.0f;
        for (size_t i = 0; i < n; ++i) {
            // Through unsigned char: a UTF-8 byte must not turn into a negative index.
            const GlyphRecord* g = m_atlas.Find(static_cast<unsigned char>(text[i]));
            if (g == nullptr)
                continue;
            total += g->widthPx * scale + 1.0f;
            if (g->heightPx * scale > tallest)
                tallest = g->heightPx * scale;
        }
        x = x - total * 0.5f;
        y = y + tallest * 0.5f;
    }
    for (size_t i = 0; i < n; ++i) {
        const GlyphRecord* g = m_atlas.Find(static_cast<unsigned char>(text[i]));
        if (g == nullptr)
            continue;
        // A glyph is queued whole or not at all: 166 of them use 996 vertices, and another would
        // need 1002.
        if (m_vertices.size() + FONT_VERTICES_PER_GLYPH > FONT_BUFFER_VERTICES)
            return;
        AppendGlyph(*g, x, y, scale, colour);
        x = x + g->widthPx * scale + 1.0f;
    }
}

void FontRenderer::AppendGlyph(const GlyphRecord& g, float x, float y, float scale, const glm::vec3& colour) {
    const float w = g.widthPx * scale;
    const float h = g.heightPx * scale;
    auto vertex = [&](float px, float py, float u, float v) {
        m_vertices.push_back(FontVertex{px, py, 0.0f, u, v, colour.r, colour.g, colour.b});
    };
    // Two triangles share the diagonal from top-left to bottom-right, so those two corners are
    // stored twice.
    vertex(x, y, g.u, g.v);
    vertex(x, y + h, g.u, g.v + g.vh);
    vertex(x + w, y + h, g.u + g.uw, g.v + g.vh);
    vertex(x, y, g.u, g.v);
    vertex(x + w, y + h, g.u + g.uw, g.v + g.vh);
    vertex(x + w, y, g.u + g.uw, g.v);
}
