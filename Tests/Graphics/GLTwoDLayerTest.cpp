// Text and 2D pictures on a real driver: glyphs of the font atlas land in their quads in
// window pixels, a full frame of text draws without error, and the picture layers stack
// in their order over each other.
#include "ArtPipeline/ImageData.h"
#include "Graphics/FontRenderer.h"
#include "Graphics/PrimitiveShapes.h"
#include "Graphics/ResourceManager.h"
#include "Graphics/ShaderPrograms.h"
#include "Graphics/Texture.h"
#include "Graphics/TwoDLayer.h"
#include "Graphics/UIImage.h"
#include "Graphics/UIImageRenderer.h"
#include "Support/GLTestContext.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Pixel = std::array<unsigned char, 4>;

// The pixel at window coordinates (origin top-left, y down).
Pixel ReadWindowPixel(int x, int y) {
    Pixel rgba = {};
    // GL counts rows from the bottom, so y is turned round: in a window 256 pixels high, y = 0
    // reads row 255.
    glReadPixels(x, GLTestContext::Height() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

const ShaderProgramDef& ProgramNamed(const std::string& name) {
    for (const ShaderProgramDef& def : BuiltInShaderPrograms())
        if (def.name == name)
            return def;
    // An unknown name is recorded as a failure, and the first program is returned only because the
    // function needs something valid to refer to.
    ADD_FAILURE() << "no program " << name;
    return BuiltInShaderPrograms().front();
}

// A 2x2 texture of one colour.
std::unique_ptr<Texture> SolidTexture(unsigned char r, unsigned char g, unsigned char b) {
    ImageData image;
    image.width = 2;
    image.height = 2;
    image.bytesPerPixel = 4;
    image.layout = PIXELS_RGBA;
    // Four pixels of four bytes give the 16 bytes that a 2 x 2 image needs. With a single colour
    // throughout, filtering and mipmaps cannot change what the tests read.
    for (int i = 0; i < 4; ++i)
        image.pixels.insert(image.pixels.end(), {r, g, b, 255});
    return std::make_unique<Texture>(image);
}

// Gives every test a black window, a projection in window pixels and the blending, culling and
// depth state of the 2D stage. The tests queue text or show pictures, draw, and then read the
// window back with LitPixels or ReadWindowPixel.
class GLTwoDLayerTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // If the base class skipped or failed, there may be no context, and the GL calls below
        // need one.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Bottom is the window height and top is 0, so y grows downwards and one unit is one
        // pixel. The point (0, 0) lands in the top-left corner.
        m_ortho = glm::ortho(0.0f, static_cast<float>(GLTestContext::Width()),
                             static_cast<float>(GLTestContext::Height()), 0.0f, -1.0f, 1.0f);
        // Black counts as unlit in LitPixels, so whatever lights up afterwards was drawn by the
        // test.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The frame's state when the 2D layer is drawn: blending on, back faces culled.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // This projection turns y over and with it the winding of every quad; one that ends up
        // facing away is culled and leaves its area black.
        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
    }
    void TearDown() override {
        // The state set above is undone so that the next test does not inherit it.
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glUseProgram(0);
    }
    static std::string ShaderRoot() { return std::string(QUILL_DATA_ROOT) + "/" + ShaderRootFolder(); }

    // The renderers are given the address of this matrix. As a member it lives until the test is
    // over, longer than any renderer made in a test body.
    glm::mat4 m_ortho{1.0f};
};

// Counts the lit pixels (any channel above 64) of a window rectangle.
int LitPixels(int x0, int y0, int x1, int y1) {
    int lit = 0;
    // The right and lower edges are not included: (20, 30, 56, 115) covers 36 x 85 pixels. Rows of
    // four-byte pixels already meet GL's default alignment, so no padding has to be allowed for.
    std::vector<unsigned char> rows(static_cast<size_t>((x1 - x0) * (y1 - y0) * 4));
    // The read starts at the rectangle's lowest row. In a window 256 high, y from 30 up to 115
    // starts at GL row 141 and takes 85 rows. Their order is reversed, which does not matter for a
    // count.
    glReadPixels(x0, GLTestContext::Height() - y1, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    for (size_t i = 0; i < rows.size(); i += 4)
        if (rows[i] > 64 || rows[i + 1] > 64 || rows[i + 2] > 64)
            ++lit;
    return lit;
}

// The font renderer on the real atlas and the font program.
struct AtlasFont {
    // The font is given the address of the caller's matrix, so a temporary must not be passed; the
    // tests use the fixture's member.
    explicit AtlasFont(const glm::mat4& ortho) {
        LoadShaderProgram(m_shader, ProgramNamed("FontShader"),
                          std::string(QUILL_DATA_ROOT) + "/" + ShaderRootFolder());
        m_font.Init(&ortho, std::string(QUILL_DATA_ROOT) + "/" + FONT_ATLAS_FILE);
        // The font only borrows the shader; AtlasFont owns it and deletes the program.
        m_font.m_shader = &m_shader;
    }
    ~AtlasFont() { m_shader.DeleteProgram(); }
    // Declared before the font, so it is destroyed after it and the font's pointer stays valid for
    // the font's whole life.
    GLSLShader m_shader;
    FontRenderer m_font;
};

TEST_F(GLTwoDLayerTest, TextLandsInsideItsGlyphQuads) {
    AtlasFont text(m_ortho);
    ASSERT_NE(text.m_font.Atlas().m_texture, nullptr);
    FontRenderer& font = text.m_font;

    // "HH" at (20, 30): quads 20..55 and 56..91 wide, 30..115 high.
    font.AddText("HH", TEXT_ALIGN_TOP_LEFT, 20.0f, 30.0f, 1.0f, glm::vec3(1.0f, 1.0f, 0.0f));
    // AddText only queues vertices. Begin followed by Flush draws them, and Flush leaves the queue
    // empty.
    font.Begin();
    font.Flush();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(font.Vertices().empty());

    // A cell has 3060 pixels, so more than 100 lit ones mean a glyph and not stray pixels on an
    // edge.
    EXPECT_GT(LitPixels(20, 30, 56, 115), 100) << "the first H is drawn in its cell";
    EXPECT_GT(LitPixels(56, 30, 92, 115), 100) << "the second H follows one pixel later";
    // The three empty areas lie just past the edges of the text: it starts at x = 20, ends at x =
    // 91 and stops above y = 115.
    EXPECT_EQ(LitPixels(0, 0, 20, 200), 0) << "nothing left of the text";
    EXPECT_EQ(LitPixels(0, 120, 200, 200), 0) << "nothing below the line";
    EXPECT_EQ(LitPixels(100, 0, 200, 120), 0) << "nothing right of the text";
    int blue = 0;
    // Looks for the strongest blue anywhere in both cells. Yellow has none, so white or untinted
    // glyphs would show at once.
    for (int y = 30; y < 115; ++y)
        for (int x = 20; x < 92; ++x)
            blue = std::max(blue, static_cast<int>(ReadWindowPixel(x, y)[2]));
    EXPECT_LT(blue, 40) << "the colour is the vertex colour (yellow)";

}

TEST_F(GLTwoDLayerTest, AFullFrameOfTextDrawsAndLaterTextWaitsForTheNextFlush) {
    AtlasFont text(m_ortho);
    FontRenderer& font = text.m_font;
    // A long line for one batch. Only GL errors are checked here, not where the letters land.
    const std::string line(200, 'W');
    font.AddText(line.c_str(), TEXT_ALIGN_TOP_LEFT, 0.0f, 0.0f, 0.1f, glm::vec3(1.0f));
    font.Begin();
    font.Flush();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Removes the long line, so the counts below see only what is drawn from here on.
    glClear(GL_COLOR_BUFFER_BIT);
    font.Begin();
    font.Flush();  // nothing queued: nothing drawn
    font.AddText("I", TEXT_ALIGN_TOP_LEFT, 50.0f, 50.0f, 1.0f, glm::vec3(1.0f));
    // The text is queued but not flushed, so the window must still be black.
    EXPECT_EQ(LitPixels(40, 40, 100, 150), 0);
    font.Begin();
    font.Flush();
    EXPECT_GT(LitPixels(50, 50, 61, 135), 0) << "queued after a flush, drawn by the next";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Writes the window's pixels to a PNG file, top row first.
bool SaveFramePng(const std::string& path) {
    const int w = GLTestContext::Width();
    const int h = GLTestContext::Height();
    std::vector<unsigned char> pixels(static_cast<size_t>(w * h * 4));
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // On a little-endian machine this format lies in memory as R, G, B, A, the byte order that was
    // read from GL.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (surface == nullptr)
        return false;
    // GL's first row is the bottom of the window, so row y of the picture comes from row h - 1 -
    // y. The target steps by the surface's pitch, which may be wider than the pixels.
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch,
                    pixels.data() + static_cast<size_t>((h - 1 - y) * w * 4), static_cast<size_t>(w * 4));
    // IMG_SavePNG returns 0 on success. The result is kept so that the surface is freed either
    // way.
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

TEST_F(GLTwoDLayerTest, HudClockAndFrameRateLandWhereTheyAreQueued) {
    AtlasFont text(m_ortho);
    ASSERT_NE(text.m_font.Atlas().m_texture, nullptr);
    FontRenderer& font = text.m_font;

    // The HUD's frame rate (top-left, half size) and level clock (centred, 0.56) as the
    // graphics system queues them.
    const glm::vec3 white(1.0f, 1.0f, 1.0f);
    font.AddText("FPS: 60.00", TEXT_ALIGN_TOP_LEFT, 5.0f, 0.0f, 0.5f, white);
    font.AddText("01:20", TEXT_ALIGN_CENTRE, GLTestContext::Width() * 0.5f, 30.0f, 0.56f, white);
    font.Begin();
    font.Flush();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The picture goes to the working directory for viewing. The test checks that it was written,
    // not what it shows.
    EXPECT_TRUE(SaveFramePng("HudTextFrame.png")) << IMG_GetError();

    // The frame rate: top-left from (5, 0), half size (42 pixels high).
    EXPECT_GT(LitPixels(5, 0, 120, 43), 50);
    EXPECT_EQ(LitPixels(0, 0, 5, 43), 0);
    // The clock: centred on the window's middle, its top edge 30 + 85 x 0.56 / 2 pixels down,
    // 47.6 pixels high; between the two lines nothing.
    const int mid = GLTestContext::Width() / 2;
    // The clock covers y = 53.8 to 101.4 (30 + 23.8, then 47.6 more), and the rectangle takes the
    // whole rows inside that.
    EXPECT_GT(LitPixels(mid - 40, 54, mid + 40, 101), 100);
    // The frame rate ends at 42.5 and the clock begins at 53.8, so these rows belong to neither.
    EXPECT_EQ(LitPixels(0, 44, 256, 53), 0);
    EXPECT_EQ(LitPixels(0, 103, 256, 256), 0);
    EXPECT_EQ(LitPixels(0, 54, mid - 42, 101), 0);

}

// Pictures by name, owned by the source.
class TestTextures : public IUITextureSource {
public:
    // Lends out a pointer and keeps the texture. An unknown name gives null and adds no entry to
    // the map, which the skipped picture below relies on.
    Texture* GetTexture(const std::string& name) override {
        auto it = m_byName.find(name);
        return it != m_byName.end() ? it->second.get() : nullptr;
    }
    Texture* GetMinimapTexture() override { return nullptr; }
    // Owns the textures, so it must live as long as a renderer or picture that still points at
    // them.
    std::map<std::string, std::unique_ptr<Texture>> m_byName;
};

TEST_F(GLTwoDLayerTest, UpperLayerCoversTheLowerWhateverTheOrder) {
    GLSLShader shader;
    LoadShaderProgram(shader, ProgramNamed("UIShader"), ShaderRoot());
    UIQuad quad;
    quad.Init();
    TestTextures textures;
    textures.m_byName["red.png"] = SolidTexture(255, 0, 0);
    textures.m_byName["blue.png"] = SolidTexture(0, 0, 255);
    UIImageRenderer renderer;
    // The renderer keeps pointers to these locals, which are all declared before it and therefore
    // outlive it.
    renderer.Init(&textures, &shader, &quad, &m_ortho);

    UIImage blue(1, 0, "blue.png");
    UIImage red(1, 0, "red.png");
    UIImage plain(1, 0, "red.png");
    // A position is the centre of a picture. At the default 100 x 100, blue covers x from 100 to
    // 200 and red from 130 to 230, so they overlap from 130 to 200.
    blue.m_position = glm::vec2(150.0f, 150.0f);
    red.m_position = glm::vec2(180.0f, 150.0f);
    // Show is what puts a picture in front of the renderer, which is never handed one directly.
    // With blue shown first, plain drawing in that order would put red on top, so only the layer
    // can explain blue in the overlap.
    blue.Show(true);   // upper layer, registered first
    red.Show(false);
    plain.Show(false); // the default: 100x100 at (50, 50)
    renderer.Draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "depth testing is restored";

    // x = 165 lies in both pictures, while x = 220 further down lies only in red.
    const Pixel overlap = ReadWindowPixel(165, 150);
    EXPECT_EQ(overlap[2], 255);
    EXPECT_EQ(overlap[0], 0);
    EXPECT_EQ(ReadWindowPixel(220, 150)[0], 255) << "red where blue does not reach";
    // The default picture is tested at its corner, at its last pixels and just past its edge: 0
    // and 99 are inside, 101 is outside.
    EXPECT_EQ(ReadWindowPixel(0, 0)[0], 255);
    EXPECT_EQ(ReadWindowPixel(99, 99)[0], 255);
    EXPECT_EQ(ReadWindowPixel(101, 50)[0], 0) << "the default picture ends at x = 100";

    // Hiding the upper picture leaves the lower layer as it was.
    blue.Hide();
    // Without the clear, the blue pixels of the first drawing would still be in the window.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderer.Draw();
    EXPECT_EQ(ReadWindowPixel(165, 150)[0], 255);
    EXPECT_EQ(ReadWindowPixel(165, 150)[2], 0);

    // A picture whose name resolves to nothing is skipped, not drawn with a stale texture.
    UIImage missing(1, 0, "none.png");
    missing.m_position = glm::vec2(60.0f, 220.0f);
    missing.Show(false);
    renderer.Draw();
    // This point lies inside the missing picture but outside red and plain. Drawing it with the
    // last bound texture would turn the point red.
    EXPECT_EQ(ReadWindowPixel(60, 230)[0], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Pictures are hidden before they go out of scope, so that none stays shown for the next test.
    red.Hide();
    plain.Hide();
    missing.Hide();
    shader.DeleteProgram();
}

TEST_F(GLTwoDLayerTest, SpriteSheetFrameSelectsItsCell) {
    GLSLShader shader;
    LoadShaderProgram(shader, ProgramNamed("UIShader"), ShaderRoot());
    UIQuad quad;
    quad.Init();
    // Two frames side by side: red on the left, green on the right.
    ImageData sheet;
    sheet.width = 2;
    sheet.height = 1;
    sheet.bytesPerPixel = 4;
    sheet.layout = PIXELS_RGBA;
    // One row of two pixels, so each frame is exactly one pixel wide.
    sheet.pixels = {255, 0, 0, 255, 0, 255, 0, 255};
    TestTextures textures;
    textures.m_byName["sheet.png"] = std::make_unique<Texture>(sheet);  // stays bound
    // These calls act on the bound texture, so they must follow its creation directly. Linear
    // filtering would mix red into the green cell, and the smallest mipmap is a blend of both
    // frames.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    UIImageRenderer renderer;
    renderer.Init(&textures, &shader, &quad, &m_ortho);
    // Two frames, with index 1 chosen: the cell covers the right half of the sheet, u from 0.5 to
    // 1, which is green.
    UIImage second(2, 1, "sheet.png");
    second.Show(false);
    renderer.Draw();
    const Pixel centre = ReadWindowPixel(50, 50);
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    second.Hide();
    shader.DeleteProgram();
}

TEST_F(GLTwoDLayerTest, PicturesFromTheResourceManagerAndTheMinimap) {
    ResourceManager resources(QUILL_DATA_ROOT);
    resources.LoadShaders();
    resources.LoadPrimitiveModels();
    UIImageRenderer renderer;
    // This Init takes just the manager and the projection, where the tests above pass a texture
    // source, a shader and a quad. The programs and shapes are loaded into the manager beforehand.
    renderer.Init(&resources, &m_ortho);
    auto green = SolidTexture(0, 255, 0);

    UIImage file(1, 0, "Assets/Textures/White.png");
    UIImage minimap(1, 0, MINIMAP_TEXTURE_NAME);
    minimap.m_position = glm::vec2(200.0f, 200.0f);
    file.Show(false);
    minimap.Show(true);
    // The file's name is resolved by now, and to the manager's shared texture and not a second
    // copy.
    EXPECT_EQ(file.m_texture, resources.GetTexture("Assets/Textures/White.png"));
    EXPECT_EQ(minimap.m_texture, nullptr) << "no HUD yet: no minimap";
    renderer.SetMinimapTexture(green.get());
    // The picture holds the null from its earlier lookup, so the name has to be resolved again
    // once the minimap exists.
    minimap.SetTexture(MINIMAP_TEXTURE_NAME);
    EXPECT_EQ(minimap.m_texture, green.get());

    renderer.Draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Pixel white = ReadWindowPixel(50, 50);
    EXPECT_GT(white[0], 200);
    EXPECT_GT(white[2], 200);
    const Pixel map = ReadWindowPixel(200, 200);
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(map[1], 255);
    file.Hide();
    minimap.Hide();
    // The test owns the green texture, and it is destroyed before the renderer, so the borrowed
    // pointer is cleared first.
    renderer.SetMinimapTexture(nullptr);
}

} // namespace

namespace {

TEST_F(GLTwoDLayerTest, FramePassesDrawTheQueuedTextAndPictures) {
    ResourceManager resources(QUILL_DATA_ROOT);
    resources.LoadShaders();
    resources.LoadPrimitiveModels();
    TwoDLayer layer(resources, QUILL_DATA_ROOT);
    UIImage picture(1, 0, "Assets/Textures/White.png");
    picture.m_position = glm::vec2(200.0f, 200.0f);
    // At 40 x 40 around (200, 200) the picture ends at x = 220, which is why x = 225 must stay
    // black.
    picture.m_size = glm::vec2(40.0f, 40.0f);
    picture.Show(false);

    // The same two lines as in the HUD test, with the placing given as data: the flag chooses
    // centring and the number before it is the scale. The clock's middle, x = 128, gives the area
    // from 88 to 168 that is checked below.
    const std::vector<HudText> texts = {
        {"FPS: 60.00", glm::vec2(5.0f, 0.0f), 0.5f, false, glm::vec3(1.0f)},
        {"01:20", glm::vec2(128.0f, 30.0f), 0.56f, true, glm::vec3(1.0f, 0.0f, 0.0f)},
    };
    layer.DrawText(texts, m_ortho);
    glDisable(GL_DEPTH_TEST);
    layer.DrawUIImages(m_ortho);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(LitPixels(5, 0, 120, 43), 50);
    EXPECT_GT(LitPixels(88, 54, 168, 101), 100);
    EXPECT_EQ(LitPixels(0, 44, 256, 53), 0);
    // Red has no green in it, so a clock drawn in the first line's white would push this value up.
    int green = 0;
    for (int y = 54; y < 101; ++y)
        for (int x = 88; x < 168; ++x)
            green = std::max(green, static_cast<int>(ReadWindowPixel(x, y)[1]));
    EXPECT_LT(green, 40) << "the clock is red";
    EXPECT_GT(ReadWindowPixel(200, 200)[0], 200) << "the picture";
    EXPECT_EQ(ReadWindowPixel(225, 200)[0], 0);

    // A second frame reuses what the first made.
    layer.DrawText(texts, m_ortho);
    layer.DrawUIImages(m_ortho);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A third through the layer's two passes, as the graphics system's stages run them: the
    // text stage on the frame's cleared buffers, the picture stage without depth testing.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Text and pictures are placed by the window projection, so an identity matrix is enough here.
    const glm::mat4 viewProjection(1.0f);
    const FrameView frame{viewProjection, m_ortho, texts, 1.0f / 60.0f};
    // The window was cleared just before, so the lit pixels below come from the two passes and not
    // from the earlier DrawText and DrawUIImages calls.
    layer.GetTextPass().Draw(frame);
    glDisable(GL_DEPTH_TEST);
    layer.GetPicturePass().Draw(frame);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(LitPixels(88, 54, 168, 101), 100) << "the clock";
    EXPECT_GT(ReadWindowPixel(200, 200)[0], 200) << "the picture";
    // Hidden while the layer still exists, since the picture is declared after it and both end
    // with the test.
    picture.Hide();
}

} // namespace
