// Mana spending and regeneration, mana power-ups and the out-of-mana indicator.
#include "Game/ManaComponent.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Game/AttachComponent.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"
#include "Main/Messages.h"

#include <algorithm>
#include <cmath>

// Keeps a mana pool that spending lowers and a separate process refills. Spend messages are
// checked and clamped before UseMana, which restarts the process's delay and then takes the amount
// off. The process counts that delay down and then adds straight into the component's pool, capped
// at the definition's mana.
Component* ManaComponent::Create() {
    return new ManaComponent();
}

void ManaComponent::Initialize(Entity* owner, ComponentDef* def) {
    QASSERT(def && def->type == CT_MANA);
    m_manaDef = static_cast<ManaDef*>(def);
    m_mana = m_manaDef->m_mana;
    Component::Initialize(owner, def);
    if (m_manaDef->m_regen <= 0.0f)
        return;
    QASSERT(g_gameLogic);
    m_process = new ManaProcess(this);
    g_gameLogic->AttachProcess(m_process);
}

void ManaComponent::OnDestroy(bool silent) {
    (void)silent;
    if (m_process && !m_process->IsDead())
        m_process->Abort();
    // An end callback that comes after this finds no match in Forget and changes nothing.
    m_process = nullptr;
}

float ManaComponent::GetMaxMana() const {
    return m_manaDef->m_mana;
}

void ManaComponent::HandleMessage(IMessage* msg) {
    switch (msg->type) {
    case MSG_USE_MANA: {
        // From the network: a negative amount would raise the mana past its maximum.
        const float amount = static_cast<UseManaMsg*>(msg)->m_amount;
        // A NaN would pass through both the clamp and the below-zero test in UseMana, and the pool
        // would stay NaN.
        if (!std::isfinite(amount)) {
            Log("ManaComponent: refused UseManaMsg for entity %u: amount %g", static_cast<unsigned>(m_owner->GetId()),
                static_cast<double>(amount));
            break;
        }
        // With a maximum of 100, an amount of 250 spends 100, and -20 spends 0 but still restarts
        // the delay unless a power-up is active.
        UseMana(std::clamp(amount, 0.0f, GetMaxMana()));
        break;
    }
    case MSG_APPLY_POWERUP: {
        const ApplyPowerupMsg* powerup = static_cast<ApplyPowerupMsg*>(msg);
        if (!powerup->m_info || powerup->m_info->m_type != PU_MANA)
            break;
        // A count, not a flag: when one of two overlapping power-ups ends, 1 is left and spending
        // stays free.
        m_infiniteMana += powerup->m_apply ? 1 : -1;
        QASSERT(m_infiniteMana >= 0);
        break;
    }
    default:
        break;
    }
}

void ManaComponent::UseMana(float amount) {
    // Returning here also skips the delay, so regeneration runs on during a mana power-up.
    if (m_infiniteMana > 0)
        return;
    RestartRegenDelay();
    m_mana -= amount;
    if (m_mana < 0.0f)
        m_mana = 0.0f;
}

void ManaComponent::RestartRegenDelay() {
    if (m_process)
        m_process->RestartDelay(m_manaDef->m_regenDelay);
}

bool ManaComponent::ShowOutOfMana() {
    if (!m_manaDef->m_noMana)
        return false;
    Entity* indicator = Entity::Create(m_manaDef->m_noMana, m_owner->GetOwner(), m_owner->GetPosition());
    if (AttachComponent* attach = static_cast<AttachComponent*>(indicator->GetComponent(CT_ATTACH)))
        attach->AttachTo(m_owner);
    return false;
}

// ---------------------------------------------------------------- regeneration

ManaProcess::ManaProcess(ManaComponent* mana) : m_mana(mana), m_rate(mana->m_manaDef->m_regen) {}

void ManaProcess::OnUpdate(float dt) {
    // The step that uses up the delay adds no mana: 0.05 left and a dt of 0.1 give -0.05, and
    // refilling starts on the next step.
    if (m_delay > 0.0f) {
        m_delay -= dt;
        return;
    }
    ManaComponent& mana = *m_mana;
    mana.m_mana += m_rate * dt;
    mana.m_mana = std::min(mana.m_mana, mana.m_manaDef->m_mana);
}

void ManaProcess::Forget() {
    if (m_mana->m_process == this)
        m_mana->m_process = nullptr;
}
