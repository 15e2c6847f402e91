// Shape painting and blending for the generated pictures.
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounding comes before clamping, and clamping before the cast, so a sum that drifts just outside
// the range cannot wrap round: 255.6 becomes 256 and then 255, -0.7 becomes -1 and then 0.
uint8_t ToByte(float v) {
    return uint8_t(std::clamp(int(std::lround(v)), 0, 255));
}

} // namespace

// Clipping happens here, so the drawing loops may pass coordinates outside the picture.
void BlendPixel(Picture& picture, int x, int y, Rgba colour, float coverage) {
    // This test must come before At, which does plain pointer arithmetic without a range check.
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
        return;
    uint8_t* p = picture.At(x, y);
    const float srcA = float(colour.a) / 255.0f * coverage;
    // Besides saving work, this keeps outA above zero in the RGBA branch, where it is a divisor.
    if (srcA <= 0.0f)
        return;
    // Without an alpha channel the old pixel counts as opaque, so this is a plain mix: 100 at srcA
    // 0.25 over 200 gives 25 + 150 = 175.
    if (picture.channels == 3) {
        p[0] = ToByte(float(colour.r) * srcA + float(p[0]) * (1.0f - srcA));
        p[1] = ToByte(float(colour.g) * srcA + float(p[1]) * (1.0f - srcA));
        p[2] = ToByte(float(colour.b) * srcA + float(p[2]) * (1.0f - srcA));
        return;
    }
    const float dstA = float(p[3]) / 255.0f;
    const float outA = srcA + dstA * (1.0f - srcA);
    // The share of the old colour still seen through the new one. Stored colours are not
    // multiplied by alpha, so the weighted sum is divided by outA again. With srcA 0.5 over dstA
    // 0.5, keep is 0.25 and outA 0.75; red 200 over 100 gives (100 + 25) / 0.75, stored as 167.
    const float keep = dstA * (1.0f - srcA);
    p[0] = ToByte((float(colour.r) * srcA + float(p[0]) * keep) / outA);
    p[1] = ToByte((float(colour.g) * srcA + float(p[1]) * keep) / outA);
    p[2] = ToByte((float(colour.b) * srcA + float(p[2]) * keep) / outA);
    p[3] = ToByte(outA * 255.0f);
}

void FillAll(Picture& picture, Rgba colour) {
    ClearRect(picture, 0, 0, picture.width, picture.height, colour);
}

// Set overwrites where BlendPixel mixes. That is why a colour with alpha 0 can erase here, while
// BlendPixel would leave the pixel as it was.
void ClearRect(Picture& picture, int x0, int y0, int x1, int y1, Rgba colour) {
    // Clipping matters because Set has no range check. An empty or reversed rectangle simply gives
    // loops that do not run.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, picture.width);
    y1 = std::min(y1, picture.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            picture.Set(x, y, colour.r, colour.g, colour.b, colour.a);
}

void PaintVerticalGradient(Picture& picture, int x0, int y0, int x1, int y1, Rgba top, Rgba bottom) {
    // Counts the steps between rows, so the last row reaches t = 1 exactly: y0 10 and y1 15 give 4
    // steps and t = 0, 0.25, 0.5, 0.75, 1. The minimum of 1 avoids dividing by zero for a single
    // row, which gets the top colour.
    const int rows = std::max(1, y1 - y0 - 1);
    for (int y = std::max(y0, 0); y < std::min(y1, picture.height); ++y) {
        // Measured from the unclipped y0, so a rectangle starting above the picture shows the
        // later part of its gradient instead of a squeezed one.
        const float t = float(y - y0) / float(rows);
        const Rgba c{ToByte(float(top.r) + (float(bottom.r) - float(top.r)) * t),
                     ToByte(float(top.g) + (float(bottom.g) - float(top.g)) * t),
                     ToByte(float(top.b) + (float(bottom.b) - float(top.b)) * t),
                     ToByte(float(top.a) + (float(bottom.a) - float(top.a)) * t)};
        for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x)
            BlendPixel(picture, x, y, c, 1.0f);
    }
}

// Measures to an inner box shrunk by radius, then subtracts radius to round the corners; radius
// should stay between 0 and the smaller half extent. For half extents 10 and 6 with radius 2, a
// point 11 right of the centre has qx 3 and qy -4, giving 3 - 2 = 1. At the centre the min term
// supplies -4, giving -6.
float RoundedBoxDistance(float px, float py, float cx, float cy, float halfW, float halfH, float radius) {
    const float qx = std::fabs(px - cx) - (halfW - radius);
    const float qy = std::fabs(py - cy) - (halfH - radius);
    const float ox = std::max(qx, 0.0f);
    const float oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float CircleDistance(float px, float py, float cx, float cy, float radius) {
    const float dx = px - cx;
    const float dy = py - cy;
    return std::sqrt(dx * dx + dy * dy) - radius;
}

float HexagonDistance(float px, float py, float cx, float cy, float radius) {
    // Folded into one sextant: the distance to the edge at apothem r * sqrt(3) / 2.
    const float kx = -0.866025404f;
    const float ky = 0.5f;
    const float kz = 0.577350269f;
    float x = std::fabs(py - cy);  // flat top: swap the axes of the pointy-top form
    float y = std::fabs(px - cx);
    const float apothem = radius * 0.866025404f;
    // Negative only for points beyond the mirror line with normal (kx, ky); those are reflected
    // across it below, while the others get 0 and stay put. It is computed once, before x changes,
    // because both coordinates need the same value.
    const float dot = std::min(kx * x + ky * y, 0.0f);
    x -= 2.0f * dot * kx;
    y -= 2.0f * dot * ky;
    // kz * apothem is half an edge length, so radius 10 gives 5. Beside the edge x becomes 0 and
    // only the perpendicular distance counts; past its end the remainder measures to the corner.
    x -= std::clamp(x, -kz * apothem, kz * apothem);
    y -= apothem;
    const float len = std::sqrt(x * x + y * y);
    return y < 0.0f ? -len : len;
}

// Unlike the other distances this one has no inside and is never negative; PaintLine subtracts
// half the width to give the line its body.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float pax = px - ax, pay = py - ay;
    const float bax = bx - ax, bay = by - ay;
    const float lenSq = bax * bax + bay * bay;
    // h is the position of the nearest point along the segment, held between 0 at a and 1 at b.
    // When both ends coincide, h is 0 and the result is the distance to a, which avoids 0 / 0.
    const float h = lenSq > 0.0f ? std::clamp((pax * bax + pay * bay) / lenSq, 0.0f, 1.0f) : 0.0f;
    const float dx = pax - bax * h, dy = pay - bay * h;
    return std::sqrt(dx * dx + dy * dy);
}

namespace {

// The pixel rectangle around a centre and half extents, one pixel wider for the edge.
struct Bounds {
    int x0, y0, x1, y1;
};
// The painting loops exclude x1 and y1. Centre 10 with half extent 4 gives 5 and 15, so pixels 5
// to 14 are visited, one beyond the shape on either side.
Bounds Around(float cx, float cy, float halfW, float halfH) {
    return {int(std::floor(cx - halfW)) - 1, int(std::floor(cy - halfH)) - 1, int(std::ceil(cx + halfW)) + 1,
            int(std::ceil(cy + halfH)) + 1};
}

} // namespace

void FillRoundedBox(Picture& picture, float cx, float cy, float halfW, float halfH, float radius, Rgba colour) {
    const Bounds b = Around(cx, cy, halfW, halfH);
    PaintShape(picture, b.x0, b.y0, b.x1, b.y1, colour,
               [&](float x, float y) { return RoundedBoxDistance(x, y, cx, cy, halfW, halfH, radius); });
}

void StrokeRoundedBox(Picture& picture, float cx, float cy, float halfW, float halfH, float radius, float width,
                      Rgba colour) {
    const Bounds b = Around(cx, cy, halfW, halfH);
    PaintShape(picture, b.x0, b.y0, b.x1, b.y1, colour, [&](float x, float y) {
        const float d = RoundedBoxDistance(x, y, cx, cy, halfW, halfH, radius);
        // Folds the distance about the middle of the band, making it zero at the edge and again
        // width pixels inside. For width 4, d = -2 gives -2 (in the band), while d = -5 gives 1
        // (the hollow interior). Nothing grows outwards, so the bounds of the filled box are
        // enough.
        return std::fabs(d + width * 0.5f) - width * 0.5f;
    });
}

void FillRoundedBoxGradient(Picture& picture, float cx, float cy, float halfW, float halfH, float radius, Rgba top,
                            Rgba bottom) {
    const Bounds b = Around(cx, cy, halfW, halfH);
    // PaintShape takes one colour for the whole shape, so this loop repeats its sampling with a
    // colour per row. The coverage formula must stay the same as there for edges to match.
    for (int y = std::max(b.y0, 0); y < std::min(b.y1, picture.height); ++y) {
        // Taken at the row's centre: cy 10 and halfH 5 give 0.05 for row 5 and 0.95 for row 14.
        // The clamp covers the margin rows outside the box.
        const float t = std::clamp((float(y) + 0.5f - (cy - halfH)) / (2.0f * halfH), 0.0f, 1.0f);
        const Rgba c{ToByte(float(top.r) + (float(bottom.r) - float(top.r)) * t),
                     ToByte(float(top.g) + (float(bottom.g) - float(top.g)) * t),
                     ToByte(float(top.b) + (float(bottom.b) - float(top.b)) * t),
                     ToByte(float(top.a) + (float(bottom.a) - float(top.a)) * t)};
        for (int x = std::max(b.x0, 0); x < std::min(b.x1, picture.width); ++x) {
            const float d = RoundedBoxDistance(float(x) + 0.5f, float(y) + 0.5f, cx, cy, halfW, halfH, radius);
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage > 0.0f)
                BlendPixel(picture, x, y, c, coverage);
        }
    }
}

void FillCircle(Picture& picture, float cx, float cy, float radius, Rgba colour) {
    const Bounds b = Around(cx, cy, radius, radius);
    PaintShape(picture, b.x0, b.y0, b.x1, b.y1, colour, [&](float x, float y) { return CircleDistance(x, y, cx, cy, radius); });
}

void StrokeCircle(Picture& picture, float cx, float cy, float radius, float width, Rgba colour) {
    const Bounds b = Around(cx, cy, radius, radius);
    PaintShape(picture, b.x0, b.y0, b.x1, b.y1, colour, [&](float x, float y) {
        // Same folding as in StrokeRoundedBox. A width of at least radius + 0.5 leaves no hole in
        // the middle.
        return std::fabs(CircleDistance(x, y, cx, cy, radius) + width * 0.5f) - width * 0.5f;
    });
}

void FillHexagon(Picture& picture, float cx, float cy, float radius, Rgba colour) {
    // No corner lies farther than radius from the centre, so this square holds the whole shape.
    const Bounds b = Around(cx, cy, radius, radius);
    PaintShape(picture, b.x0, b.y0, b.x1, b.y1, colour, [&](float x, float y) { return HexagonDistance(x, y, cx, cy, radius); });
}

void StrokeHexagon(Picture& picture, float cx, float cy, float radius, float width, Rgba colour) {
    const Bounds b = Around(cx, cy, radius, radius);
    PaintShape(picture, b.x0, b.y0, b.x1, b.y1, colour, [&](float x, float y) {
        return std::fabs(HexagonDistance(x, y, cx, cy, radius) + width * 0.5f) - width * 0.5f;
    });
}

void PaintLine(Picture& picture, float ax, float ay, float bx, float by, float width, Rgba colour) {
    const float half = width * 0.5f;
    // The ends may come in either order, hence the min and max. Equal ends paint a round dot.
    const Bounds b = {int(std::floor(std::min(ax, bx) - half)) - 1, int(std::floor(std::min(ay, by) - half)) - 1,
                      int(std::ceil(std::max(ax, bx) + half)) + 1, int(std::ceil(std::max(ay, by) + half)) + 1};
    PaintShape(picture, b.x0, b.y0, b.x1, b.y1, colour,
               [&](float x, float y) { return SegmentDistance(x, y, ax, ay, bx, by) - half; });
}

void PaintGlow(Picture& picture, float cx, float cy, float radius, Rgba colour) {
    const Bounds b = Around(cx, cy, radius, radius);
    for (int y = std::max(b.y0, 0); y < std::min(b.y1, picture.height); ++y) {
        for (int x = std::max(b.x0, 0); x < std::min(b.x1, picture.width); ++x) {
            const float dx = (float(x) + 0.5f - cx) / radius;
            const float dy = (float(y) + 0.5f - cy) / radius;
            // Offsets are in units of the radius, so this is 1 at the centre and 0 at the rim. It
            // is squared again as coverage: halfway out, 0.75 becomes 0.5625. Squaring lets the
            // glow fade out without a visible rim.
            const float fall = std::max(0.0f, 1.0f - (dx * dx + dy * dy));
            if (fall > 0.0f)
                BlendPixel(picture, x, y, colour, fall * fall);
        }
    }
}
