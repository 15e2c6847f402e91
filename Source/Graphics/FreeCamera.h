// The level editor's cameras: an abstract camera with angles and a perspective, and the free
// camera that the editor moves over the level.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class CAbstractCamera {
public:
    // Stores the values; the view-projection is rebuilt by the next Update. fov in degrees.
    void SetPerspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
    virtual void Update() = 0;

    float m_yaw = 0.0f;  // radians
    float m_pitch = 0.0f;
    float m_roll = 0.0f;
    float m_fov = 0.0f;  // degrees
    float m_aspect = 0.0f;
    float m_near = 0.0f;
    float m_far = 0.0f;
    glm::vec3 m_forward{0.0f};
    glm::vec3 m_up{0.0f};
    glm::vec3 m_right{0.0f};
    glm::vec3 m_position{0.0f};
    glm::mat4 m_view{1.0f};
    glm::mat4 m_projection{1.0f};
    glm::mat4 m_viewProjection{1.0f};

protected:
    // Owned by value only, never deleted through the base.
    ~CAbstractCamera() = default;
};

class CFreeCamera final : public CAbstractCamera {
public:
    // Applies the pending move, then rebuilds the axes and the view from the angles.
    void Update() override;
    // a moves against the right vector, b along it turned a quarter turn about z; both scaled
    // by the speed and the (unnormalised) right vector.
    void Move(float a, float b);

    float m_speed = 5.0f;
    glm::vec3 m_pendingMove{0.0f};
};
