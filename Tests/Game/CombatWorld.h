// Shared by the combat, life, mana, power-up and inventory tests: the headless motion world
// with the sounds it plays recorded by name, the players at hand, and attack orders sent as
// the network would deliver them.
#pragma once

#include "Game/Actor.h"
#include "Game/AttachComponent.h"
#include "Game/Body.h"
#include "Game/CollectableComponent.h"
#include "Game/Combat.h"
#include "Game/ComponentDefs.h"
#include "Game/ExplodeComponent.h"
#include "Game/Game.h"
#include "Game/Inventory.h"
#include "Game/LifeComponent.h"
#include "Game/ManaComponent.h"
#include "Game/MinimapComponent.h"
#include "Game/MoveComponent.h"
#include "Game/Powerup.h"
#include "Game/Weapon.h"
#include "Game/MotionWorld.h"
#include "Main/Messages.h"

#include <cmath>
#include <string>
#include <vector>

// Gives attack tests a world they can drive by messages and inspect afterwards. A hook on the core
// notes the name of each sound message, while orders and power-ups go out through Send to an
// entity named by its id. A test starts a world, sends an order, steps, and then counts entities
// and sounds. The sound list keeps growing across worlds until the test clears it.
class CombatWorld : public MotionWorld {
public:
    void SetUp() override {
        MotionWorld::SetUp();
        m_core.m_onMessage = [this](IMessage* msg) {
            if (msg->type == MSG_PLAYSOUND)
                m_sounds.push_back(static_cast<PlaySoundMsg*>(msg)->m_name);
        };
    }
    void TearDown() override {
        MotionWorld::TearDown();
        // The hook captures this, so it must be gone before the fixture is destroyed. It is
        // removed after the base teardown because messages may still be sent there.
        m_core.m_onMessage = nullptr;
    }

    static Player* Human() { return g_players.front(); }
    static Player* Enemy() { return g_players.back(); }

    template <class T>
    static T* Get(const Entity* entity, ComponentType type) {
        // The cast is unchecked: T has to be the class that belongs to the given type.
        return static_cast<T*>(entity->GetComponent(type));
    }

    void Attack(const Entity* attacker, int slot, glm::vec2 direction = {1.0f, 0.0f}, uint32_t target = 0) {
        UseAttackMsg msg;
        msg.m_entityId = attacker->GetId();
        msg.m_slot = slot;
        msg.m_dirX = direction.x;
        msg.m_dirY = direction.y;
        msg.m_targetId = target;
        Send(msg);
    }
    void StopAttack(const Entity* attacker, int slot) {
        StopAttackMsg msg;
        msg.m_entityId = attacker->GetId();
        msg.m_slot = slot;
        Send(msg);
    }

    void ApplyPowerup(const Entity* carrier, PowerupInfo& info, bool apply) {
        ApplyPowerupMsg msg;
        msg.m_entityId = carrier->GetId();
        // The message carries only a pointer, so the caller's info has to live at least until Send
        // returns.
        msg.m_info = &info;
        msg.m_apply = apply ? 1 : 0;
        Send(msg);
    }

    // Live entities of one definition.
    static int Count(const std::string& defName) {
        int n = 0;
        for (const auto& entry : g_entities)
            n += entry.second->GetDef()->name == defName ? 1 : 0;
        return n;
    }
    int CountSounds(const std::string& name) const {
        int n = 0;
        for (const std::string& s : m_sounds)
            n += s == name ? 1 : 0;
        return n;
    }
    static void Kill(Entity* entity) {
        entity->FlagForDeletion();
        entity->OnDestroy(false);
    }

    std::vector<std::string> m_sounds;
};
