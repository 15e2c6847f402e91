// The actor's current action and action speed.
#include "Game/Actor.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Game/ActionProcess.h"
#include "Game/AttachComponent.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/Interactive.h"
#include "Game/Level.h"
#include "Game/ManaComponent.h"
#include "Game/MoveComponent.h"
#include "Main/Messages.h"

#include <cmath>

Component* Actor::Create() {
    return new Actor();
}

void Actor::Initialize(Entity* owner, ComponentDef* def) {
    // Guards the unchecked cast on the next line.
    QASSERT(def && def->type == CT_ACTOR);
    m_actorDef = static_cast<ActorDef*>(def);
    Component::Initialize(owner, def);
}

// Looks up the sibling components once, so they must already be on the owner. An actor may lack
// them; HoldActor, for one, tests the move component for null.
void Actor::PostInit() {
    m_move = static_cast<MoveComponent*>(m_owner->GetComponent(CT_MOVE));
    m_mana = static_cast<ManaComponent*>(m_owner->GetComponent(CT_MANA));
}

void Actor::OnDestroy(bool silent) {
    (void)silent;
    if (m_currentAction && !m_currentAction->IsDead())
        m_currentAction->Abort();
    m_currentAction = nullptr;
}

// Unlike OnDestroy this keeps the reference; an action process clears it itself through
// ClearCurrentAction, and GetCurrentAction hides a dead one in any case.
void Actor::OnDisable() {
    if (m_currentAction && !m_currentAction->IsDead())
        m_currentAction->Abort();
}

// Takes a process as the one current action. A disabled actor aborts the newcomer and returns
// false, so the caller must not go on with it.
bool Actor::SetCurrentAction(IProcess* process) {
    QASSERT(process);
    if (!IsEnabled()) {
        process->Abort();
        return false;
    }
    // Setting the same process again does not abort it. The old one is ended before the new one is
    // stored, so its cleanup can clear only itself.
    if (m_currentAction && m_currentAction.Get() != process && !m_currentAction->IsDead())
        m_currentAction->Abort();
    m_currentAction = process;
    return true;
}

void Actor::ClearCurrentAction(const IProcess* process) {
    // A replaced action that ends late does not match and leaves its successor in place.
    if (m_currentAction.Get() == process)
        m_currentAction = nullptr;
}

IProcess* Actor::GetCurrentAction() const {
    return m_currentAction && !m_currentAction->IsDead() ? m_currentAction.Get() : nullptr;
}

void Actor::HandleMessage(IMessage* msg) {
    switch (msg->type) {
    case MSG_APPLY_POWERUP:
        ApplyPowerup(*static_cast<ApplyPowerupMsg*>(msg));
        break;
    case MSG_PERFORM_ACTION:
        PerformAction();
        break;
    case MSG_CANCEL_ACTION:
        CancelAction();
        break;
    default:
        break;
    }
}

// Multiplied on apply and divided on removal; a boost that is not a positive number could not
// be divided out again, so it is ignored both ways.
void Actor::ApplyPowerup(const ApplyPowerupMsg& powerup) {
    if (!powerup.m_info || powerup.m_info->m_type != PU_ACTION)
        return;
    const float boost = powerup.m_info->m_speedBoost;
    // Written as a negated comparison so that NaN is refused too; infinity needs the second test.
    if (!(boost > 0.0f) || !std::isfinite(boost)) {
        Log("Actor: ignored an action power-up of entity %u with speed boost %g",
            static_cast<unsigned>(m_owner->GetId()), static_cast<double>(boost));
        return;
    }
    // From factor 1 a boost of 0.5 gives 0.5, which halves the delay of actions started from then
    // on; removal divides back to 1. Several power-ups may therefore end in any order.
    if (powerup.m_apply)
        m_actionSpeedFactor *= boost;
    else
        m_actionSpeedFactor /= boost;
}

// ---------------------------------------------------------------- interactions

float AngleOffFacing(float facingDegrees, const glm::vec2& offset) {
    // Radians to degrees, the unit of the facing.
    const float towards = std::atan2(offset.y, offset.x) * 57.295776f;
    float difference = std::fmod(std::fabs(facingDegrees - towards), 360.0f);
    // Takes the shorter way round, so the result lies between 0 and 180: facing 350 with the
    // object at 10 differs by 340, which becomes 20.
    if (difference > 180.0f)
        difference = 360.0f - difference;
    return difference;
}

// Picks the nearest interactive in the list of the actor's tile that has the actor within its
// range and lies inside its arc, or null.
Interactive* Actor::ChooseInteractive() const {
    const glm::vec2 position = m_owner->GetPosition();
    const float facing = m_owner->GetRotation();
    Interactive* best = nullptr;
    float bestSquared = 0.0f;
    for (Interactive* interactive : Level::GetInteractivesAt(position)) {
        const InteractiveDef* def = interactive->GetInteractiveDef();
        const glm::vec2 offset = interactive->GetOwner()->GetPosition() - position;
        const float squared = offset.x * offset.x + offset.y * offset.y;
        // Squares are compared to save the root: range 2 accepts an offset of (1, 1), as 4 > 2. An
        // object exactly at the actor's position has no direction to face and is passed over.
        if (!(def->m_range * def->m_range > squared) || !(squared > 0.0f))
            continue;
        // The arc is the full width, half to each side: 90 accepts less than 45 degrees off the
        // facing.
        if (!(AngleOffFacing(facing, offset) < def->m_arc / 2.0f))
            continue;
        // Strictly nearer: on a tie the first in the tile's list stays.
        if (!best || squared < bestSquared) {
            best = interactive;
            bestSquared = squared;
        }
    }
    return best;
}

void Actor::PerformAction() {
    if (!IsEnabled())
        return;
    // An order from the network may name an actor off the grid, where there is no tile to
    // search and nothing to show.
    if (!g_level || !g_level->IsOnLevel(m_owner->GetPosition())) {
        Log("Actor: ignored an action of entity %u off the level", static_cast<unsigned>(m_owner->GetId()));
        return;
    }
    if (Interactive* interactive = ChooseInteractive()) {
        interactive->BeginInteraction(this);
        return;
    }
    if (!m_actorDef->m_noActionObject)
        return;
    // Shows that there was nothing to act on. An indicator without an attach component stays where
    // it was made instead of following the actor.
    Entity* indicator = Entity::Create(m_actorDef->m_noActionObject, m_owner->GetOwner(), m_owner->GetPosition());
    if (AttachComponent* attach = static_cast<AttachComponent*>(indicator->GetComponent(CT_ATTACH)))
        attach->AttachTo(m_owner);
}

// Only the actions of this actor are ended; the attacks it may be making go on.
void Actor::CancelAction() {
    if (!g_level || !g_level->IsOnLevel(m_owner->GetPosition()))
        return;
    // Searches the tile the actor stands on now. The actor test spares an action another actor has
    // running on the same tile.
    for (Interactive* interactive : Level::GetInteractivesAt(m_owner->GetPosition())) {
        ActionProcess* process = interactive->GetCurrentProcess();
        if (process && process->GetActor() == this && !process->IsDead())
            process->Abort();
    }
}
