// The HUD's own text as glyph quads: the clock's format, colour and place, the frame rate
// for developers and the score slots starting with the local player.
#include "Graphics/HudText.h"

#include "Graphics/FontRenderer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Total advance of a centred text at the HUD scale, from the glyph table's widths.
float Advance(const std::string& text, float scale) {
    float total = 0.0f;
    for (char c : text)
        total += static_cast<float>(FindGlyphRect(c)->w) * scale + 1.0f;
    return total;
}

struct Queued {
    FontRenderer font;
    Queued(const HudTextState& state) {
        font.InitLayout();
        QueueHudText(font, state);
    }
    size_t Quads() const { return font.Vertices().size() / 6; }
    const FontVertex& QuadStart(size_t quad) const { return font.Vertices().at(quad * 6); }
};

HudTextState GameState(float gameTime) {
    HudTextState state;
    state.inGame = true;
    state.gameTime = gameTime;
    state.width = 1024;
    state.height = 768;
    return state;
}

TEST(HudTextTest, ClockCountsDownCentredAndTurnsRedAtThirtySeconds) {
    struct Row { float gameTime; std::string text; bool red; };
    const Row rows[] = {
        {0.0f, "03:00", false},  {0.99f, "03:00", false}, {59.5f, "02:01", false},
        {149.9f, "00:31", false}, {150.0f, "00:30", true}, {179.9f, "00:01", true},
        {180.0f, "00:00", true},  {500.0f, "00:00", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.gameTime);
        Queued q(GameState(row.gameTime));
        ASSERT_EQ(q.Quads(), 5u);
        const float scale = 0.56f;
        EXPECT_FLOAT_EQ(q.QuadStart(0).x, 512.0f - Advance(row.text, scale) * 0.5f);
        EXPECT_FLOAT_EQ(q.QuadStart(0).y, 30.0f + 85.0f * scale * 0.5f);
        // The glyph of each character: its atlas u identifies it.
        for (size_t i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(q.QuadStart(i).u, FindGlyphRect(row.text[i])->x / 1024.0f) << i;
        EXPECT_FLOAT_EQ(q.QuadStart(0).r, 1.0f);
        EXPECT_FLOAT_EQ(q.QuadStart(0).g, row.red ? 0.0f : 1.0f);
    }
}

TEST(HudTextTest, FrameRateOnlyForDevelopersAndOutsideGamesNoClock) {
    HudTextState state;
    state.showFps = true;
    state.fps = 59.94f;
    Queued q(state);
    const std::string text = "FPS: 59.94";
    ASSERT_EQ(q.Quads(), text.size());  // the space has a quad too
    EXPECT_FLOAT_EQ(q.QuadStart(0).x, 5.0f);
    EXPECT_FLOAT_EQ(q.QuadStart(0).y, 0.0f);
    EXPECT_FLOAT_EQ(q.QuadStart(0).u, FindGlyphRect('F')->x / 1024.0f);
    EXPECT_EQ(Queued(HudTextState{}).Quads(), 0u);
}

TEST(HudTextTest, ScoresStartWithTheLocalPlayerAndRotate) {
    HudTextState state = GameState(0.0f);
    state.scores = {5, 12, 7};
    state.localPlayerId = 1;
    Queued q(state);
    // Clock (5 quads), then "12" in the first slot, "7" in the second, "5" in the third.
    ASSERT_EQ(q.Quads(), 5u + 2u + 1u + 1u);
    const float scale = 0.56f;
    const float lineDrop = 85.0f * scale * 0.5f;
    EXPECT_FLOAT_EQ(q.QuadStart(5).x, 270.0f - Advance("12", scale) * 0.5f);
    EXPECT_FLOAT_EQ(q.QuadStart(5).y, 768.0f - 210.0f + lineDrop);
    EXPECT_FLOAT_EQ(q.QuadStart(7).x, 1024.0f - 120.0f - Advance("7", scale) * 0.5f);
    EXPECT_FLOAT_EQ(q.QuadStart(7).y, 50.0f + lineDrop);
    EXPECT_FLOAT_EQ(q.QuadStart(8).u, FindGlyphRect('5')->x / 1024.0f);
    EXPECT_FLOAT_EQ(q.QuadStart(8).y, 768.0f - 135.0f + lineDrop);
}

TEST(HudTextTest, FourSlotsAtMostAndABadLocalIdStartsAtTheFirst) {
    HudTextState state = GameState(0.0f);
    state.scores = {1, 2, 3, 4};
    state.localPlayerId = 9;
    Queued q(state);
    ASSERT_EQ(q.Quads(), 5u + 4u);
    EXPECT_FLOAT_EQ(q.QuadStart(5).u, FindGlyphRect('1')->x / 1024.0f);
    EXPECT_FLOAT_EQ(q.QuadStart(8).u, FindGlyphRect('4')->x / 1024.0f);
    EXPECT_FLOAT_EQ(q.QuadStart(8).x, 120.0f - Advance("4", 0.56f) * 0.5f);
}

} // namespace
