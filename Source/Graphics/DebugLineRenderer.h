// Coloured line segments collected during a frame (physics shapes, the editor's grid) and
// drawn in one batch with the world axis, through the camera of the frame.
#pragma once

#include "Physics/DebugLines.h"

#include <glm/vec3.hpp>

#include <vector>

class CFreeCamera;
class FollowCamera;
class GLSLShader;
class RenderableObject;
class ResourceManager;

struct DebugVertex {
    glm::vec3 position;
    glm::vec3 colour;
};
static_assert(sizeof(DebugVertex) == 24, "a debug vertex is position + colour");

class DebugLineRenderer : public IDebugLines {
public:
    DebugLineRenderer();

    // Keeps the pointers and looks up "Axis" (missing: logged and fatal) and "DebugShader".
    void Init(ResourceManager* resources, FollowCamera* followCamera, CFreeCamera* freeCamera,
              const bool* freeCameraMode);
    // One end of a segment; callers append both ends.
    void AddLine(const DebugVertex& vertex);
    // Both ends of a segment in one colour (the physics system's shape drawing).
    void AddLine(const glm::vec3& from, const glm::vec3& to, const glm::vec3& colour) override;
    // A closed 16-segment circle in the plane z = centre.z (32 vertices).
    void AddCircle(const glm::vec3& centre, const glm::vec3& colour, float radius);
    // The rectangle's four edges around centre at z = centre.z (8 vertices).
    void AddRect(float width, float height, const glm::vec3& centre, const glm::vec3& colour);
    // Draws the queued segments and then the axis at the origin; nothing without segments.
    void Draw();
    // Draws and empties the queued segments; false when there were none.
    bool Flush();

    [[nodiscard]] const std::vector<DebugVertex>& GetVertices() const { return m_vertices; }

private:
    ResourceManager* m_resources = nullptr;
    std::vector<DebugVertex> m_vertices;
    GLSLShader* m_shader = nullptr;
    RenderableObject* m_axis = nullptr;
    FollowCamera* m_followCamera = nullptr;
    CFreeCamera* m_freeCamera = nullptr;
    const bool* m_freeCameraMode = nullptr;
};
