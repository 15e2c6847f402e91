// The HUD's own text of every frame: the frame rate for developers, the level clock and the
// players' scores, queued on the font renderer before the frame's text is drawn.
#pragma once

#include <vector>

class FontRenderer;

// Seconds a level lasts; the clock counts down from it.
constexpr int LEVEL_DURATION_SECONDS = 180;
// At or below this many seconds left the clock turns red.
constexpr int LEVEL_CLOCK_WARNING_SECONDS = 30;

struct HudTextState {
    bool showFps = false;  // a debugger is attached
    float fps = 0.0f;
    bool inGame = false;   // the Core is in the game state
    float gameTime = 0.0f; // seconds since the level started
    int width = 0;         // window pixels
    int height = 0;
    std::vector<int> scores;  // the human players' scores in player order (no enemy player)
    int localPlayerId = 0;    // the local player's index among them
};

// Queues the frame rate, the clock and up to four scores, the local player's first.
void QueueHudText(FontRenderer& font, const HudTextState& state);
