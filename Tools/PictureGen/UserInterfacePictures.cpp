// The score board's row pictures (Assets/UserInterface): a badge per player in the player's
// colour, and a medal per place.
#include "MenuArt.h"

#include <string>

using namespace menuart;

namespace {

// The players' colours, as on the heroes' team cells.
const Rgba kPlayerColours[4] = {{200, 40, 40, 255}, {40, 80, 210, 255}, {40, 170, 60, 255}, {230, 200, 40, 255}};

// The index runs from 0 to 3 and picks the colour unchecked; the label counts from one, so index 0
// gives "P1".
Picture PlayerIcon(int index) {
    Picture p(120, 120, 4);
    const Rgba c = kPlayerColours[index];
    // Integer halving gives the rim shade: the first colour (200, 40, 40) becomes (100, 20, 20).
    const Rgba dark{uint8_t(c.r / 2), uint8_t(c.g / 2), uint8_t(c.b / 2), 255};
    FillHexagon(p, 60.0f, 60.0f, 56.0f, Rgba{20, 16, 26, 235});
    StrokeHexagon(p, 60.0f, 60.0f, 56.0f, 3.0f, kGold);
    FillCircle(p, 60.0f, 60.0f, 38.0f, dark);
    // The bright disc spans y 22 to 90 and the dark one 22 to 98, so their tops meet and an
    // 8-pixel dark edge shows below, like a raised button. Changing one radius or centre alone
    // breaks that.
    FillCircle(p, 60.0f, 56.0f, 34.0f, c);
    StrokeCircle(p, 60.0f, 60.0f, 38.0f, 2.0f, kIvory);
    TextPainter font(kTitleFontPath);
    const std::string label = "P" + std::to_string(index + 1);
    font.DrawCentredShadowed(p, label, 34, 60.0f, 58.0f, Rgba{255, 255, 255, 255}, kShadow, 2);
    return p;
}

// A medal on a ribbon: gold, silver, bronze and iron for the four places.
Picture Medal(int place) {
    static const Rgba kMetals[4] = {{236, 190, 60, 255}, {200, 204, 212, 255}, {196, 120, 60, 255}, {120, 116, 112, 255}};
    static const char* const kLabels[4] = {"1st", "2nd", "3rd", "4th"};
    Picture p(120, 120, 4);
    const Rgba metal = kMetals[place];
    // Both ribbon ends stop at y 54, below the medal's top at y 30, so the discs must be painted
    // after them to hide the ends.
    PaintLine(p, 40.0f, 4.0f, 56.0f, 54.0f, 18.0f, Rgba{160, 30, 40, 255});
    PaintLine(p, 80.0f, 4.0f, 64.0f, 54.0f, 18.0f, Rgba{40, 60, 160, 255});
    // Multiplying before dividing keeps the fraction in integers: gold's 236 gives 708 / 5 = 141,
    // while 3 / 5 on its own would be 0.
    FillCircle(p, 60.0f, 72.0f, 42.0f, Rgba{uint8_t(metal.r * 3 / 5), uint8_t(metal.g * 3 / 5), uint8_t(metal.b * 3 / 5), 255});
    FillCircle(p, 60.0f, 70.0f, 38.0f, metal);
    StrokeCircle(p, 60.0f, 70.0f, 31.0f, 2.0f, Rgba{255, 255, 255, 140});
    TextPainter font(kTitleFontPath);
    font.DrawCentredShadowed(p, kLabels[place], 30, 60.0f, 70.0f, Rgba{40, 28, 20, 255}, Rgba{255, 255, 255, 110}, 1);
    return p;
}

} // namespace

// The table is built on the first call and kept for the whole run; a picture is painted only when
// its entry is called.
const PictureBuilders& UserInterfacePictures() {
    static const PictureBuilders s_builders = {
        {"player icon 1.png", [] { return PlayerIcon(0); }},
        {"player icon 2.png", [] { return PlayerIcon(1); }},
        {"player icon 3.png", [] { return PlayerIcon(2); }},
        {"player icon 4.png", [] { return PlayerIcon(3); }},
        {"firstplace.png", [] { return Medal(0); }},
        {"secondplace.png", [] { return Medal(1); }},
        {"thirdplace.png", [] { return Medal(2); }},
        {"fourthplace.png", [] { return Medal(3); }},
    };
    return s_builders;
}
