// Placement and formatting of the HUD's own text.
#include "Graphics/HudText.h"

#include "Graphics/FontRenderer.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdio>

namespace {

// Turns a HudTextState into texts queued on the font renderer and keeps nothing between calls. The
// frame rate depends on its own flag, while the clock and scores also need a running game.
constexpr float HUD_TEXT_SCALE = 0.56f;
constexpr float FPS_TEXT_SCALE = 0.5f;
constexpr int SCORE_SLOTS = 4;

// The window positions of the score slots, the local player's first.
glm::vec2 ScoreSlot(int slot, int width, int height) {
    // In a 1280 by 720 window the slots lie at (270, 510), (1160, 50), (1160, 585) and (120, 50).
    switch (slot) {
    case 0: return {270.0f, static_cast<float>(height - 210)};
    case 1: return {static_cast<float>(width - 120), 50.0f};
    case 2: return {static_cast<float>(width - 120), static_cast<float>(height - 135)};
    default: return {120.0f, 50.0f};
    }
}

} // namespace

void QueueHudText(FontRenderer& font, const HudTextState& state) {
    const glm::vec3 white(1.0f, 1.0f, 1.0f);
    char text[32];
    if (state.showFps) {
        std::snprintf(text, sizeof(text), "FPS: %4.2f", static_cast<double>(state.fps));
        font.AddText(text, TEXT_ALIGN_TOP_LEFT, 5.0f, 0.0f, FPS_TEXT_SCALE, white);
    }
    if (!state.inGame)
        return;
    // The cast drops the fraction: at 12.9 seconds 168 remain, shown as 02:48. Past the end the
    // value is held at zero, so no minus sign appears.
    int remaining = LEVEL_DURATION_SECONDS - static_cast<int>(state.gameTime);
    if (remaining < 0)
        remaining = 0;
    std::snprintf(text, sizeof(text), "%02d:%02d", remaining / 60, remaining % 60);
    const glm::vec3 clockColour = remaining <= LEVEL_CLOCK_WARNING_SECONDS ? glm::vec3(1.0f, 0.0f, 0.0f) : white;
    font.AddText(text, TEXT_ALIGN_CENTRE, static_cast<float>(state.width) * 0.5f, 30.0f, HUD_TEXT_SCALE, clockColour);

    const int count = static_cast<int>(state.scores.size());
    if (count == 0)
        return;
    // An id outside the player list starts the rotation at the first player.
    int i = state.localPlayerId >= 0 && state.localPlayerId < count ? state.localPlayerId : 0;
    // The index wraps around the player list: with three players and local id 1 the order is 1, 2,
    // 0. With five players and local id 3 it is 3, 4, 0, 1, and player 2 gets no slot.
    for (int slot = 0; slot < SCORE_SLOTS && slot < count; ++slot) {
        std::snprintf(text, sizeof(text), "%d", state.scores[static_cast<size_t>(i)]);
        const glm::vec2 at = ScoreSlot(slot, state.width, state.height);
        font.AddText(text, TEXT_ALIGN_CENTRE, at.x, at.y, HUD_TEXT_SCALE, white);
        i = (i + 1) % count;
    }
}
