// Pure frame rules: list order, visibility, HUD texts and picking maths.
#include "Graphics/FrameRules.h"


#include <glm/glm.hpp>

#include <algorithm>
#include <cstdio>

// Computes frame decisions from the arguments alone: draw order, tile visibility, HUD values and
// the way from a window point to the world. Only FrameRateCounter carries state from one call to
// the next. For picking, PickGround unprojects one window point at two depths and passes the
// resulting ray to HitGround.
void InsertByOrder(std::vector<IRenderComponent*>& list, IRenderComponent* component) {
    const int order = component->GetRenderSettings().order;
    // Stops at the first strictly greater order, so equal orders keep their insertion order. The
    // list has to be sorted already: a new 2 in 1, 2, 3 lands just before the 3.
    auto later = std::find_if(list.begin(), list.end(),
                              [order](const IRenderComponent* c) { return c->GetRenderSettings().order > order; });
    list.insert(later, component);
}

bool IsOnLitTile(const glm::vec2& position, const LitGrid& grid, const IGraphicsWorld& world) {
    // Negatives are rejected before the cast, since int(-0.5f) is 0 and would pass for the first
    // tile.
    if (grid.tileSize <= 0 || position.x < 0.0f || position.y < 0.0f)
        return false;
    // Truncate first, then divide in integers; positions past the int range are off any map.
    if (position.x >= 2.0e9f || position.y >= 2.0e9f)
        return false;
    const int tileX = int(position.x) / grid.tileSize;
    const int tileY = int(position.y) / grid.tileSize;
    if (tileX >= grid.mapSizeX || tileY >= grid.mapSizeY)
        return false;
    return world.GetTileLightCount(tileX, tileY) > 0;
}

Countdown MakeCountdown(float gameTime) {
    // The cast drops the fraction: a gameTime of 125.7 leaves 55 and shows 00:55.
    int remaining = 180 - int(gameTime);
    if (remaining < 0)
        remaining = 0;
    char text[32];
    std::snprintf(text, sizeof(text), "%02d:%02d", remaining / 60, remaining % 60);
    return {text, remaining <= 30};
}

std::vector<ScoreSlot> MakeScoreSlots(int playerCount, int localIndex, int width, int height) {
    const glm::vec2 places[4] = {{270.0f, float(height - 210)},
                                 {float(width - 120), 50.0f},
                                 {float(width - 120), float(height - 135)},
                                 {120.0f, 50.0f}};
    std::vector<ScoreSlot> slots;
    if (playerCount <= 0)
        return slots;
    // In C++ the remainder keeps the sign, so a count is added and reduced again: -1 of 4 players
    // gives -1, then 3.
    int index = ((localIndex % playerCount) + playerCount) % playerCount;
    // The local player takes the first place and the others follow in a ring: index 2 of 3 players
    // gives 2, 0, 1.
    for (int slot = 0; slot < 4 && slot < playerCount; ++slot) {
        slots.push_back({index, places[slot]});
        index = (index + 1) % playerCount;
    }
    return slots;
}

void FrameRateCounter::AddFrame(float dt) {
    m_frames += 1;
    m_seconds += dt;
    // Both limits have to be met: at 1000 frames a second the half second decides, at 60 the 100
    // frames do, after about 1.67 seconds.
    if (m_frames >= 100 && m_seconds >= 0.5f) {
        m_framesPerSecond = float(m_frames) / m_seconds;
        m_frames = 0;
        m_seconds = 0.0f;
    }
}

glm::vec3 UnprojectPoint(const glm::vec2& point, float depth, const glm::mat4& projection, const glm::mat4& view,
                         int width, int height) {
    const glm::mat4 inverse = glm::inverse(projection * view);
    // Window y runs down and clip-space y runs up, hence the flip: the centre of an 800 x 600
    // window, (400, 300), becomes (0, 0).
    const glm::vec4 ndc(2.0f * point.x / float(width) - 1.0f, 2.0f * (float(height) - point.y) / float(height) - 1.0f,
                        2.0f * depth - 1.0f, 1.0f);
    const glm::vec4 w = inverse * ndc;
    // Dividing by w undoes the perspective scaling left by the inverse matrix.
    return glm::vec3(w) / w.w;
}

bool HitGround(const glm::vec3& origin, const glm::vec3& direction, glm::vec3& world) {
    // A ray parallel to the ground has no single crossing, and world is left unchanged.
    if (direction.z == 0.0f)
        return false;
    // Solves origin.z + t * direction.z = 0: a height of 10 and a slope of -0.5 give t = 20.
    const float t = -origin.z / direction.z;
    world = origin + t * direction;
    return true;
}

bool PickGround(const glm::vec2& point, const glm::mat4& projection, const glm::mat4& view, int width, int height,
                glm::vec3& world) {
    const glm::vec3 a = UnprojectPoint(point, -1.0f, projection, view, width, height);
    const glm::vec3 b = UnprojectPoint(point, 1.0f, projection, view, width, height);
    return HitGround(a, glm::normalize(b - a), world);
}

glm::ivec2 FramebufferPixel(const glm::vec2& point, int width, int height) {
    const int x = std::clamp(int(point.x), 0, std::max(width - 1, 0));
    // GL counts rows from the bottom, so y = 0 in a 600-pixel window is row 599. The inner max
    // keeps the upper bound from falling below 0, which std::clamp requires.
    const int y = std::clamp(height - 1 - int(point.y), 0, std::max(height - 1, 0));
    return {x, y};
}

DrawMatrices MakeDrawMatrices(const glm::mat4& view, const glm::mat4& translation, const glm::mat4& rotation,
                              const glm::mat4& scale, int order) {
    const glm::mat4 tr = translation * rotation;
    DrawMatrices m;
    m.model = tr * scale;
    // The inverse transpose keeps normals perpendicular under uneven scaling; orders 0 and 1 leave
    // the scale out of it.
    m.normal = glm::transpose(glm::inverse(view * (order == 0 || order == 1 ? tr : m.model)));
    return m;
}
