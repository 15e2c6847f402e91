// The HUD's readings of heroes, their life, mana and weapons.
#include "UserInterface/HudReadings.h"

#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/Inventory.h"
#include "Game/LifeComponent.h"
#include "Game/ManaComponent.h"
#include "Game/Player.h"
#include "Game/Weapon.h"

#include <algorithm>

// Turns world state into the fractions and definitions the HUD shows. FindHero resolves a player
// to a hero, and the ratio functions fetch the component they need from that hero, falling back to
// a fixed value when a link is missing. PlayerBarRatio joins the two for a bar and player given by
// number. The hero's id is read through m_hero, so that pointer must still be valid here.
Entity* FindHero(const Player* player) {
    if (player == nullptr || player->m_hero == nullptr)
        return nullptr;
    return GetEntity(player->m_hero->GetId());
}

float HealthRatio(const Entity* hero) {
    if (hero == nullptr)
        return 0.0f;
    const auto* life = static_cast<const LifeComponent*>(hero->GetComponent(CT_LIFE));
    if (life == nullptr || life->GetLifeDef() == nullptr || life->GetLifeDef()->m_health == 0)
        return 0.0f;
    // Both sides become float before dividing: 50 of 200 gives 0.25. The result isn't clamped.
    return float(life->GetHealth()) / float(life->GetLifeDef()->m_health);
}

float ManaRatio(const Entity* hero) {
    if (hero == nullptr)
        return 0.0f;
    const auto* mana = static_cast<const ManaComponent*>(hero->GetComponent(CT_MANA));
    if (mana == nullptr || !(mana->GetMaxMana() != 0.0f))
        return 0.0f;
    return mana->GetMana() / mana->GetMaxMana();
}

namespace {

const Weapon* WeaponIn(const Entity* hero, int slot) {
    if (hero == nullptr)
        return nullptr;
    const auto* inventory = static_cast<const Inventory*>(hero->GetComponent(CT_INVENTORY));
    return inventory != nullptr ? inventory->GetWeapon(slot) : nullptr;
}

} // namespace

float WeaponCooldownRatio(const Entity* hero) {
    const Weapon* weapon = WeaponIn(hero, 1);
    if (weapon == nullptr)
        return 0.0f;
    const CooldownProcess* cooldown = weapon->GetCooldown();
    // No cooldown, or one without a positive duration, counts as ready and avoids a division by
    // zero.
    if (cooldown == nullptr || !(cooldown->GetDuration() > 0.0f))
        return 1.0f;
    // 1.5 seconds into a cooldown of 6 gives 0.25; an overrun stays at 1.
    return std::min(cooldown->GetElapsed() / cooldown->GetDuration(), 1.0f);
}

float PlayerBarRatio(long long bar, long long player) {
    // The range tests must come before the indexing: with four players, index 4 stops here.
    if (player < 0 || player >= static_cast<long long>(g_players.size()) || !g_players[size_t(player)]->IsHuman())
        return 0.0f;
    const Entity* hero = FindHero(g_players[size_t(player)]);
    switch (bar) {
    case HEALTHBAR: return HealthRatio(hero);
    case MANABAR: return ManaRatio(hero);
    default: return 0.0f;
    }
}

const WeaponDef* CarriedWeapon(const Entity* hero, int slot) {
    const Weapon* weapon = WeaponIn(hero, slot);
    return weapon != nullptr ? weapon->GetWeaponDef() : nullptr;
}
