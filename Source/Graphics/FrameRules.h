// The rules of the frame that need no GL: render list order, visibility on lit tiles, the
// HUD countdown and score slots, the frame-rate average and the picking maths.
#pragma once

#include "Graphics/RenderSeams.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

// Inserts before the first component whose definition's order is greater, so equal orders
// keep their registration order.
void InsertByOrder(std::vector<IRenderComponent*>& list, IRenderComponent* component);
// Erases every occurrence.
template <typename T>
void EraseAll(std::vector<T*>& list, const T* item) {
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == item)
            list.erase(list.begin() + long(i));
}

// The level grid a visibility test reads.
struct LitGrid {
    int tileSize = 0;  // world units per tile; 0 means no level
    int mapSizeX = 0;
    int mapSizeY = 0;
};
// True when position (world units) lies on the grid on a tile with a light count above 0.
bool IsOnLitTile(const glm::vec2& position, const LitGrid& grid, const IGraphicsWorld& world);

// The game clock's text: 180 s minus the whole seconds played, never below 0, as "mm:ss";
// red from 30 s left on.
struct Countdown {
    std::string text;
    bool red = false;
};
Countdown MakeCountdown(float gameTime);

// Up to four score slots, the local player's first, then the others in id order wrapping
// around; players holds the network players by index.
struct ScoreSlot {
    int playerIndex = 0;
    glm::vec2 position{0.0f};
};
std::vector<ScoreSlot> MakeScoreSlots(int playerCount, int localIndex, int width, int height);

// Frames per second averaged over at least 100 frames and half a second; 1000 before that.
class FrameRateCounter {
public:
    void AddFrame(float dt);
    [[nodiscard]] float GetFramesPerSecond() const { return m_framesPerSecond; }

private:
    int m_frames = 0;
    float m_seconds = 0.0f;
    float m_framesPerSecond = 1000.0f;
};

// The world point under a window pixel (origin top-left, y down) at a window depth (0..1,
// or -1 and 1 for the ends of the clip volume).
glm::vec3 UnprojectPoint(const glm::vec2& point, float depth, const glm::mat4& projection, const glm::mat4& view,
                         int width, int height);
// The point of the ground plane z = 0 on the ray from origin along direction; false when the
// ray runs parallel to the ground.
bool HitGround(const glm::vec3& origin, const glm::vec3& direction, glm::vec3& world);
// The ground point under a pixel through the camera shown: the ray starts at the near-plane
// point of the pixel and aims at its far-plane point, both through the same view.
bool PickGround(const glm::vec2& point, const glm::mat4& projection, const glm::mat4& view, int width, int height,
                glm::vec3& world);
// The framebuffer row and column of a window pixel, clamped inside a width x height buffer.
glm::ivec2 FramebufferPixel(const glm::vec2& point, int width, int height);

// The matrices of one drawn component: model = T * R * S; the normal matrix is the
// inverse-transpose of view * T * R for the see-through orders 0 and 1, else of view * model.
struct DrawMatrices {
    glm::mat4 model{1.0f};
    glm::mat4 normal{1.0f};
};
DrawMatrices MakeDrawMatrices(const glm::mat4& view, const glm::mat4& translation, const glm::mat4& rotation,
                              const glm::mat4& scale, int order);
