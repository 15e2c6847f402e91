// A coin: touched by the right player's entity it adds its value to that player's score.
#pragma once

#include "Game/Component.h"

class CollectableDef;
class Entity;
class Player;

class CollectableComponent : public Component {
public:
    // The create function of Collectable definitions.
    static Component* Create();

    void Initialize(Entity* owner, ComponentDef* def) override;
    // Contacts and trigger touches; collected at most once.
    void HandleMessage(IMessage* msg) override;
    ComponentType GetType() const override { return CT_COLLECTABLE; }

    // Score, "Coin" sound, and the coin is destroyed.
    void Collect(Player* collector);

private:
    void OfferTo(Entity* other);

    const CollectableDef* m_collectableDef = nullptr;
};
