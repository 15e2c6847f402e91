// The in-game HUD's pictures (Assets/UserInterface, beside the score board's): the status
// panel with its bar troughs and weapon slots, the bar fills, the score plate, the minimap's
// backdrop and ring, the menu button, the two weapon icons and a buff icon per power-up type.
// The HUD scripts place them at these pixel sizes; frames drawn over other elements keep their
// insides transparent.
#include "MenuArt.h"

#include <algorithm>
#include <cmath>

using namespace menuart;

namespace {

constexpr Rgba kTrough{10, 8, 14, 235};
constexpr Rgba kTroughEdge{96, 82, 64, 255};
constexpr Rgba kSlotFill{14, 12, 20, 235};

// A flat-sided diamond (a square turned 45 degrees) of half diagonals rx and ry.
void FillDiamond(Picture& p, float cx, float cy, float rx, float ry, Rgba colour) {
    PaintShape(p, int(cx - rx) - 2, int(cy - ry) - 2, int(cx + rx) + 3, int(cy + ry) + 3, colour,
               [=](float px, float py) {
                   // Distance to the edge along the shape's own scale, close enough for a 1 px rim.
                   const float d = std::fabs(px - cx) / rx + std::fabs(py - cy) / ry - 1.0f;
                   return d * std::min(rx, ry) * 0.7071f;
               });
}

// A bar's fill: a vertical gradient with a light line on top, as wide as it is stretched.
Picture BarFill(int height, Rgba top, Rgba bottom) {
    Picture p(8, height, 4);
    PaintVerticalGradient(p, 0, 0, 8, height, top, bottom);
    for (int x = 0; x < 8; ++x)
        BlendPixel(p, x, 1, Rgba{255, 255, 255, 110}, 1.0f);
    for (int x = 0; x < 8; ++x)
        BlendPixel(p, x, height - 1, Rgba{0, 0, 0, 90}, 1.0f);
    return p;
}

void Trough(Picture& p, float cx, float cy, float halfW, float halfH) {
    FillRoundedBox(p, cx, cy, halfW, halfH, 4.0f, kTrough);
    StrokeRoundedBox(p, cx, cy, halfW, halfH, 4.0f, 1.5f, kTroughEdge);
}

void Heart(Picture& p, float cx, float cy, float r, Rgba colour) {
    FillCircle(p, cx - r * 0.5f, cy - r * 0.2f, r * 0.55f, colour);
    FillCircle(p, cx + r * 0.5f, cy - r * 0.2f, r * 0.55f, colour);
    FillDiamond(p, cx, cy + r * 0.25f, r * 0.95f, r * 0.85f, colour);
}

// The status panel, 440 x 112, anchored at the bottom-left: health and mana troughs with
// their symbols, the two weapon slots with their keys, and the cooldown trough under slot 1.
// The scripts put the bars, icons and the cooldown bar on the inner rectangles of these.
Picture StatusPanel() {
    Picture p(440, 112, 4);
    PaintPanel(p, kPanel, 14.0f);
    Trough(p, 160.0f, 36.0f, 116.0f, 12.0f);  // health: fill (47, 27) 226 x 18
    Trough(p, 160.0f, 72.0f, 116.0f, 12.0f);  // mana: fill (47, 63) 226 x 18
    Heart(p, 25.0f, 36.0f, 10.0f, Rgba{226, 60, 52, 255});
    FillDiamond(p, 25.0f, 72.0f, 8.0f, 11.0f, Rgba{70, 140, 255, 255});
    FillDiamond(p, 23.0f, 69.0f, 3.0f, 4.0f, Rgba{200, 225, 255, 200});
    TextPainter font(kBodyFontPath);
    const float slotX[2] = {324.0f, 396.0f};
    const char* const keys[2] = {"MOUSE", "SPACE"};
    for (int slot = 0; slot < 2; ++slot) {
        // Slot frames 60 x 60 from y 14; the icons sit on (x - 24, 20) at 48 x 48.
        FillRoundedBox(p, slotX[slot], 44.0f, 30.0f, 30.0f, 8.0f, kSlotFill);
        StrokeRoundedBox(p, slotX[slot], 44.0f, 30.0f, 30.0f, 8.0f, 2.0f, kGold);
        font.DrawCentredShadowed(p, keys[slot], 11, slotX[slot], 100.0f, kIvory, kShadow, 1);
    }
    Trough(p, 396.0f, 84.0f, 30.0f, 5.0f);  // cooldown: fill (368, 81) 56 x 6
    return p;
}

// The frame around the local player's score, which the game writes centred on (82, 30) of
// this plate: a gold outline with a coin at its left, clear inside so the score shows through.
Picture ScorePlate() {
    Picture p(132, 60, 4);
    FillRoundedBox(p, 66.0f, 30.0f, 64.0f, 28.0f, 12.0f, Rgba{18, 15, 24, 90});
    ClearRect(p, 40, 8, 124, 52);
    StrokeRoundedBox(p, 66.0f, 30.0f, 64.0f, 28.0f, 12.0f, 2.5f, kGold);
    FillCircle(p, 22.0f, 30.0f, 12.0f, Rgba{150, 108, 30, 255});
    FillCircle(p, 22.0f, 29.0f, 10.5f, Rgba{236, 190, 60, 255});
    StrokeCircle(p, 22.0f, 29.0f, 7.0f, 1.5f, Rgba{170, 120, 30, 255});
    FillCircle(p, 18.5f, 25.0f, 2.5f, Rgba{255, 245, 200, 180});
    return p;
}

// Under the minimap (148 x 148): a dark disc with faint range rings.
Picture MinimapBack() {
    Picture p(148, 148, 4);
    FillCircle(p, 74.0f, 74.0f, 68.0f, Rgba{8, 10, 16, 190});
    StrokeCircle(p, 74.0f, 74.0f, 44.0f, 1.0f, Rgba{140, 150, 170, 50});
    StrokeCircle(p, 74.0f, 74.0f, 22.0f, 1.0f, Rgba{140, 150, 170, 50});
    PaintLine(p, 74.0f, 10.0f, 74.0f, 138.0f, 1.0f, Rgba{140, 150, 170, 35});
    PaintLine(p, 10.0f, 74.0f, 138.0f, 74.0f, 1.0f, Rgba{140, 150, 170, 35});
    return p;
}

// Over the minimap: a gold ring with a north mark, clear inside.
Picture MinimapFrame() {
    Picture p(148, 148, 4);
    StrokeCircle(p, 74.0f, 74.0f, 71.0f, 5.0f, kGold);
    StrokeCircle(p, 74.0f, 74.0f, 65.5f, 1.5f, Rgba{120, 90, 40, 255});
    FillDiamond(p, 74.0f, 5.0f, 5.0f, 6.0f, kPaleGold);
    return p;
}

// The in-game menu button, 44 x 44.
Picture MenuButton() {
    Picture p(44, 44, 4);
    FillRoundedBoxGradient(p, 22.0f, 22.0f, 20.0f, 20.0f, 8.0f, Rgba{76, 58, 50, 240}, Rgba{42, 32, 30, 240});
    StrokeRoundedBox(p, 22.0f, 22.0f, 20.0f, 20.0f, 8.0f, 2.0f, kGold);
    for (int line = 0; line < 3; ++line) {
        const float y = 14.0f + float(line) * 8.0f;
        PaintLine(p, 13.0f, y, 31.0f, y, 3.0f, kIvory);
    }
    return p;
}

// The bolt, 48 x 48: a jagged streak of blue light.
Picture BoltIcon() {
    Picture p(48, 48, 4);
    PaintGlow(p, 24.0f, 24.0f, 22.0f, Rgba{60, 140, 255, 150});
    const float zig[][2] = {{30, 4}, {17, 23}, {27, 24}, {15, 44}};
    for (int i = 0; i < 3; ++i)
        PaintLine(p, zig[i][0], zig[i][1], zig[i + 1][0], zig[i + 1][1], 8.0f, Rgba{90, 170, 255, 255});
    for (int i = 0; i < 3; ++i)
        PaintLine(p, zig[i][0], zig[i][1], zig[i + 1][0], zig[i + 1][1], 3.5f, Rgba{235, 248, 255, 255});
    return p;
}

// The fireball, 48 x 48: a hot core trailing flames up and to the right.
Picture FireballIcon() {
    Picture p(48, 48, 4);
    PaintGlow(p, 22.0f, 27.0f, 22.0f, Rgba{255, 110, 20, 170});
    PaintLine(p, 20.0f, 28.0f, 40.0f, 8.0f, 10.0f, Rgba{230, 70, 20, 220});
    PaintLine(p, 24.0f, 30.0f, 42.0f, 18.0f, 6.0f, Rgba{250, 140, 30, 220});
    FillCircle(p, 20.0f, 29.0f, 12.0f, Rgba{240, 90, 20, 255});
    FillCircle(p, 19.0f, 30.0f, 8.5f, Rgba{255, 180, 50, 255});
    FillCircle(p, 18.0f, 31.0f, 4.5f, Rgba{255, 245, 200, 255});
    return p;
}

// A buff icon, 24 x 24: a plate in the power-up's colour with its symbol painted on top.
template <typename Symbol>
Picture BuffIcon(Rgba plate, Symbol symbol) {
    Picture p(24, 24, 4);
    const Rgba dark{uint8_t(plate.r / 3), uint8_t(plate.g / 3), uint8_t(plate.b / 3), 240};
    FillRoundedBoxGradient(p, 12.0f, 12.0f, 11.0f, 11.0f, 5.0f, plate, dark);
    StrokeRoundedBox(p, 12.0f, 12.0f, 11.0f, 11.0f, 5.0f, 1.5f, kPaleGold);
    symbol(p);
    return p;
}

constexpr Rgba kSymbol{255, 250, 236, 255};

Picture BuffMove() {
    return BuffIcon(Rgba{60, 170, 80, 255}, [](Picture& p) {
        for (float x : {7.0f, 13.0f}) {
            PaintLine(p, x, 7.0f, x + 5.0f, 12.0f, 2.2f, kSymbol);
            PaintLine(p, x + 5.0f, 12.0f, x, 17.0f, 2.2f, kSymbol);
        }
    });
}

Picture BuffDisable() {
    return BuffIcon(Rgba{120, 80, 150, 255}, [](Picture& p) {
        PaintLine(p, 7.0f, 7.0f, 17.0f, 17.0f, 2.5f, kSymbol);
        PaintLine(p, 17.0f, 7.0f, 7.0f, 17.0f, 2.5f, kSymbol);
    });
}

Picture BuffCombat() {
    return BuffIcon(Rgba{200, 50, 40, 255}, [](Picture& p) {
        PaintLine(p, 7.0f, 17.0f, 17.0f, 7.0f, 2.5f, kSymbol);   // blade
        PaintLine(p, 7.5f, 12.5f, 11.5f, 16.5f, 2.0f, kSymbol);  // guard
        PaintLine(p, 5.5f, 18.5f, 7.5f, 16.5f, 2.5f, kSymbol);   // grip
    });
}

Picture BuffLight() {
    return BuffIcon(Rgba{220, 180, 40, 255}, [](Picture& p) {
        FillCircle(p, 12.0f, 12.0f, 3.5f, kSymbol);
        // Eight rays at 45-degree steps (sin 45 = 0.7071).
        const float d[8][2] = {{1, 0}, {0.7071f, 0.7071f}, {0, 1}, {-0.7071f, 0.7071f},
                               {-1, 0}, {-0.7071f, -0.7071f}, {0, -1}, {0.7071f, -0.7071f}};
        for (const auto& ray : d)
            PaintLine(p, 12.0f + ray[0] * 6.0f, 12.0f + ray[1] * 6.0f, 12.0f + ray[0] * 8.5f, 12.0f + ray[1] * 8.5f,
                      1.6f, kSymbol);
    });
}

Picture BuffLife() {
    return BuffIcon(Rgba{210, 70, 100, 255}, [](Picture& p) {
        PaintLine(p, 12.0f, 6.5f, 12.0f, 17.5f, 3.0f, kSymbol);
        PaintLine(p, 6.5f, 12.0f, 17.5f, 12.0f, 3.0f, kSymbol);
    });
}

Picture BuffMana() {
    return BuffIcon(Rgba{50, 100, 220, 255}, [](Picture& p) {
        FillDiamond(p, 12.0f, 12.0f, 5.0f, 7.5f, kSymbol);
        FillDiamond(p, 12.0f, 12.0f, 2.0f, 3.0f, Rgba{90, 150, 255, 255});
    });
}

Picture BuffAction() {
    return BuffIcon(Rgba{230, 130, 40, 255}, [](Picture& p) {
        StrokeCircle(p, 12.0f, 12.0f, 7.0f, 1.8f, kSymbol);
        PaintLine(p, 12.0f, 12.0f, 12.0f, 7.5f, 1.8f, kSymbol);
        PaintLine(p, 12.0f, 12.0f, 15.5f, 13.5f, 1.8f, kSymbol);
    });
}

} // namespace

const PictureBuilders& HudPictures() {
    static const PictureBuilders s_builders = {
        {"blankimage.png", [] { return Picture(4, 4, 4); }},
        {"hudpanel.png", StatusPanel},
        {"healthbar.png", [] { return BarFill(18, Rgba{236, 72, 60, 255}, Rgba{140, 20, 22, 255}); }},
        {"healthbarshield.png", [] { return BarFill(18, Rgba{255, 226, 120, 255}, Rgba{176, 120, 30, 255}); }},
        {"manabar.png", [] { return BarFill(18, Rgba{90, 160, 255, 255}, Rgba{24, 52, 160, 255}); }},
        {"cooldownbar.png", [] { return BarFill(6, Rgba{255, 200, 80, 255}, Rgba{200, 110, 20, 255}); }},
        {"scoreplate.png", ScorePlate},
        {"minimapback.png", MinimapBack},
        {"minimapframe.png", MinimapFrame},
        {"menubutton.png", MenuButton},
        {"BoltIcon.png", BoltIcon},
        {"FireballIcon.png", FireballIcon},
        {"buffmove.png", BuffMove},
        {"buffdisable.png", BuffDisable},
        {"buffcombat.png", BuffCombat},
        {"bufflight.png", BuffLight},
        {"bufflife.png", BuffLife},
        {"buffmana.png", BuffMana},
        {"buffaction.png", BuffAction},
    };
    return s_builders;
}
