// Coins: who may collect them, the score and the sound.
#include "Game/CollectableComponent.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"
#include "Game/Player.h"
#include "Main/Messages.h"

// Turns a touch into a pick-up. HandleMessage works out which entity touched the coin, OfferTo
// checks the player owning that entity against the definition's flags, and Collect adds the score,
// sends the sound and destroys the coin.
Component* CollectableComponent::Create() {
    return new CollectableComponent();
}

void CollectableComponent::Initialize(Entity* owner, ComponentDef* def) {
    QASSERT(def && def->type == CT_COLLECTABLE);
    m_collectableDef = static_cast<CollectableDef*>(def);
    Component::Initialize(owner, def);
}

void CollectableComponent::HandleMessage(IMessage* msg) {
    switch (msg->type) {
    case MSG_COLLIDE: {
        const CollideMsg* collide = static_cast<CollideMsg*>(msg);
        // The coin can be on either side of the contact, so the side that is not the owner is the
        // candidate.
        OfferTo(collide->m_a.Get() == m_owner ? collide->m_b.Get() : collide->m_a.Get());
        break;
    }
    case MSG_TRIGGER:
        OfferTo(static_cast<TriggerMsg*>(msg)->m_body.Get());
        break;
    default:
        break;
    }
}

void CollectableComponent::OfferTo(Entity* other) {
    // A coin touched twice in one step (a contact and a trigger) is collected once.
    if (!other || other == m_owner || m_owner->IsDestroyed() || other->IsDestroyed())
        return;
    Player* player = other->GetOwner();
    bool collects = false;
    switch (player->m_kind) {
    // A human player collects only with the hero entity; for the enemy and neutral kinds the flag
    // alone decides, whichever of their entities touched the coin.
    case PLAYER_KIND_HUMAN: collects = m_collectableDef->m_byPlayer && player->m_hero == other; break;
    case PLAYER_KIND_ENEMY: collects = m_collectableDef->m_byEnemy; break;
    case PLAYER_KIND_NEUTRAL: collects = m_collectableDef->m_byNeutral; break;
    }
    if (collects)
        Collect(player);
}

void CollectableComponent::Collect(Player* collector) {
    QASSERT(collector);
    collector->m_score += m_collectableDef->m_value;
    Log("Player %d collected %s", collector->m_id, m_owner->GetDef()->name.c_str());
    // The sound takes its position from the owner, so it is built and sent before the owner is
    // destroyed.
    PlaySoundMsg sound("Coin", m_owner->GetPosition(), collector, 1.0f);
    GameLogic::Send(sound);
    m_owner->FlagForDeletion();
    m_owner->OnDestroy(false);
}
