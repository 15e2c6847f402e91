// The free camera's axes and moves.
#include "Graphics/FreeCamera.h"

// yawPitchRoll lives among glm's extensions.
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

// Turns angles, position and lens values into view and projection matrices; a new projection
// reaches the combined matrix only through a later Update, which Move also runs.
void CAbstractCamera::SetPerspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    m_fov = fovDegrees;
    m_aspect = aspect;
    m_near = nearPlane;
    m_far = farPlane;
    m_projection = glm::perspective(fovDegrees * 3.14159265358979323846f / 180.0f, aspect, nearPlane, farPlane);
}

void CFreeCamera::Update() {
    const glm::mat4 rotation = glm::yawPitchRoll(m_yaw, m_pitch, m_roll);
    m_position += m_pendingMove;
    m_pendingMove = glm::vec3(0.0f);
    // With all angles 0 this looks along +y and down, and the right vector becomes (20, 0, 0), so
    // Move(1, 0) at speed 5 shifts x by -100.
    m_forward = glm::vec3(rotation * glm::vec4(0.0f, 20.0f, -25.0f, 0.0f));
    m_up = glm::vec3(rotation * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
    m_right = glm::cross(m_forward, m_up);
    m_view = glm::lookAt(m_position, m_position + m_forward, m_up);
    m_viewProjection = m_projection * m_view;
}

void CFreeCamera::Move(float a, float b) {
    m_pendingMove -= m_right * m_speed * a;
    m_pendingMove += glm::vec3(-m_right.y, m_right.x, m_right.z) * m_speed * b;
    Update();
}
