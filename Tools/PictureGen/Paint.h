// Anti-aliased shape painting for the generated pictures: shapes are signed distance
// functions in pixel units, painted with straight-alpha "over" blending. Only exact float
// operations (no libm transcendentals) are used, so every build writes the same pixels.
#pragma once

#include "Picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Blends colour over the pixel with the given coverage (0..1). RGB pictures take the
// colour's alpha as a mix factor; RGBA pictures composite alpha as well.
void BlendPixel(Picture& picture, int x, int y, Rgba colour, float coverage);
// Every pixel set to the colour, alpha included.
void FillAll(Picture& picture, Rgba colour);
// Sets a rectangle's pixels (x0..x1-1, y0..y1-1) to the colour, alpha included: used to cut
// transparent windows where buttons show through.
void ClearRect(Picture& picture, int x0, int y0, int x1, int y1, Rgba colour = {0, 0, 0, 0});
// A vertical gradient from top to bottom colour over the rectangle, blended.
void PaintVerticalGradient(Picture& picture, int x0, int y0, int x1, int y1, Rgba top, Rgba bottom);

// Signed distances (negative inside) of the basic shapes, at pixel centre (px, py).
float RoundedBoxDistance(float px, float py, float cx, float cy, float halfW, float halfH, float radius);
float CircleDistance(float px, float py, float cx, float cy, float radius);
// A flat-topped regular hexagon of the given outer radius (centre to corner).
float HexagonDistance(float px, float py, float cx, float cy, float radius);
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by);

// Paints the shape whose signed distance sdf(px, py) gives, over the pixel rectangle that
// bounds it, with one pixel of anti-aliasing along the edge.
template <typename Sdf>
void PaintShape(Picture& picture, int x0, int y0, int x1, int y1, Rgba colour, Sdf sdf) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, picture.width);
    y1 = std::min(y1, picture.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float d = sdf(float(x) + 0.5f, float(y) + 0.5f);
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage > 0.0f)
                BlendPixel(picture, x, y, colour, coverage);
        }
    }
}

// Convenience forms of PaintShape.
void FillRoundedBox(Picture& picture, float cx, float cy, float halfW, float halfH, float radius, Rgba colour);
// The outline band of a rounded box, width pixels wide, inside its edge.
void StrokeRoundedBox(Picture& picture, float cx, float cy, float halfW, float halfH, float radius, float width,
                      Rgba colour);
// A rounded box filled with a vertical gradient from its top to its bottom edge.
void FillRoundedBoxGradient(Picture& picture, float cx, float cy, float halfW, float halfH, float radius, Rgba top,
                            Rgba bottom);
void FillCircle(Picture& picture, float cx, float cy, float radius, Rgba colour);
void StrokeCircle(Picture& picture, float cx, float cy, float radius, float width, Rgba colour);
void FillHexagon(Picture& picture, float cx, float cy, float radius, Rgba colour);
void StrokeHexagon(Picture& picture, float cx, float cy, float radius, float width, Rgba colour);
// A line of the given width with round ends.
void PaintLine(Picture& picture, float ax, float ay, float bx, float by, float width, Rgba colour);
// A soft round glow: alpha falls off with the square of the distance to the rim.
void PaintGlow(Picture& picture, float cx, float cy, float radius, Rgba colour);
