// The HUD's minimap: a float texture centred on the local hero, one pixel per world unit and
// world +y upwards, on which every minimap marker paints its footprint in its colour, cut to
// a circle. Scripts make it (GenerateMinimap) and repaint it (UpdateMinimap); a HUD element
// shows it through the texture name "Minimap".
#pragma once

#include "Graphics/FloatTexture.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <vector>

// The largest side a script may ask for, in pixels.
constexpr int kMaxMinimapSize = 1024;

// One marker as the minimap paints it.
struct MinimapMarker {
    glm::vec2 position{0.0f, 0.0f};  // the owner's, world units
    glm::vec3 colour{0.0f, 0.0f, 0.0f};
    bool alwaysVisible = false;        // shown on unlit tiles too
    const std::vector<glm::ivec2>* offsets = nullptr;  // footprint, world units; not owned
};

class Minimap : public FloatTexture {
public:
    // A new map of width x height pixels, all clear but the red centre, and a new texture
    // object. A side below 1 or above kMaxMinimapSize is refused with a log line naming the
    // value; false then, and the map stays as it was.
    bool Generate(int width, int height);
    // Repaints around the local hero from every minimap marker of the world and uploads the
    // map when the picture changed. Nothing before the first Generate, without a level or
    // without a local hero: the map keeps its last picture.
    void Update();
    // Clears the map and paints the markers in order, later ones over earlier ones, around a
    // hero at hero; isLit answers whether a world point is on a lit tile. Needs Generate.
    void Paint(const glm::vec2& hero, const std::vector<MinimapMarker>& markers,
               const std::function<bool(const glm::vec2&)>& isLit);

    [[nodiscard]] bool IsGenerated() const { return !m_pixels.empty(); }
    int GetHalfWidth() const { return m_halfWidth; }
    int GetHalfHeight() const { return m_halfHeight; }
    float GetRadius() const { return m_radius; }
    // RGBA floats of the pixel at column, row (row 0 at the top); inside the map only.
    [[nodiscard]] glm::vec4 GetPixel(int column, int row) const;

private:
    void SetPixel(int column, int row, const glm::vec4& rgba);

    int m_halfWidth = 0;
    int m_halfHeight = 0;
    int m_pixelCount = 0;
    float m_radius = 0.0f;         // pixels
    float m_radiusSquared = 0.0f;
    std::vector<float> m_pixels;   // four floats a pixel, rows of width pixels, top row first
    // What the texture object holds, to skip uploads that change nothing: each one rebuilds the
    // mipmaps, which costs milliseconds on a software driver.
    std::vector<float> m_uploaded;
};
