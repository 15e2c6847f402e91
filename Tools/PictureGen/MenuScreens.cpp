// The menus' large pictures: the title screen, credits, the two how-to-play screens, the
// score board's panel and the three splash screens. Pictures drawn over buttons keep those
// buttons' places transparent: the menus draw them after their buttons.
#include "MenuArt.h"

#include <string>
#include <vector>

namespace menuart {

namespace {

// A text line with its size, colour and font.
struct Line {
    const char* text;
    int size;
    float y;
    Rgba colour;
    bool title;
};

void DrawLines(Picture& p, const std::vector<Line>& lines, float cx) {
    TextPainter title(kTitleFontPath);
    TextPainter body(kBodyFontPath);
    for (const Line& line : lines) {
        TextPainter& font = line.title ? title : body;
        const int size = font.FitHeight(line.text, line.size, p.width - 80);
        font.DrawCentredShadowed(p, line.text, size, cx, line.y, line.colour, kShadow, line.size >= 40 ? 3 : 2);
    }
}

// A flame on a wall bracket, with its glow.
void PaintTorch(Picture& p, float x, float y) {
    PaintGlow(p, x, y - 20.0f, 120.0f, Rgba{255, 150, 50, 90});
    FillRoundedBox(p, x, y + 30.0f, 7.0f, 34.0f, 3.0f, Rgba{92, 64, 40, 255});
    FillRoundedBox(p, x, y + 2.0f, 16.0f, 6.0f, 3.0f, Rgba{120, 90, 60, 255});
    PaintLine(p, x, y - 8.0f, x, y - 40.0f, 18.0f, Rgba{240, 110, 30, 230});
    PaintLine(p, x, y - 10.0f, x, y - 30.0f, 10.0f, Rgba{255, 200, 80, 240});
    FillCircle(p, x, y - 10.0f, 6.0f, Rgba{255, 245, 200, 255});
}

// A hexagon emblem with a device inside: crossed swords (left) or a staff (right).
void PaintEmblem(Picture& p, float cx, float cy, bool swords) {
    FillHexagon(p, cx, cy, 112.0f, Rgba{22, 18, 28, 220});
    StrokeHexagon(p, cx, cy, 112.0f, 4.0f, kGold);
    StrokeHexagon(p, cx, cy, 100.0f, 1.5f, Rgba{222, 178, 92, 140});
    if (swords) {
        for (int side = -1; side <= 1; side += 2) {
            const float s = float(side);
            PaintLine(p, cx - 50.0f * s, cy + 50.0f, cx + 45.0f * s, cy - 45.0f, 9.0f, Rgba{196, 204, 216, 255});
            PaintLine(p, cx - 50.0f * s, cy + 50.0f, cx - 30.0f * s, cy + 30.0f, 11.0f, Rgba{110, 76, 44, 255});
            PaintLine(p, cx - 42.0f * s, cy + 22.0f, cx - 22.0f * s, cy + 42.0f, 7.0f, kGold);
        }
        return;
    }
    PaintLine(p, cx - 30.0f, cy + 62.0f, cx + 20.0f, cy - 40.0f, 9.0f, Rgba{120, 84, 50, 255});
    PaintGlow(p, cx + 24.0f, cy - 50.0f, 50.0f, Rgba{120, 180, 255, 160});
    FillCircle(p, cx + 24.0f, cy - 50.0f, 13.0f, Rgba{170, 215, 255, 255});
}

// A key or button label in a rounded cap; returns the cap's right edge.
float PaintKeyCap(Picture& p, TextPainter& font, const char* label, float left, float cy) {
    const TextExtent e = font.Measure(label, 20);
    const float halfW = std::max(22.0f, float(e.Width()) * 0.5f + 14.0f);
    FillRoundedBoxGradient(p, left + halfW, cy, halfW, 20.0f, 7.0f, Rgba{92, 80, 96, 255}, Rgba{52, 44, 58, 255});
    StrokeRoundedBox(p, left + halfW, cy, halfW, 20.0f, 7.0f, 2.0f, kIvory);
    font.DrawCentred(p, label, 20, left + halfW, cy, kIvory);
    return left + 2.0f * halfW;
}

struct ControlRow {
    std::vector<const char*> keys;
    const char* action;
};

// A how-to-play screen: a title, then rows of key caps with what they do.
Picture ControlsScreen(const char* subtitle, const std::vector<ControlRow>& rows) {
    Picture p(800, 600, 4);
    PaintStoneBackdrop(p);
    DrawLines(p, {{"How to Play", 48, 58.0f, kPaleGold, true}, {subtitle, 20, 106.0f, kIvory, false}}, 400.0f);
    TextPainter caps(kBodyFontPath);
    TextPainter text(kBodyFontPath);
    const float step = rows.size() > 6 ? 50.0f : 56.0f;
    float y = 160.0f;
    for (const ControlRow& row : rows) {
        float x = 70.0f;
        for (const char* key : row.keys)
            x = PaintKeyCap(p, caps, key, x, y) + 8.0f;
        const int size = text.FitHeight(row.action, 22, 800 - 340 - 40);
        const TextExtent e = text.Measure(row.action, size);
        text.Draw(p, row.action, size, 340, int(std::lround(y - float(e.top + e.bottom) * 0.5f)), kIvory);
        y += step;
    }
    DrawLines(p, {{"Beat the monsters and gather coins: the best score wins.", 20, 556.0f, kGold, false}}, 400.0f);
    return p;
}

} // namespace

Picture MainTitleScreen() {
    Picture p(1024, 768, 4);
    PaintStoneBackdrop(p);
    PaintEmblem(p, 186.0f, 300.0f, true);
    PaintEmblem(p, 838.0f, 300.0f, false);
    PaintTorch(p, 186.0f, 520.0f);
    PaintTorch(p, 838.0f, 520.0f);
    // The button column stays clear down to where seven buttons end (y 594 at 768 lines;
    // higher on taller screens, where the picture sits lower).
    ClearRect(p, 366, 0, 658, 604);
    PaintLine(p, 364.0f, 0.0f, 364.0f, 604.0f, 3.0f, kGold);
    PaintLine(p, 660.0f, 0.0f, 660.0f, 604.0f, 3.0f, kGold);
    PaintLine(p, 364.0f, 605.0f, 660.0f, 605.0f, 3.0f, kGold);
    DrawLines(p, {{"Hexes and Halls", 74, 668.0f, kPaleGold, true},
                  {"a dungeon for one to four heroes", 22, 728.0f, kIvory, false}},
              512.0f);
    return p;
}

Picture Credits() {
    Picture p(1024, 768, 4);
    PaintStoneBackdrop(p);
    DrawLines(p,
              {{"Credits", 60, 92.0f, kPaleGold, true},
               {"Hexes and Halls", 40, 180.0f, kIvory, true},
               {"Design, programming, art, sound and music", 24, 268.0f, kIvory, false},
               {"the Hexes and Halls team", 36, 316.0f, kGold, true},
               {"Made with the Quill Engine", 24, 400.0f, kIvory, false},
               {"Built on SDL2, OpenGL, Lua, Dear ImGui, FreeType,", 22, 456.0f, kIvory, false},
               {"libvorbis, libpng and the DejaVu fonts", 22, 490.0f, kIvory, false},
               {"Thank you for playing!", 32, 590.0f, kPaleGold, true}},
              512.0f);
    // The back button sits in the bottom-left corner on a 1024 x 768 window; on a larger one
    // the corner stays empty, so the border turns round it.
    ClearRect(p, 0, 698, 280, 768);
    PaintLine(p, 6.0f, 692.0f, 286.0f, 692.0f, 3.0f, kGold);
    PaintLine(p, 286.0f, 692.0f, 286.0f, 762.0f, 3.0f, kGold);
    return p;
}

Picture HowToPlayController() {
    return ControlsScreen("with a game controller", {{{"Left stick"}, "Walk"},
                                                      {{"Right stick"}, "Aim"},
                                                      {{"Right trigger"}, "Attack"},
                                                      {{"B"}, "Attack with the second weapon"},
                                                      {{"A"}, "Act: build, destroy, pick up"},
                                                      {{"Start"}, "Menu"},
                                                      {{"D-pad"}, "Zoom: up and down"}});
}

Picture HowToPlayKeyboard() {
    return ControlsScreen("with keyboard and mouse", {{{"W", "A", "S", "D"}, "Walk"},
                                                      {{"Left mouse"}, "Attack towards the cursor"},
                                                      {{"Space"}, "Attack with the second weapon"},
                                                      {{"Right mouse"}, "Act: build, destroy, pick up"},
                                                      {{"Mouse wheel"}, "Zoom"},
                                                      {{"Esc"}, "Menu"}});
}

Picture ScoreBoardBackground() {
    Picture p(594, 560, 4);
    PaintPanel(p, Rgba{18, 15, 24, 170}, 18.0f);
    // The rows (x 177 to 417, y 9.5 to 489.5) and the two buttons (x 28 to 566, y 489.5 to
    // 550.5) are drawn before the panel.
    ClearRect(p, 170, 5, 424, 494);
    ClearRect(p, 24, 486, 570, 555);
    DrawLines(p, {{"Scores", 28, 69.5f, kPaleGold, true}}, 90.0f);
    for (int i = 0; i < 4; ++i) {
        const float y = 69.5f + 120.0f * float(i);
        if (i > 0)  // the title stands beside the first row
            StrokeHexagon(p, 90.0f, y, 22.0f, 2.0f, Rgba{222, 178, 92, 150});
        StrokeHexagon(p, 504.0f, y, 22.0f, 2.0f, Rgba{222, 178, 92, 150});
    }
    return p;
}

Picture SchoolLogo() {
    Picture p(595, 190, 4);
    FillAll(p, Rgba{0, 0, 0, 255});
    StrokeRoundedBox(p, 297.5f, 95.0f, 293.0f, 91.0f, 10.0f, 4.0f, Rgba{200, 28, 32, 255});
    TextPainter font(kTitleFontPath);
    font.DrawCentred(p, "BRIGHTWELL", font.FitHeight("BRIGHTWELL", 84, 500), 297.5f, 78.0f, Rgba{214, 32, 36, 255});
    PaintLine(p, 120.0f, 132.0f, 475.0f, 132.0f, 3.0f, Rgba{214, 32, 36, 255});
    TextPainter body(kBodyFontPath);
    body.DrawCentred(p, "presents", 24, 297.5f, 158.0f, Rgba{240, 240, 240, 255});
    return p;
}

Picture StudioLogo() {
    Picture p(1024, 768, 4);
    FillAll(p, Rgba{0, 0, 0, 255});
    PaintVerticalGradient(p, 0, 0, 1024, 768, Rgba{10, 8, 14, 255}, Rgba{28, 20, 30, 255});
    PaintGlow(p, 512.0f, 300.0f, 260.0f, Rgba{222, 178, 92, 60});
    FillHexagon(p, 512.0f, 300.0f, 150.0f, Rgba{20, 16, 26, 255});
    StrokeHexagon(p, 512.0f, 300.0f, 150.0f, 6.0f, kGold);
    // A quill: the vane, its shaft and the nib.
    PaintLine(p, 470.0f, 390.0f, 566.0f, 210.0f, 30.0f, kIvory);
    PaintLine(p, 462.0f, 404.0f, 572.0f, 198.0f, 3.0f, Rgba{150, 140, 120, 255});
    PaintLine(p, 462.0f, 404.0f, 446.0f, 434.0f, 5.0f, kGold);
    DrawLines(p, {{"TARNWICK", 92, 548.0f, kPaleGold, true}, {"Quill Engine", 30, 622.0f, kIvory, false}}, 512.0f);
    return p;
}

Picture ControllerRecommended() {
    Picture p(1024, 768, 4);
    PaintStoneBackdrop(p);
    const Rgba body{64, 58, 74, 255};
    FillCircle(p, 360.0f, 390.0f, 74.0f, body);
    FillCircle(p, 664.0f, 390.0f, 74.0f, body);
    FillRoundedBox(p, 512.0f, 320.0f, 210.0f, 96.0f, 70.0f, body);
    StrokeRoundedBox(p, 512.0f, 320.0f, 210.0f, 96.0f, 70.0f, 3.0f, kIvory);
    // D-pad, face buttons (A green, B red, X blue, Y yellow), two sticks.
    FillRoundedBox(p, 392.0f, 300.0f, 36.0f, 11.0f, 3.0f, Rgba{30, 26, 34, 255});
    FillRoundedBox(p, 392.0f, 300.0f, 11.0f, 36.0f, 3.0f, Rgba{30, 26, 34, 255});
    FillCircle(p, 632.0f, 330.0f, 13.0f, Rgba{70, 170, 70, 255});
    FillCircle(p, 662.0f, 300.0f, 13.0f, Rgba{200, 50, 50, 255});
    FillCircle(p, 602.0f, 300.0f, 13.0f, Rgba{60, 110, 220, 255});
    FillCircle(p, 632.0f, 270.0f, 13.0f, Rgba{230, 200, 50, 255});
    for (float x : {460.0f, 564.0f}) {
        FillCircle(p, x, 372.0f, 27.0f, Rgba{26, 22, 30, 255});
        StrokeCircle(p, x, 372.0f, 27.0f, 3.0f, Rgba{150, 140, 160, 255});
    }
    DrawLines(p,
              {{"Controller recommended", 54, 560.0f, kPaleGold, true},
               {"Hexes and Halls plays best with a game controller.", 26, 628.0f, kIvory, false},
               {"Keyboard and mouse work too.", 26, 668.0f, kIvory, false}},
              512.0f);
    return p;
}

} // namespace menuart
