// The minimap: generation, the marker painting and the upload of every repaint.
#include "UserInterface/Minimap.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Game/Entity.h"
#include "Game/Level.h"
#include "Game/MinimapComponent.h"
#include "Game/Player.h"
#include "UserInterface/HudReadings.h"

#include <algorithm>

// Keeps the map's picture in m_pixels and copies it to the texture only when it differs from
// m_uploaded. Generate sets the size and buffer and must succeed before Paint. Update gathers the
// markers, has Paint redraw everything around the hero, then compares and uploads. The hero sits
// at the half width and half height.
bool Minimap::Generate(int width, int height) {
    if (width < 1 || width > kMaxMinimapSize || height < 1 || height > kMaxMinimapSize) {
        Log("GenerateMinimap: size %d x %d refused (each side 1 to %d pixels)", width, height, kMaxMinimapSize);
        return false;
    }
    m_halfWidth = width / 2;
    m_halfHeight = height / 2;
    m_pixelCount = width * height;
    // The mean of the two halves: a 200 x 100 map gets (100 + 50) / 2 = 75, which reaches past its
    // top and bottom, so Paint needs its edge test as well as the circle.
    m_radius = float(m_halfWidth + m_halfHeight) * 0.5f;
    m_radiusSquared = m_radius * m_radius;
    m_pixels.assign(size_t(m_pixelCount) * 4, 0.0f);
    m_width = width;
    m_height = height;
    // SetPixel checks against m_width and m_height, so those are set first.
    SetPixel(m_halfWidth, m_halfHeight, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // Emptied before Create, so that after a failed one the picture counts as not uploaded and the
    // next repaint calls Upload.
    m_uploaded.clear();
    if (Create(width, height, m_pixels.data()))
        m_uploaded = m_pixels;
    return true;
}

void Minimap::Update() {
    if (!IsGenerated() || g_level == nullptr)
        return;
    const Entity* hero = FindHero(g_localPlayer);
    if (hero == nullptr)
        return;
    // The registry is ordered by component id, so markers made later paint over older ones.
    std::vector<MinimapMarker> markers;
    markers.reserve(MinimapComponent::GetRegistry().size());
    for (const auto& entry : MinimapComponent::GetRegistry()) {
        const MinimapComponent* marker = entry.second;
        if (marker->GetOwner() == nullptr)
            continue;
        // The footprint is borrowed from the component, so the list must not outlive this update.
        markers.push_back(MinimapMarker{marker->GetOwner()->GetPosition(), marker->GetColour(),
                                        marker->IsAlwaysVisible(), &marker->GetOffsets()});
    }
    Paint(hero->GetPosition(), markers, [](const glm::vec2& world) { return Level::IsLit(world); });
    if (m_pixels == m_uploaded)
        return;
    // Recorded only on success, so a failed upload is tried again at the next update even if the
    // picture is the same.
    if (Upload(m_pixels.data()))
        m_uploaded = m_pixels;
}

void Minimap::Paint(const glm::vec2& hero, const std::vector<MinimapMarker>& markers,
                    const std::function<bool(const glm::vec2&)>& isLit) {
    QASSERT(IsGenerated());
    // This also wipes the red centre that Generate drew.
    std::fill(m_pixels.begin(), m_pixels.end(), 0.0f);
    for (const MinimapMarker& marker : markers) {
        if (marker.offsets == nullptr)
            continue;
        const glm::vec2 d = marker.position - hero;
        const glm::vec4 colour(marker.colour, 1.0f);
        for (const glm::ivec2& offset : *marker.offsets) {
            const glm::vec2 cell(float(offset.x), float(offset.y));
            // p is relative to the hero, while the light test needs the world point. With the hero
            // at (100, 50), a marker at (110, 50) and offset (2, -1), p is (12, -1) and the tested
            // point (112, 49).
            const glm::vec2 p = cell + d;
            if (!marker.alwaysVisible && !isLit(cell + marker.position))
                continue;
            // Inside the circle the offset is at most a radius (at most kMaxMinimapSize), so
            // its conversion to int below is always defined.
            if (!(p.x * p.x + p.y * p.y <= m_radiusSquared))
                continue;
            // The conversion truncates toward zero, so -0.7 and 0.7 both land on the centre
            // column. Rows count downwards, hence the minus for y.
            const int column = m_halfWidth + int(p.x);
            const int row = m_halfHeight - int(p.y);
            if (column < 0 || column >= m_width || row < 0 || row >= m_height)
                continue;
            // The pixel, its left neighbour and the two above them.
            for (int i = -1; i <= 0; ++i)
                for (int j = -1; j <= 0; ++j)
                    SetPixel(column + j, row + i, colour);
        }
    }
}

void Minimap::SetPixel(int column, int row, const glm::vec4& rgba) {
    // Paint's block reaches one column left and one row up, so at column 0 it asks for column -1,
    // which is dropped here.
    if (column < 0 || column >= m_width || row < 0 || row >= m_height)
        return;
    // Four floats a pixel: on a map 200 wide, column 3 of row 2 starts at (2 * 200 + 3) * 4 =
    // 1612.
    float* pixel = &m_pixels[(size_t(row) * size_t(m_width) + size_t(column)) * 4];
    pixel[0] = rgba.r;
    pixel[1] = rgba.g;
    pixel[2] = rgba.b;
    pixel[3] = rgba.a;
}

glm::vec4 Minimap::GetPixel(int column, int row) const {
    QASSERT(column >= 0 && column < m_width && row >= 0 && row < m_height);
    const float* pixel = &m_pixels[(size_t(row) * size_t(m_width) + size_t(column)) * 4];
    return glm::vec4(pixel[0], pixel[1], pixel[2], pixel[3]);
}
