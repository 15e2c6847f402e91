// A whole frame of the graphics system with the 2D layer as its text and picture passes:
// the level clock and the local player's score are drawn where the HUD puts them, and the
// frame is saved as "HudFrame.png" beside the test binary.
#include "Graphics/Graphics.h"

#include "FakeGraphicsWorld.h"
#include "Graphics/TwoDLayer.h"
#include "Main/Core.h"
#include "Support/GLTestContext.h"
#include "Support/NoSystemsFactory.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The pixels of a window rectangle whose red channel is bright, and how many are also green (white).
struct Count {
    int red = 0;
    int white = 0;
};
Count CountBright(const std::vector<unsigned char>& frame, int x0, int y0, int x1, int y1) {
    Count c;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &frame[static_cast<size_t>((y * GLTestContext::Width() + x) * 4)];
            if (p[0] > 128) {
                ++c.red;
                if (p[1] > 128)
                    ++c.white;
            }
        }
    return c;
}

class GLHudFrameTest : public GLTest {};

TEST_F(GLHudFrameTest, ClockAndScoreAreDrawnWhereTheHudPutsThem) {
    NoSystemsFactory factory;
    Core core(factory);
    core.m_state = CORE_GAME;
    g_core = &core;
    {
        Graphics graphics(GLTestContext::Width(), GLTestContext::Height(), QUILL_DATA_ROOT);
        graphics.Initialize();
        FakeGraphicsWorld world;
        world.gameTime = 160.5f;  // 20 s left: the clock is red
        world.players = {HudPlayer{0, 42}};
        world.localPlayerId = 0;
        graphics.SetWorld(&world);
        TwoDLayer layer(graphics.m_resources, QUILL_DATA_ROOT);
        graphics.AddFramePass(FRAME_TEXT, &layer.GetTextPass());
        graphics.AddFramePass(FRAME_PICTURES, &layer.GetPicturePass());

        graphics.Update(1.0f / 60.0f);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const std::vector<unsigned char> frame = GLTestContext::ReadFrame();
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<unsigned char*>(frame.data()), GLTestContext::Width(), GLTestContext::Height(), 32,
            GLTestContext::Width() * 4, SDL_PIXELFORMAT_ABGR8888);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(IMG_SavePNG(surface, "HudFrame.png"), 0) << IMG_GetError();
        SDL_FreeSurface(surface);

        // "00:20" centred on x = 128, its top half a line (23.8 px) below y = 30: red only.
        const Count clock = CountBright(frame, 88, 54, 168, 101);
        EXPECT_GT(clock.red, 100);
        EXPECT_EQ(clock.white, 0);
        // The local player's "42" in the first slot, centred on (270, height - 210): on this
        // 256-pixel window its left part shows at the right edge, white.
        const int top = GLTestContext::Height() - 210 + 23;
        EXPECT_GT(CountBright(frame, 240, top, 256, top + 47).white, 20);
        // Nothing above the clock: no frame rate outside developer mode.
        EXPECT_EQ(CountBright(frame, 0, 0, 256, 50).red, 0);
        graphics.RemoveFramePass(&layer.GetTextPass());
        graphics.RemoveFramePass(&layer.GetPicturePass());
    }
    g_core = nullptr;
}

} // namespace
