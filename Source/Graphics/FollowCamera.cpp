// Following, smoothing and zoom of the game camera.
#include "Graphics/FollowCamera.h"

#include "Graphics/RenderSeams.h"

#include <glm/gtc/matrix_transform.hpp>

// Keeps the matrices of a camera that trails one entity at an offset scaled by the zoom.
// FollowEntity snaps to the target, and Update then looks the entity up each time, sets the
// desired pose and moves the smoothed pose towards it. When the lookup fails, the followed id
// returns to 0 and the last view stays.
FollowCamera::FollowCamera() {
    BuildView(glm::vec3(0.0f), glm::vec3(8.0f, 8.0f, 0.0f));
}

void FollowCamera::BuildView(const glm::vec3& eye, const glm::vec3& lookAt) {
    m_view = glm::lookAt(eye, lookAt, m_up);
    m_viewProjection = m_projection * m_view;
}

void FollowCamera::SetPerspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    m_projection = glm::perspective(fovDegrees * 3.14159265358979323846f / 180.0f, aspect, nearPlane, farPlane);
    // Recombined here as in BuildView, so the product stays current whichever of the two matrices
    // changes.
    m_viewProjection = m_projection * m_view;
}

bool FollowCamera::FindFollowed(glm::vec3& position) const {
    glm::vec2 ground(0.0f);
    if (!m_world || !m_world->GetEntityPosition(m_followedId, ground))
        return false;
    position = glm::vec3(ground.x, ground.y, 0.0f);
    return true;
}

void FollowCamera::SetTargetPosition(const glm::vec3& point) {
    m_desiredEye = point + m_offset * m_zoom;
    m_desiredLookAt = point;
    BuildView(m_desiredEye, m_desiredLookAt);
}

void FollowCamera::FollowEntity(uint32_t id) {
    m_followedId = id;
    glm::vec3 position(0.0f);
    if (id == 0 || !FindFollowed(position)) {
        m_followedId = 0;
        return;
    }
    SetTargetPosition(position);
    // The smoothed pose is copied too, so the next Update starts without a gap to glide across.
    m_eye = m_desiredEye;
    m_lookAt = m_desiredLookAt;
}

void FollowCamera::Update(float dt) {
    if (m_followedId == 0)
        return;
    glm::vec3 position(0.0f);
    if (!FindFollowed(position)) {
        m_followedId = 0;
        return;
    }
    SetTargetPosition(position);
    const glm::vec3 d = m_desiredEye - m_eye;
    // Comparing the squared length with 1 lets the camera rest while it is within one unit of its
    // goal.
    if (d.x * d.x + d.y * d.y + d.z * d.z > 1.0f) {
        // Covers 2 * dt of the remaining gap: with 10 units left and dt = 0.02 it moves 0.4.
        m_eye = m_eye + d * dt * 2.0f;
        m_lookAt = m_lookAt + (m_desiredLookAt - m_lookAt) * dt * 2.0f;
    }
    // Replaces the unsmoothed view that SetTargetPosition has just built.
    BuildView(m_eye, m_lookAt);
}

void FollowCamera::Zoom(bool out) {
    // The limits are compared in single precision: 1.0f - 0.2f is 0.800000012f, which only
    // the float literal recognises as the last step.
    if (out) {
        if (m_zoom >= 1.4f)
            return;
        m_zoom += 0.2f;
    } else {
        if (m_zoom <= 0.8f)
            return;
        m_zoom -= 0.2f;
    }
    glm::vec3 position(0.0f);
    if (m_followedId != 0 && FindFollowed(position))
        SetTargetPosition(position);
}
