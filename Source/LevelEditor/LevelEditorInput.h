// The level editor's input handler: the left button picks, double-clicks into moving and ends
// a move or a placement, the mouse drags the moved entity over the map's ground (snapped to
// tile centres when the editor snaps, with every entity of its definition while left shift is
// held), the right
// button drags the free camera and the wheel zooms. Events reach it only after the tweak bars
// have declined them.
#pragma once

#include "Input/IGameInput.h"

#include <glm/vec2.hpp>

class LevelEditor;

// The SDL scancode of left shift, which makes moves and deletes take the whole definition.
constexpr int LEVEL_EDITOR_GROUP_SCANCODE = 225;

class LevelEditorInput : public IGameInput {
public:
    // The editor owns the handler and outlives it.
    explicit LevelEditorInput(LevelEditor& editor) : m_editor(editor) {}

    void Reset() override {}
    // Advances the click timer (seconds) up to 0.5 while an entity is selected.
    void Update(float dt) override;
    void StopActions(IMessage* msg) override { (void)msg; }
    void OnKeyDown(int scancode, const uint8_t* keys) override;
    void OnKeyUp(int scancode, const uint8_t* keys) override;
    void OnMouseMove(const glm::vec2& position) override;
    void OnMouseDown(int button, const glm::vec2& position) override;
    void OnMouseUp(int button, const glm::vec2& position) override;
    void OnMouseWheel(int x, int y) override;
    // A menu opened or the window lost the focus: the shift and the right button held now are
    // let go elsewhere, so they count as released.
    void ReleaseHeldInput() override;

    // Left shift is held.
    [[nodiscard]] bool IsGroup() const { return m_group; }
    [[nodiscard]] bool IsDraggingCamera() const { return m_cameraDrag; }
    [[nodiscard]] float GetClickTimer() const { return m_clickTimer; }

    // The centre of the tile of size tileSize under a world point (tileSize > 0).
    [[nodiscard]] static glm::vec2 SnapToTile(const glm::vec2& point, int tileSize);

private:
    // The moved entity follows the ground point under the mouse, its definition's entities
    // by the same offset while shift is held.
    void DragSelection(const glm::vec2& position);
    // A point kept inside the map, snapped to its tile's centre when the editor snaps.
    [[nodiscard]] glm::vec2 PlaceOnMap(const glm::vec2& point) const;

    LevelEditor& m_editor;
    bool m_cameraDrag = false;
    bool m_group = false;
    glm::vec2 m_lastMouse{0.0f, 0.0f};  // window pixels
    float m_clickTimer = 0.0f;          // seconds since the last click on an entity, up to 0.5
};
