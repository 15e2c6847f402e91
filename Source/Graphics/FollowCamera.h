// The game camera: looks down at the level from a fixed diagonal offset, glides after one
// entity (the local hero) and zooms in four steps.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

class IGraphicsWorld;

class FollowCamera {
public:
    FollowCamera();

    // Entities are looked up in world; null means no entity exists.
    void SetWorld(const IGraphicsWorld* world) { m_world = world; }
    // fov in degrees.
    void SetPerspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
    // Glides after the followed entity; does nothing while none is followed.
    void Update(float dt);
    // Heads for point; the view jumps there until the next Update smooths it again.
    void SetTargetPosition(const glm::vec3& point);
    // Snaps onto a live entity; an id that is not live follows nothing.
    void FollowEntity(uint32_t id);
    // out: one step further away (up to 1.4), else one step closer (down to 0.8).
    void Zoom(bool out);

    glm::mat4 m_projection{1.0f};
    glm::mat4 m_view{1.0f};
    glm::mat4 m_viewProjection{1.0f};
    uint32_t m_followedId = 0;  // 0: none
    glm::vec3 m_eye{0.0f};
    glm::vec3 m_lookAt{0.0f};
    glm::vec3 m_desiredEye{0.0f};
    glm::vec3 m_desiredLookAt{0.0f};
    glm::vec3 m_up{0.0f, 0.0f, 1.0f};
    glm::vec3 m_offset{-8.0f, -8.0f, 17.0f};  // desired eye minus desired look-at at zoom 1
    float m_zoom = 1.0f;                       // 0.8, 1.0, 1.2 or 1.4

private:
    bool FindFollowed(glm::vec3& position) const;
    void BuildView(const glm::vec3& eye, const glm::vec3& lookAt);

    const IGraphicsWorld* m_world = nullptr;
};
