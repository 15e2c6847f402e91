// The menus' small pictures: the three-cell buttons with their texts, the tick box, the
// panels drawn behind button columns and the blank picture; and the Assets/Menu set.
#include "MenuArt.h"

namespace menuart {

void PaintStoneBackdrop(Picture& picture) {
    FillAll(picture, kStoneBottom);
    PaintVerticalGradient(picture, 0, 0, picture.width, picture.height, kStoneTop, kStoneBottom);
    // Flat-topped hexagons of radius 36: columns 54 apart, every other one half a row down.
    const float radius = 36.0f;
    const float rowStep = radius * 1.732050808f;
    for (int col = 0; col * 54 < picture.width + 54; ++col) {
        for (int row = -1; float(row) * rowStep < float(picture.height) + rowStep; ++row) {
            const float cx = float(col) * 54.0f;
            const float cy = float(row) * rowStep + (col % 2 ? rowStep * 0.5f : 0.0f);
            StrokeHexagon(picture, cx, cy, radius - 1.0f, 1.5f, Rgba{120, 100, 150, 40});
        }
    }
    const float w = float(picture.width), h = float(picture.height);
    StrokeRoundedBox(picture, w * 0.5f, h * 0.5f, w * 0.5f - 6.0f, h * 0.5f - 6.0f, 16.0f, 3.0f, kGold);
    StrokeRoundedBox(picture, w * 0.5f, h * 0.5f, w * 0.5f - 12.0f, h * 0.5f - 12.0f, 12.0f, 1.0f, Rgba{222, 178, 92, 120});
}

void PaintPanel(Picture& picture, Rgba fill, float radius) {
    const float w = float(picture.width), h = float(picture.height);
    FillRoundedBox(picture, w * 0.5f, h * 0.5f, w * 0.5f - 1.0f, h * 0.5f - 1.0f, radius, fill);
    StrokeRoundedBox(picture, w * 0.5f, h * 0.5f, w * 0.5f - 1.0f, h * 0.5f - 1.0f, radius, 3.0f, kGold);
}

} // namespace menuart

using namespace menuart;

namespace {

constexpr int kButtonW = 269;
constexpr int kButtonH = 61;

// One look per cell: 0 pressed or unused, 1 selected, 2 normal.
struct ButtonLook {
    Rgba top, bottom, border, text;
    float borderWidth;
};
const ButtonLook kButtonLooks[3] = {
    {{58, 56, 62, 255}, {40, 38, 44, 255}, {110, 106, 100, 255}, {150, 146, 140, 255}, 2.0f},
    {{178, 66, 40, 255}, {104, 28, 22, 255}, kPaleGold, {255, 250, 236, 255}, 4.0f},
    {{76, 58, 50, 255}, {42, 32, 30, 255}, {170, 132, 70, 255}, kIvory, 2.5f},
};

// A button picture: three cells side by side, each a framed plate with the text centred.
Picture Button(const char* text) {
    Picture p(kButtonW * 3, kButtonH, 4);
    TextPainter font(kTitleFontPath);
    const int size = font.FitHeight(text, 28, kButtonW - 40);
    for (int cell = 0; cell < 3; ++cell) {
        const ButtonLook& look = kButtonLooks[cell];
        const float cx = float(cell * kButtonW) + float(kButtonW) * 0.5f;
        const float cy = float(kButtonH) * 0.5f;
        const float halfW = float(kButtonW) * 0.5f - 2.0f, halfH = float(kButtonH) * 0.5f - 2.0f;
        FillRoundedBoxGradient(p, cx, cy, halfW, halfH, 12.0f, look.top, look.bottom);
        StrokeRoundedBox(p, cx, cy, halfW, halfH, 12.0f, look.borderWidth, look.border);
        font.DrawCentredShadowed(p, text, size, cx, cy, look.text, kShadow, 2);
    }
    return p;
}

// Two 16 x 16 cells: an empty box (off), and the box with a tick (on).
Picture TickBox() {
    Picture p(32, 16, 4);
    for (int cell = 0; cell < 2; ++cell) {
        const float cx = float(cell * 16) + 8.0f;
        FillRoundedBox(p, cx, 8.0f, 7.5f, 7.5f, 3.0f, Rgba{24, 20, 28, 230});
        StrokeRoundedBox(p, cx, 8.0f, 7.5f, 7.5f, 3.0f, 1.5f, kIvory);
    }
    PaintLine(p, 16.0f + 4.0f, 8.5f, 16.0f + 7.0f, 11.5f, 2.2f, kPaleGold);
    PaintLine(p, 16.0f + 7.0f, 11.5f, 16.0f + 12.0f, 4.5f, 2.2f, kPaleGold);
    return p;
}

// A panel behind a column of buttons. The buttons are drawn before it, so it is clear over
// the column (x 14 to 283, from the first button's top down) and framed around it; titled
// panels carry their title in the band above the first button.
Picture ColumnPanel(int height, const char* title) {
    Picture p(297, height, 4);
    PaintPanel(p, kPanel, 14.0f);
    const int columnTop = title ? 60 : 16;
    ClearRect(p, 14, columnTop, 283, height - 14);
    if (title) {
        TextPainter font(kTitleFontPath);
        font.DrawCentredShadowed(p, title, font.FitHeight(title, 30, 250), 148.5f, 32.0f, kPaleGold, kShadow, 2);
    }
    return p;
}

Picture Blank() {
    return Picture(6, 2, 4);  // three transparent 2 x 2 cells
}

} // namespace

const PictureBuilders& MenuPictures() {
    static const PictureBuilders s_builders = {
        {"blankimage.png", Blank},
        {"blankbackground.png", [] { return ColumnPanel(503, nullptr); }},
        {"optionsbackground.png", [] { return ColumnPanel(434, "Options"); }},
        {"areyousurebackground.png", [] { return ColumnPanel(227, "Are you sure?"); }},
        {"tickbox.png", TickBox},
        {"singleplayerbutton.png", [] { return Button("Single Player"); }},
        {"multiplayerbutton.png", [] { return Button("Multiplayer"); }},
        {"leveleditorbutton.png", [] { return Button("Level Editor"); }},
        {"optionsbutton.png", [] { return Button("Options"); }},
        {"howtoplaybutton.png", [] { return Button("How to Play"); }},
        {"creditsbutton.png", [] { return Button("Credits"); }},
        {"quitgamebutton.png", [] { return Button("Quit Game"); }},
        {"back.png", [] { return Button("Back"); }},
        {"connecttoserver.png", [] { return Button("Connect to Server"); }},
        {"resumegame.png", [] { return Button("Resume Game"); }},
        {"quittomenubutton.png", [] { return Button("Quit to Menu"); }},
        {"togglefullscreenbutton.png", [] { return Button("Full Screen"); }},
        {"musicbutton.png", [] { return Button("Music"); }},
        {"soundeffectsbutton.png", [] { return Button("Sound Effects"); }},
        {"allsoundbutton.png", [] { return Button("All Sound"); }},
        {"yesbutton.png", [] { return Button("Yes"); }},
        {"nobutton.png", [] { return Button("No"); }},
        {"mainmenutitlescreen.png", MainTitleScreen},
        {"credits.png", Credits},
        {"howtoplay.png", HowToPlayController},
        {"howtoplaykb.png", HowToPlayKeyboard},
        {"scoreboardbackground.png", ScoreBoardBackground},
        {"Brightwell_Black_Red.png", SchoolLogo},
        {"tarnwicklogo.png", StudioLogo},
        {"ControllerRecommendedScreen.png", ControllerRecommended},
    };
    return s_builders;
}
