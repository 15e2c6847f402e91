// The text of a frame: every queued string becomes textured, coloured triangles in window
// pixels (origin top-left, y down), drawn with the font atlas in one call per frame.
#pragma once

#include "Graphics/GlyphAtlas.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <string>
#include <vector>

class GLSLShader;

// One corner of a glyph quad; the GPU buffer holds these back to back.
struct FontVertex {
    float x, y, z;  // window pixels, z = 0
    float u, v;     // atlas coordinates
    float r, g, b;  // colour
};
static_assert(sizeof(FontVertex) == 32, "the font vertex layout is 32 bytes");

// Alignment 6 centres the text horizontally on x; every other value places its top-left at (x, y).
constexpr int TEXT_ALIGN_TOP_LEFT = 0;
constexpr int TEXT_ALIGN_CENTRE = 6;
constexpr size_t FONT_VERTICES_PER_GLYPH = 6;
// The GPU buffer's size in vertices: at most 166 characters a frame.
constexpr size_t FONT_BUFFER_VERTICES = 1000;

class FontRenderer {
public:
    FontRenderer();
    ~FontRenderer();
    FontRenderer(const FontRenderer&) = delete;
    FontRenderer& operator=(const FontRenderer&) = delete;

    // Fills the glyph records only, for layout without GL.
    void InitLayout() { m_atlas.InitTable(); }
    // Glyph records, the atlas texture from atlasPath and the GPU buffer; ortho is Graphics'
    // orthographic projection, which must outlive the renderer. Needs a GL context.
    void Init(const glm::mat4* ortho, const std::string& atlasPath = FONT_ATLAS_FILE);
    // Queues a text for this frame. Characters without a glyph (outside 32..126) are skipped;
    // characters that no longer fit the frame's buffer are cut. Draws nothing.
    void AddText(const char* text, int alignment, float x, float y, float scale, const glm::vec3& colour);
    // Binds the font program, its matrices and the atlas on texture unit 0.
    void Begin();
    // Draws everything queued since the last flush in one call and empties the list.
    void Flush();

    [[nodiscard]] const std::vector<FontVertex>& Vertices() const { return m_vertices; }
    [[nodiscard]] const GlyphAtlas& Atlas() const { return m_atlas; }

    GLSLShader* m_shader = nullptr;  // "FontShader", set by Graphics after Init; not owned

private:
    void AppendGlyph(const GlyphRecord& g, float x, float y, float scale, const glm::vec3& colour);

    GlyphAtlas m_atlas;
    std::vector<FontVertex> m_vertices;
    const glm::mat4* m_ortho = nullptr;
    unsigned int m_vertexArray = 0;
    unsigned int m_vertexBuffer = 0;
};
