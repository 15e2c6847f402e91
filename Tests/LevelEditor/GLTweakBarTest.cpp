// The tweak bars drawn with Dear ImGui on a real GL context: a bar of the editor's kinds of
// entries is drawn where it is defined, in its colour, with no GL error and the GL state left
// as it was; the frame is saved as "TweakBarFrame.png" beside the test binary.
#include "LevelEditor/TweakBar.h"

#include "LevelEditor/TweakBarContext.h"
#include "Support/GLTestContext.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The test hands the addresses of these fields to the bar as client data for the getters, so an
// instance has to stay alive until the last TwDraw.
struct Values {
    int level = 1;
    int width = 30;
    float ambient = 0.5f;
    float diffuse[3] = {0.2f, 0.6f, 1.0f};
    float scale[3] = {1.0f, 1.5f, 2.0f};
    char name[100] = "BARREL";
};

// Copies sizeof(T) bytes with no check of the entry's type, so T has to match the type given to
// TwAddVarCB: Get<float[3]> copies 12 bytes for a colour or a VECTOR3.
template <class T>
void Get(void* out, void* data) {
    std::memcpy(out, data, sizeof(T));
}
// Copies the whole buffer, terminator and tail included, so the 100 has to agree with Values::name
// and TW_TYPE_CSSTRING(100).
void GetName(void* out, void* data) {
    std::memcpy(out, data, 100);
}
void Set(const void*, void*) {}
void Press(void*) {}

// The frame holds four bytes a pixel, row after row, so pixel (2, 1) starts at byte (Width + 2) *
// 4. The pointer reaches into the vector and must not be used after it; x and y are not checked.
const unsigned char* Pixel(const std::vector<unsigned char>& frame, int x, int y) {
    return &frame[static_cast<size_t>((y * GLTestContext::Width() + x) * 4)];
}

class GLTweakBarTest : public GLTest {};

TEST_F(GLTweakBarTest, ABarOfEveryKindOfEntryIsDrawnInItsPlaceAndColour) {
    ASSERT_TRUE(TwInit(TW_OPENGL_CORE, nullptr));
    ASSERT_TRUE(g_tweakBar->IsDrawnWithGL());
    ASSERT_TRUE(TwWindowSize(GLTestContext::Width(), GLTestContext::Height()));
    Values v;
    const TwEnumVal levels[] = {{0, "Level1.txt"}, {1, "Level2.txt"}, {2, "TutorialLevel.txt"}};
    const TwType levelType = TwDefineEnum("LevelFilesEV", levels, 3);
    // The third value is the byte offset in a float[3]: 0, 4 and 8, within the 12 bytes of sizeof
    // v.scale.
    const TwStructMember members[] = {{"X", TW_TYPE_FLOAT, 0, " Min=0.1 Max=999999 Step=0.1 "},
                                      {"Y", TW_TYPE_FLOAT, 4, " Min=0.1 Max=999999 Step=0.1 "},
                                      {"Z", TW_TYPE_FLOAT, 8, " Min=0.1 Max=999999 Step=0.1 "}};
    const TwType vec3 = TwDefineStruct("VECTOR3", members, 3, sizeof v.scale, nullptr, nullptr);
    TwBar* bar = TwNewBar("Map");
    // This position and size give the rectangle that the pixel count below tests: x from 8 to 207,
    // y from 8 to 247.
    ASSERT_TRUE(TwDefine(" Map label='Map' text=light position='8 8' size='200 240' valueswidth=fit "));
    ASSERT_TRUE(TwDefine(" Map    color='255 0 0' alpha=50 "));
    ASSERT_TRUE(TwAddVarCB(bar, "Level File", levelType, Set, Get<int>, &v.level, nullptr));
    ASSERT_TRUE(TwAddVarCB(bar, "mapWidth", TW_TYPE_INT32, Set, Get<int>, &v.width,
                           " label='Width' min=5 max=100 step=1 "));
    ASSERT_TRUE(TwAddButton(bar, "snapToTileMode", Press, nullptr, " label='Toggle Snap to Tile' key=x "));
    ASSERT_TRUE(TwAddSeparator(bar, "mapSeperator", nullptr));
    ASSERT_TRUE(TwAddVarCB(bar, "globalAmbient", TW_TYPE_FLOAT, Set, Get<float>, &v.ambient,
                           " label='Global Ambient' min=0 max=1 step=0.05 keyincr=F9 keydecr=F8 "));
    ASSERT_TRUE(TwAddVarCB(bar, "renderName", TW_TYPE_CSSTRING(100), Set, GetName, v.name,
                           " label='Render Name' group='Render Properties' readonly=true "));
    ASSERT_TRUE(TwAddVarCB(bar, "Diffuse", TW_TYPE_COLOR3F, Set, Get<float[3]>, v.diffuse,
                           " group='Render Properties' "));
    ASSERT_TRUE(TwAddVarCB(bar, "Scale", vec3, Set, Get<float[3]>, v.scale,
                           " group='Render Properties' opened=true "));

    // What the next pass expects to find.
    glViewport(0, 0, GLTestContext::Width(), GLTestContext::Height());
    // Blending and scissoring are off and the depth test is on, the opposite of what drawing an
    // ImGui overlay sets, so a state left behind shows in the checks below.
    glUseProgram(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    // Each pass clears first, so the frame read back shows the second draw alone.
    for (int frame = 0; frame < 2; ++frame) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ASSERT_TRUE(TwDraw());
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint program = -1;
    GLint viewport[4] = {};
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(viewport[2], GLTestContext::Width());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    const std::vector<unsigned char> frame = GLTestContext::ReadFrame();
    // The surface borrows the vector's pixels without a copy, so the vector has to outlive it.
    // Saving only reads them, hence the const_cast. On a little-endian machine ABGR8888 means the
    // bytes lie as R, G, B, A.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(frame.data()),
                                                              GLTestContext::Width(), GLTestContext::Height(), 32,
                                                              GLTestContext::Width() * 4, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(IMG_SavePNG(surface, "TweakBarFrame.png"), 0) << IMG_GetError();
    SDL_FreeSurface(surface);

    // Outside the bar the frame stays black; inside, its red shows through and light text
    // stands on it.
    int outsideLit = 0;
    int reddish = 0;
    int white = 0;
    for (int y = 0; y < GLTestContext::Height(); ++y) {
        for (int x = 0; x < GLTestContext::Width(); ++x) {
            const unsigned char* p = Pixel(frame, x, y);
            const bool inside = x >= 8 && x < 208 && y >= 8 && y < 248;
            if (!inside && (p[0] | p[1] | p[2]) != 0)
                ++outsideLit;
            // Red has to lead both others by more than 20, so grey or white text does not count:
            // (120, 10, 10) does, (220, 220, 220) does not.
            if (inside && p[0] > p[1] + 20 && p[0] > p[2] + 20)
                ++reddish;
            if (inside && p[0] > 200 && p[1] > 200 && p[2] > 200)
                ++white;
        }
    }
    EXPECT_EQ(outsideLit, 0);
    // A quarter of the bar's 48000 pixels, so 12000, which leaves room for text and widgets that
    // cover the red.
    EXPECT_GT(reddish, 200 * 240 / 4);
    EXPECT_GT(white, 300);
    EXPECT_TRUE(TwTerminate());
}

} // namespace
