// The actor's current action and action speed.
#include "Game/Actor.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/ManaComponent.h"
#include "Game/MoveComponent.h"
#include "Main/Messages.h"

#include <cmath>

Component* Actor::Create() {
    return new Actor();
}

void Actor::Initialize(Entity* owner, ComponentDef* def) {
    QASSERT(def && def->type == CT_ACTOR);
    m_actorDef = static_cast<ActorDef*>(def);
    Component::Initialize(owner, def);
}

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

void Actor::OnDisable() {
    if (m_currentAction && !m_currentAction->IsDead())
        m_currentAction->Abort();
}

bool Actor::SetCurrentAction(IProcess* process) {
    QASSERT(process);
    if (!IsEnabled()) {
        process->Abort();
        return false;
    }
    if (m_currentAction && m_currentAction.Get() != process && !m_currentAction->IsDead())
        m_currentAction->Abort();
    m_currentAction = process;
    return true;
}

void Actor::ClearCurrentAction(const IProcess* process) {
    if (m_currentAction.Get() == process)
        m_currentAction = nullptr;
}

IProcess* Actor::GetCurrentAction() const {
    return m_currentAction && !m_currentAction->IsDead() ? m_currentAction.Get() : nullptr;
}

// Multiplied on apply and divided on removal; a boost that is not a positive number could not
// be divided out again, so it is ignored both ways.
void Actor::HandleMessage(IMessage* msg) {
    if (msg->type != MSG_APPLY_POWERUP)
        return;
    const ApplyPowerupMsg* powerup = static_cast<ApplyPowerupMsg*>(msg);
    if (!powerup->m_info || powerup->m_info->m_type != PU_ACTION)
        return;
    const float boost = powerup->m_info->m_speedBoost;
    if (!(boost > 0.0f) || !std::isfinite(boost)) {
        Log("Actor: ignored an action power-up of entity %u with speed boost %g",
            static_cast<unsigned>(m_owner->GetId()), static_cast<double>(boost));
        return;
    }
    if (powerup->m_apply)
        m_actionSpeedFactor *= boost;
    else
        m_actionSpeedFactor /= boost;
}
