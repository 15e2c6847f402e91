// The passes other renderers add to the frame after the lit main pass. Each owner adds its own
// pass at its stage; the graphics system walks the stages in drawing order and, within one,
// the passes in the order they were added, each with the GL state of its stage. Adding a pass
// touches no other.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <vector>

class IRenderComponent;

// A line of HUD text queued for this frame, in window pixels.
struct HudText {
    std::string text;
    glm::vec2 position{0.0f};
    float scale = 1.0f;
    bool centred = false;
    glm::vec3 colour{1.0f};
};

// The stages after the main pass, in drawing order.
enum FrameStage {
    FRAME_PARTICLES = 0,  // depth writes off and additive blending
    FRAME_TEXT = 1,       // once every HUD text of the frame is queued
    FRAME_PICTURES = 2,   // the 2D pictures; depth testing off
    FRAME_OVERLAY = 3,    // last, over everything (the level editor's panels)
    NUM_FRAME_STAGES = 4,
};

// What a pass is given of the frame. The matrices are the graphics system's own, so their
// addresses stay valid while it lives.
struct FrameView {
    const glm::mat4& viewProjection;  // of the camera in use
    const glm::mat4& orthographic;    // window pixels, origin top-left, y down
    const std::vector<HudText>& texts;  // every text queued during the frame, by any subsystem
    float dt;                           // seconds since the last frame
};

class IFramePass {
public:
    virtual ~IFramePass() = default;
    virtual void Draw(const FrameView& frame) = 0;
    // A game or level was left: whatever belongs to that world goes.
    virtual void OnWorldLeft() {}
};

// The level editor's look at the main pass while it runs: every component is drawn, on a lit
// tile or not, with the tint this gives it.
class IComponentHighlight {
public:
    virtual ~IComponentHighlight() = default;
    // (0, 0, 0) for none.
    virtual glm::vec3 GetHighlightTint(const IRenderComponent& component) = 0;
};
