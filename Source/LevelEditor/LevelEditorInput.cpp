// The level editor's mouse and keys: picking, double clicks, dragging with snapping and
// group moves, the camera drag and the wheel's zoom.
#include "LevelEditor/LevelEditorInput.h"

#include "Game/Entity.h"
#include "LevelEditor/LevelEditor.h"
#include "Main/Core.h"
#include "Main/Messages.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A second click on the selection within this time starts moving it.
constexpr float kDoubleClickSeconds = 0.5f;
// The editor picks this many pixels below the cursor's point.
constexpr float kPickOffsetY = 10.0f;
// Window pixels of a camera drag to the free camera's move units.
constexpr float kDragScale = 0.01f;
// Zoom change per wheel step.
constexpr float kWheelZoom = 0.01f;
constexpr int kLeftButton = 1;
constexpr int kRightButton = 3;

} // namespace

glm::vec2 LevelEditorInput::SnapToTile(const glm::vec2& point, int tileSize) {
    // floor, not truncation: a point just left of or below the origin lies in the tile there.
    const float s = static_cast<float>(tileSize);
    return glm::vec2(s * (std::floor(point.x / s) + 0.5f), s * (std::floor(point.y / s) + 0.5f));
}

void LevelEditorInput::Update(float dt) {
    if (m_editor.GetSelected() && m_clickTimer < kDoubleClickSeconds)
        m_clickTimer += dt;
}

void LevelEditorInput::OnKeyDown(int scancode, const uint8_t* keys) {
    (void)keys;
    if (scancode == LEVEL_EDITOR_GROUP_SCANCODE)
        m_group = true;
}

void LevelEditorInput::OnKeyUp(int scancode, const uint8_t* keys) {
    (void)keys;
    if (scancode == LEVEL_EDITOR_GROUP_SCANCODE)
        m_group = false;
}

void LevelEditorInput::ReleaseHeldInput() {
    m_group = false;
    m_cameraDrag = false;
}

void LevelEditorInput::OnMouseDown(int button, const glm::vec2& position) {
    if (button == kRightButton) {
        m_cameraDrag = true;
        m_lastMouse = position;
        return;
    }
    if (button != kLeftButton)
        return;
    // The click that ends a move or a placement leaves the entity where it is.
    if (m_editor.m_placing || m_editor.m_moving) {
        m_editor.m_placing = false;
        m_editor.m_moving = false;
        m_clickTimer = kDoubleClickSeconds;
        m_editor.MarkModified();
        return;
    }
    glm::vec3 world(0.0f);
    Entity* picked = m_editor.Services().picker->PickObject(glm::vec2(position.x, position.y + kPickOffsetY), world);
    if (!picked)
        return;
    if (picked == m_editor.GetSelected()) {
        if (m_clickTimer < kDoubleClickSeconds)
            m_editor.m_moving = true;
    } else {
        m_editor.SelectEntity(picked, glm::vec3(picked->GetPosition(), 0.0f));
    }
    m_clickTimer = 0.0f;
}

void LevelEditorInput::OnMouseUp(int button, const glm::vec2& position) {
    (void)position;
    if (button == kRightButton)
        m_cameraDrag = false;
}

void LevelEditorInput::OnMouseMove(const glm::vec2& position) {
    if (m_cameraDrag) {
        glm::vec2 delta = (position - m_lastMouse) * kDragScale;
        ChangeCameraViewPositionMessage move;
        move.m_delta = &delta;
        if (g_core)
            g_core->SendMessage(&move);
    }
    if ((m_editor.m_placing || m_editor.m_moving) && m_editor.GetSelected())
        DragSelection(position);
    m_lastMouse = position;
}

glm::vec2 LevelEditorInput::PlaceOnMap(const glm::vec2& point) const {
    const LevelEditorSettings& settings = m_editor.Settings();
    // Inside the map: the level file keeps no place left of or below it, and nothing beyond
    // its tiles can be reached in the game.
    const float tile = static_cast<float>(std::max(settings.tileSize, 1));
    const float right = static_cast<float>(std::max(settings.mapWidth, 1)) * tile;
    const float top = static_cast<float>(std::max(settings.mapHeight, 1)) * tile;
    glm::vec2 p(std::clamp(point.x, 0.0f, std::nextafter(right, 0.0f)), std::clamp(point.y, 0.0f, std::nextafter(top, 0.0f)));
    if (settings.snapToTile)
        p = SnapToTile(p, std::max(settings.tileSize, 1));
    return p;
}

void LevelEditorInput::DragSelection(const glm::vec2& position) {
    // The ground under the cursor, not what is drawn there: over a wall's top or the empty
    // sky a depth pick would carry the entity up the wall or off to the far plane.
    glm::vec3 world(0.0f);
    if (!m_editor.Services().picker->PickGround(position, world))
        return;
    Entity* selected = m_editor.GetSelected();
    const glm::vec2 before = selected->GetPosition();
    selected->SetPosition(PlaceOnMap(glm::vec2(world.x, world.y)));
    if (!m_group)
        return;
    const glm::vec2 delta = selected->GetPosition() - before;
    // Gathered first, so the walk is over the entities as they were.
    std::vector<Entity*> others;
    for (const auto& entry : g_entities) {
        if (entry.second != selected && entry.second->GetDef() == selected->GetDef() && !entry.second->IsDestroyed())
            others.push_back(entry.second);
    }
    for (Entity* other : others)
        other->SetPosition(PlaceOnMap(other->GetPosition() + delta));
}

void LevelEditorInput::OnMouseWheel(int x, int y) {
    (void)x;
    const float zoom = m_editor.Settings().zoom - static_cast<float>(y) * kWheelZoom;
    LevelEditor::OnSetFloat(&zoom, &m_editor.Settings().zoom);
}
