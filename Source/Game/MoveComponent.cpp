// The move component and its waypoint and velocity processes. Lockstep code: the velocity of
// every step comes from here, so unit vectors are written as d / |d| and every client takes
// the same way points in the same order.
#include "Game/MoveComponent.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Game/AnimationComponent.h"
#include "Game/Body.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"
#include "Game/Level.h"
#include "Game/PathFinder.h"
#include "Main/Messages.h"

#include <cmath>

namespace {

// A way point counts as reached within this squared distance (0.1 world units).
constexpr float kArrivalDistanceSq = 0.01f;
// A target closer than this is already reached.
constexpr float kNothingToDo = 0.01f;

float Dot(const glm::vec2& a, const glm::vec2& b) {
    return a.x * b.x + a.y * b.y;
}

float Length(const glm::vec2& d) {
    return std::sqrt(d.x * d.x + d.y * d.y);
}

bool IsFinite(float x, float y) {
    return std::isfinite(x) && std::isfinite(y);
}

// Move orders, directions and facings arrive from the network and replays: a non-finite value
// would become a NaN position.
bool IsFiniteOrder(const EntityVectorMsg& msg) {
    if (IsFinite(msg.m_x, msg.m_y))
        return true;
    Log("MoveComponent: refused %s for entity %u: (%g, %g) is not finite", msg.GetName().c_str(),
        static_cast<unsigned>(msg.GetEntityId()), static_cast<double>(msg.m_x), static_cast<double>(msg.m_y));
    return false;
}

Body* BodyOf(const Entity* owner) {
    return static_cast<Body*>(owner->GetComponent(CT_BODY));
}

} // namespace

// ---------------------------------------------------------------- component

Component* MoveComponent::Create() {
    return new MoveComponent();
}

void MoveComponent::Initialize(Entity* owner, ComponentDef* def) {
    QASSERT(def && def->type == CT_MOVE);
    m_moveDef = static_cast<MoveDef*>(def);
    m_speed = m_moveDef->m_speed;
    Component::Initialize(owner, def);
}

void MoveComponent::PostInit() {
    m_animation = static_cast<AnimationComponent*>(m_owner->GetComponent(CT_ANIMATION));
}

void MoveComponent::PlayMoveClip() {
    if (!m_animation || m_directionDisabled > 0 || m_animation->GetCurrentType() == ANIM_MOVE)
        return;
    const AnimationDef* def = static_cast<const AnimationDef*>(m_animation->GetDef());
    const std::string& clip = def->startingAnimation[ANIM_MOVE];
    if (!clip.empty())
        m_animation->PlayClip(clip);
}

void MoveComponent::LeaveMoveClip() {
    if (m_animation && m_animation->GetCurrentType() == ANIM_MOVE)
        m_animation->PlayFollowUpClip();
}

void MoveComponent::OnDestroy(bool silent) {
    (void)silent;
    if (m_currentProcess && !m_currentProcess->IsDead())
        m_currentProcess->Abort();
    m_currentProcess = nullptr;
}

void MoveComponent::OnDisable() {
    if (Body* body = BodyOf(m_owner))
        body->m_velocity = glm::vec2(0.0f, 0.0f);
    // The process's own end callback forgets it.
    if (m_currentProcess && !m_currentProcess->IsPaused())
        m_currentProcess->Abort();
}

void MoveComponent::HandleMessage(IMessage* msg) {
    switch (msg->type) {
    case MSG_MOVE_ORDER: {
        const MoveOrderMsg* order = static_cast<MoveOrderMsg*>(msg);
        if (IsEnabled())
            MoveTo(glm::vec2(order->m_x, order->m_y), order->m_usePath != 0);
        break;
    }
    case MSG_MOVE_IN_DIRECTION: {
        const MoveInDirectionMsg* move = static_cast<MoveInDirectionMsg*>(msg);
        if (IsEnabled() && IsFiniteOrder(*move))
            MoveInDirection(glm::vec2(move->m_x, move->m_y));
        break;
    }
    case MSG_STOP_MOVING:
        if (m_currentProcess && !m_currentProcess->IsDead())
            m_currentProcess->Abort();
        break;
    case MSG_SET_DIRECTION: {
        const SetDirectionMsg* face = static_cast<SetDirectionMsg*>(msg);
        if (IsEnabled() && IsFiniteOrder(*face))
            m_owner->FaceDirection(glm::vec2(face->m_x, face->m_y));
        break;
    }
    case MSG_APPLY_POWERUP:
        ApplyPowerup(*msg);
        break;
    default:
        break;
    }
}

// Applied and removed symmetrically. A boost of 0 (the design default) would divide by zero on
// removal and make every later velocity NaN, so such a boost is ignored both ways.
void MoveComponent::ApplyPowerup(const IMessage& msg) {
    const ApplyPowerupMsg& powerup = static_cast<const ApplyPowerupMsg&>(msg);
    if (!powerup.m_info || powerup.m_info->m_type != PU_MOVE)
        return;
    const float boost = powerup.m_info->m_maxSpeedBoost;
    if (boost == 0.0f || !std::isfinite(boost)) {
        Log("MoveComponent: ignored a move power-up of entity %u with speed boost %g",
            static_cast<unsigned>(m_owner->GetId()), static_cast<double>(boost));
        return;
    }
    if (powerup.m_apply)
        m_speedFactor *= boost;
    else
        m_speedFactor /= boost;
}

void MoveComponent::ScaleSpeedFactor(float factor, bool apply) {
    QASSERT(factor > 0.0f && std::isfinite(factor));
    if (apply)
        m_speedFactor *= factor;
    else
        m_speedFactor /= factor;
}

void MoveComponent::SendMoveComplete(bool success) {
    MoveCompleteMsg msg;
    msg.m_entityId = m_owner->GetId();
    msg.m_success = success ? 1 : 0;
    GameLogic::Send(msg);
}

bool MoveComponent::MoveTo(const glm::vec2& target, bool usePath) {
    if (m_currentProcess)
        m_currentProcess->Abort();
    const glm::vec2& position = m_owner->GetPosition();
    const float d = Length(target - position);
    // Off the level covers negative and non-finite targets.
    if (d < kNothingToDo || !g_level || !g_level->IsOnLevel(target)) {
        if (!IsFinite(target.x, target.y))
            Log("MoveComponent: move order for entity %u to a non-finite target",
                static_cast<unsigned>(m_owner->GetId()));
        SendMoveComplete(true);
        return false;
    }
    WaypointProcess* process = new WaypointProcess(this, usePath);
    m_currentProcess = process;
    if (usePath) {
        FindPath(position, target, process->m_waypoints);
        if (process->m_waypoints.empty()) {
            process->FlagForDeletion();
            process->OnDestroy(false);
            m_currentProcess = nullptr;
            SendMoveComplete(false);
            return false;
        }
    } else {
        process->m_waypoints.push_back(target);
    }
    process->TakeNextWaypoint();
    EntityMovingMsg moving;
    moving.m_entityId = m_owner->GetId();
    moving.m_start = 1;
    GameLogic::Send(moving);
    QASSERT(g_gameLogic);
    g_gameLogic->AttachProcess(process);
    return true;
}

void MoveComponent::MoveInDirection(const glm::vec2& direction) {
    if (direction.x == 0.0f && direction.y == 0.0f)
        return;
    const glm::vec2 unit = direction / Length(direction);
    // An aborted velocity move still waits for its end callback: a new one takes over.
    if (m_currentProcess && m_currentProcess->GetKind() == MoveProcess::MOVE_VELOCITY &&
        !m_currentProcess->IsDead()) {
        static_cast<VelocityProcess*>(m_currentProcess)->SetDirection(unit);
        return;
    }
    if (m_currentProcess)
        m_currentProcess->Abort();
    VelocityProcess* process = new VelocityProcess(this, unit);
    m_currentProcess = process;
    QASSERT(g_gameLogic);
    g_gameLogic->AttachProcess(process);
}

void MoveComponent::DisableDirection() {
    ++m_directionDisabled;
    QASSERT(m_directionDisabled > 0);
}

void MoveComponent::EnableDirection() {
    --m_directionDisabled;
    QASSERT(m_directionDisabled >= 0);
}

// ---------------------------------------------------------------- processes

MoveProcess::MoveProcess(Kind kind, MoveComponent* component)
    : m_kind(kind), m_component(component), m_owner(component->GetOwner()) {}

void MoveProcess::FindBody() {
    m_body = BodyOf(m_owner);
    QASSERT(m_body);
}

void MoveProcess::Face(const glm::vec2& velocity) {
    if (m_component->m_directionDisabled > 0)
        return;
    if (std::fabs(velocity.x) > 0.0f || std::fabs(velocity.y) > 0.0f)
        m_owner->SetRotation(std::atan2(velocity.y, velocity.x) * 57.295776f);
}

// The current position starts at the owner's, so that the first way point is aimed at from
// where the entity stands.
WaypointProcess::WaypointProcess(MoveComponent* component, bool usePath)
    : MoveProcess(MOVE_WAYPOINT, component), m_position(m_owner->GetPosition()), m_usePath(usePath) {}

void WaypointProcess::OnInit() {
    m_state = RUNNING;
    FindBody();
}

void WaypointProcess::TakeNextWaypoint() {
    QASSERT(!m_waypoints.empty());
    m_waypoint = m_waypoints.front();
    m_waypoints.pop_front();
    if (m_waypoint.x == m_position.x && m_waypoint.y == m_position.y) {
        m_velocity = glm::vec2(0.0f, 0.0f);
        return;
    }
    const glm::vec2 d = m_waypoint - m_position;
    m_velocity = d / Length(d) * m_component->m_speed * m_component->m_speedFactor;
}

// A way point is reached within 0.1, or once the entity has passed it: a step of 2.5 v dt can
// jump across the 0.1 circle at speed, and the velocity is only aimed when a way point is taken.
void WaypointProcess::OnUpdate(float dt) {
    (void)dt;
    m_position = m_owner->GetPosition();
    const glm::vec2 ahead = m_waypoint - m_position;
    if (Dot(ahead, ahead) < kArrivalDistanceSq || Dot(ahead, m_velocity) <= 0.0f) {
        if (m_waypoints.empty()) {
            Succeed();
            return;
        }
        TakeNextWaypoint();
    }
    m_body->m_velocity = m_velocity;
    Face(m_velocity);
    m_component->PlayMoveClip();
}

void WaypointProcess::StopBody() {
    if (m_body)
        m_body->m_velocity = glm::vec2(0.0f, 0.0f);
}

void WaypointProcess::Finish(bool success) {
    m_component->m_currentProcess = nullptr;
    m_component->SendMoveComplete(success);
    m_component->LeaveMoveClip();
}

void WaypointProcess::OnSuccess() {
    StopBody();
    if (IsCurrent())
        Finish(true);
}

void WaypointProcess::OnFail() {
    StopBody();
    if (IsCurrent())
        Finish(false);
}

void WaypointProcess::OnAbort() {
    StopBody();
    if (!m_component->IsDestroyed() && IsCurrent())
        Finish(false);
}

VelocityProcess::VelocityProcess(MoveComponent* component, const glm::vec2& direction)
    : MoveProcess(MOVE_VELOCITY, component), m_direction(direction) {}

void VelocityProcess::OnInit() {
    m_state = RUNNING;
    FindBody();
}

// Speed and factor are read every step, so power-ups act at once.
void VelocityProcess::OnUpdate(float dt) {
    (void)dt;
    m_body->m_velocity = m_direction * m_component->m_speed * m_component->m_speedFactor;
    Face(m_body->m_velocity);
    m_component->PlayMoveClip();
}

void VelocityProcess::Stop() {
    if (!IsCurrent())
        return;
    m_component->m_currentProcess = nullptr;
    if (Body* body = BodyOf(m_owner))
        body->m_velocity = glm::vec2(0.0f, 0.0f);
    m_component->LeaveMoveClip();
}

void VelocityProcess::OnSuccess() {
    Stop();
}

void VelocityProcess::OnFail() {
    Stop();
}

void VelocityProcess::OnAbort() {
    if (!m_component->IsDestroyed())
        Stop();
}
