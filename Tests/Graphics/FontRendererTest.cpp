// Text layout against the glyph table: quad corners and atlas coordinates of known strings,
// spacing at any scale, centring, characters without a glyph and the per-frame buffer limit.
#include "Graphics/FontRenderer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lays out text on the CPU and inspects the queued vertices, six for each drawn character, so no
// window or graphics context is made here. InitLayout comes before any AddText, and queued quads
// add up within one FontRenderer. Tests that loop over rows therefore make a new renderer per row,
// while the others use the fixture's, which is fresh for each test.
class FontRendererTest : public ::testing::Test {
protected:
    void SetUp() override { m_font.InitLayout(); }
    FontRenderer m_font;
    const glm::vec3 m_white{1.0f, 1.0f, 1.0f};
};

// Left edge of the i-th character's quad.
float QuadLeft(const FontRenderer& font, size_t i) { return font.Vertices().at(i * 6).x; }

TEST_F(FontRendererTest, SingleGlyphQuadMatchesItsAtlasCell) {
    // 'A' is the cell (291, 168) of width 31 in the 1024x512 atlas, 85 pixels high.
    m_font.AddText("A", TEXT_ALIGN_TOP_LEFT, 10.0f, 20.0f, 1.0f, glm::vec3(0.25f, 0.5f, 0.75f));
    const auto& v = m_font.Vertices();
    ASSERT_EQ(v.size(), 6u);
    struct Corner { float x, y, u, v; };
    // Two triangles share the diagonal: top left, bottom left, bottom right, then top left, bottom
    // right, top right. Y grows downwards, so the bottom edge is 20 + 85 = 105, and the right edge
    // is 10 + 31 = 41.
    const Corner expected[6] = {
        {10, 20, 291.0f / 1024, 168.0f / 512},  {10, 105, 291.0f / 1024, 253.0f / 512},
        {41, 105, 322.0f / 1024, 253.0f / 512}, {10, 20, 291.0f / 1024, 168.0f / 512},
        {41, 105, 322.0f / 1024, 253.0f / 512}, {41, 20, 322.0f / 1024, 168.0f / 512},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(v[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(v[i].z, 0.0f);
        EXPECT_FLOAT_EQ(v[i].u, expected[i].u);
        EXPECT_FLOAT_EQ(v[i].v, expected[i].v);
        EXPECT_FLOAT_EQ(v[i].r, 0.25f);
        EXPECT_FLOAT_EQ(v[i].g, 0.5f);
        EXPECT_FLOAT_EQ(v[i].b, 0.75f);
    }
}

TEST_F(FontRendererTest, AdvanceIsScaledWidthPlusOnePixel) {
    struct Row { const char* text; float scale; float secondLeft; float height; };
    // Only the glyph width is scaled, not the gap: "AB" at 0.5 puts the B at 10 + 15.5 + 1 = 26.5.
    // Scaling the gap too would give 26.
    const Row rows[] = {
        {"AB", 1.0f, 10.0f + 31.0f + 1.0f, 85.0f},
        {"AB", 0.5f, 10.0f + 15.5f + 1.0f, 42.5f},
        {"  ", 1.0f, 10.0f + 20.0f + 1.0f, 85.0f},  // the space has a 20-pixel cell and a quad
        {"m|", 2.0f, 10.0f + 100.0f + 1.0f, 170.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " scale " + std::to_string(row.scale));
        FontRenderer font;
        font.InitLayout();
        font.AddText(row.text, TEXT_ALIGN_TOP_LEFT, 10.0f, 0.0f, row.scale, m_white);
        ASSERT_EQ(font.Vertices().size(), 12u);
        EXPECT_FLOAT_EQ(QuadLeft(font, 0), 10.0f);
        EXPECT_FLOAT_EQ(QuadLeft(font, 1), row.secondLeft);
        // Vertex 1 is the bottom left corner, and the text starts at y = 0, so its y is the scaled
        // line height.
        EXPECT_FLOAT_EQ(font.Vertices()[1].y, row.height);
    }
}

TEST_F(FontRendererTest, CentredTextStartsHalfItsWidthLeftAndHalfALineBelow) {
    m_font.AddText("AB", TEXT_ALIGN_CENTRE, 100.0f, 50.0f, 1.0f, m_white);
    ASSERT_EQ(m_font.Vertices().size(), 12u);
    // The measured width includes the one-pixel gap after the last glyph: 68 in all, so the text
    // starts at 100 - 34 = 66.
    EXPECT_FLOAT_EQ(m_font.Vertices()[0].x, 100.0f - (31.0f + 1.0f + 35.0f + 1.0f) / 2.0f);
    EXPECT_FLOAT_EQ(m_font.Vertices()[0].y, 50.0f + 42.5f);
}

TEST_F(FontRendererTest, UnknownAlignmentsActAsTopLeft) {
    // The alignment is a plain int, so values outside the named ones can be passed and need a
    // defined result.
    for (int alignment : {-1, 1, 5, 7, 100}) {
        SCOPED_TRACE(alignment);
        FontRenderer font;
        font.InitLayout();
        font.AddText("A", alignment, 10.0f, 20.0f, 1.0f, m_white);
        ASSERT_EQ(font.Vertices().size(), 6u);
        EXPECT_FLOAT_EQ(font.Vertices()[0].x, 10.0f);
        EXPECT_FLOAT_EQ(font.Vertices()[0].y, 20.0f);
    }
}

TEST_F(FontRendererTest, CharactersWithoutAGlyphAreSkipped) {
    // Tab, newline, DEL and the UTF-8 bytes of "é" (0xC3 0xA9) have no cell; they neither
    // add a quad nor move the pen.
    struct Row { std::string text; size_t quads; };
    // The literal is split before the B because a hex escape takes in every hex digit that
    // follows, and B is one.
    const Row rows[] = {
        {"", 0},
        {"\t", 0},
        {"A\tB", 2},
        {"\x7f", 0},
        {"\xc3\xa9", 0},
        {"A\xc3\xa9" "B\n", 2},
        {"\x01\x1f ~", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.text));
        FontRenderer font;
        font.InitLayout();
        font.AddText(row.text.c_str(), TEXT_ALIGN_TOP_LEFT, 10.0f, 0.0f, 1.0f, m_white);
        ASSERT_EQ(font.Vertices().size(), row.quads * 6);
        // Only the rows starting with A have a 31-pixel first glyph. The B must sit where it does
        // in plain "AB", which shows that the skipped bytes did not move the pen.
        if (row.quads == 2 && row.text[0] == 'A') {
            EXPECT_FLOAT_EQ(QuadLeft(font, 1), 10.0f + 31.0f + 1.0f);
        }
    }
}

TEST_F(FontRendererTest, SkippedCharactersDoNotWidenCentredText) {
    m_font.AddText("A\xc3\xa9" "B", TEXT_ALIGN_CENTRE, 100.0f, 50.0f, 1.0f, m_white);
    ASSERT_EQ(m_font.Vertices().size(), 12u);
    // Half of 68, the width of plain "AB": measuring must skip the same characters as drawing, or
    // the text would sit off centre.
    EXPECT_FLOAT_EQ(m_font.Vertices()[0].x, 100.0f - 34.0f);
}

TEST_F(FontRendererTest, NullTextQueuesNothing) {
    m_font.AddText(nullptr, TEXT_ALIGN_TOP_LEFT, 0.0f, 0.0f, 1.0f, m_white);
    EXPECT_TRUE(m_font.Vertices().empty());
}

TEST_F(FontRendererTest, TextBeyondTheFrameBufferIsCut) {
    // 166 whole characters fit the 1000-vertex buffer; the rest of the frame's text is cut.
    const std::string longText(200, 'x');
    m_font.AddText(longText.c_str(), TEXT_ALIGN_TOP_LEFT, 0.0f, 0.0f, 1.0f, m_white);
    // 166 quads use 996 vertices, and the 4 places left cannot hold another six, so no partial
    // quad is queued.
    EXPECT_EQ(m_font.Vertices().size(), 996u);
    m_font.AddText("more", TEXT_ALIGN_TOP_LEFT, 0.0f, 100.0f, 1.0f, m_white);
    // The limit covers all text queued so far, not each call, so a later string adds nothing once
    // the buffer is full.
    EXPECT_EQ(m_font.Vertices().size(), 996u);
    EXPECT_LE(m_font.Vertices().size(), FONT_BUFFER_VERTICES);
}

TEST_F(FontRendererTest, GlyphRecordsFollowTheTable) {
    const GlyphAtlas& atlas = m_font.Atlas();
    for (int code = 32; code <= 126; ++code) {
        SCOPED_TRACE(code);
        const GlyphRecord* g = atlas.Find(code);
        const GlyphRect* r = FindGlyphRect(code);
        ASSERT_NE(g, nullptr);
        ASSERT_NE(r, nullptr);
        // Records hold atlas coordinates as fractions of 1024 by 512; multiplying back must give
        // the table's pixels.
        EXPECT_FLOAT_EQ(g->u * 1024.0f, static_cast<float>(r->x));
        EXPECT_FLOAT_EQ(g->v * 512.0f, static_cast<float>(r->y));
        EXPECT_FLOAT_EQ(g->uw * 1024.0f, g->widthPx);
        EXPECT_FLOAT_EQ(g->vh * 512.0f, 85.0f);
        EXPECT_FLOAT_EQ(g->heightPx, 85.0f);
        // A cell reaching past 1.0 would sample outside the atlas.
        EXPECT_LE(g->u + g->uw, 1.0f);
        EXPECT_LE(g->v + g->vh, 1.0f);
    }
    // 31 and 127 lie just outside the printable range. The byte 0xC3 arrives as -61 where char is
    // signed and as 195 where it is not, so both must find nothing.
    for (int code : {-61, -1, 0, 31, 127, 195, 1000})
        EXPECT_EQ(atlas.Find(code), nullptr) << code;
}

} // namespace
