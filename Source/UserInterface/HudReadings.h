// What the HUD reads of the world: the heroes, their health and mana bars, and the cooldown
// and icons of the weapons the local hero carries. Every reading is 0 (or null) where the
// hero, its component or a non-zero maximum is missing, so a bar never reads inf or NaN.
#pragma once

#include <cstdint>

class Entity;
class Player;
class WeaponDef;

// The bars a script may ask for; ATTACKBAR always reads 0.
enum BarType {
    HEALTHBAR = 0,
    MANABAR = 1,
    ATTACKBAR = 2,
};

// The player's hero looked up by id (a hero flagged for deletion is no longer found); null
// for no player or no hero.
[[nodiscard]] Entity* FindHero(const Player* player);
// Health over the definition's health: negative for an invulnerable hero (health -1).
[[nodiscard]] float HealthRatio(const Entity* hero);
// Mana over the definition's mana.
[[nodiscard]] float ManaRatio(const Entity* hero);
// The weapon in slot 1: 0 without one, 1 when ready, else the cooldown's elapsed over its
// duration, at most 1.
[[nodiscard]] float WeaponCooldownRatio(const Entity* hero);
// HEALTHBAR or MANABAR of the hero of the human player at that index of g_players; 0 for any
// other bar or index.
[[nodiscard]] float PlayerBarRatio(long long bar, long long player);
// The definition of the weapon the hero carries in slot (0 or 1), or null.
[[nodiscard]] const WeaponDef* CarriedWeapon(const Entity* hero, int slot);
