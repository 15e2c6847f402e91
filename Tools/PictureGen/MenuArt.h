// The menus' shared look: colours, the stone backdrop with its faint hex tiling, framed
// panels and the full-screen pictures, which MenuScreens.cpp paints.
#pragma once

#include "Paint.h"
#include "TextPainter.h"

namespace menuart {

constexpr Rgba kGold{222, 178, 92, 255};
constexpr Rgba kPaleGold{250, 214, 120, 255};
constexpr Rgba kIvory{240, 230, 204, 255};
constexpr Rgba kShadow{0, 0, 0, 200};
constexpr Rgba kPanel{18, 15, 24, 200};
constexpr Rgba kStoneTop{34, 28, 40, 255};
constexpr Rgba kStoneBottom{12, 10, 16, 255};

// Opaque stone gradient with a faint tiling of hexagon outlines and a gold frame.
void PaintStoneBackdrop(Picture& picture);
// A translucent framed panel over the whole picture.
void PaintPanel(Picture& picture, Rgba fill, float radius);

Picture MainTitleScreen();
Picture Credits();
Picture HowToPlayController();
Picture HowToPlayKeyboard();
Picture ScoreBoardBackground();
Picture SchoolLogo();
Picture StudioLogo();
Picture ControllerRecommended();

} // namespace menuart
