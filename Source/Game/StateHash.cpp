// The world's state hash, field by field in a fixed little-endian byte order.
#include "Game/StateHash.h"

#include "Game/ComponentDef.h"
#include "Game/Entity.h"
#include "Game/LifeComponent.h"
#include "Game/ManaComponent.h"
#include "Game/Player.h"

#include <cstring>
#include <string>

namespace {

class Fnv1a {
public:
    void AddByte(uint8_t byte) {
        // Each byte is mixed into the result of those before it, so the order of the Add calls is
        // part of the hash. The unsigned multiplication wraps at 64 bits, which is well defined.
        m_hash ^= byte;
        m_hash *= 1099511628211ull;
    }
    void AddU32(uint32_t value) {
        // Lowest byte first, whatever the machine's own order: 0x01020304 is added as 04, 03, 02,
        // 01.
        for (int k = 0; k < 4; ++k)
            AddByte(static_cast<uint8_t>(value >> (8 * k)));
    }
    void AddI32(int32_t value) { AddU32(static_cast<uint32_t>(value)); }
    void AddFloat(float value) {
        uint32_t bits;
        // Copying the bits avoids any rounding or conversion. It also means 0.0 and -0.0 hash
        // differently although they compare equal.
        std::memcpy(&bits, &value, sizeof bits);
        AddU32(bits);
    }
    // Length first, so "ab" + "c" and "a" + "bc" differ.
    void AddString(const std::string& text) {
        AddU32(static_cast<uint32_t>(text.size()));
        for (char c : text)
            AddByte(static_cast<uint8_t>(c));
    }
    uint64_t Get() const { return m_hash; }

private:
    uint64_t m_hash = 1469598103934665603ull;
};

void AddEntity(Fnv1a& hash, const Entity& entity) {
    hash.AddU32(entity.GetId());
    hash.AddString(entity.GetDef() ? entity.GetDef()->name : std::string());
    hash.AddFloat(entity.GetPosition().x);
    hash.AddFloat(entity.GetPosition().y);
    hash.AddFloat(entity.GetRotation());
    // A presence byte before each value, so no life differs from a health of 0.
    const auto* life = static_cast<const LifeComponent*>(entity.GetComponent(CT_LIFE));
    hash.AddByte(life ? 1 : 0);
    if (life)
        hash.AddI32(life->GetHealth());
    const auto* mana = static_cast<const ManaComponent*>(entity.GetComponent(CT_MANA));
    hash.AddByte(mana ? 1 : 0);
    if (mana)
        hash.AddFloat(mana->GetMana());
}

} // namespace

uint64_t HashWorldState() {
    Fnv1a hash;
    // The count goes in ahead of the entities, and likewise for the players, so the boundary
    // between the two groups is itself part of the hash.
    hash.AddU32(static_cast<uint32_t>(g_entities.size()));
    for (const auto& entry : g_entities)
        AddEntity(hash, *entry.second);
    hash.AddU32(static_cast<uint32_t>(g_players.size()));
    for (const Player* player : g_players) {
        hash.AddI32(player->m_id);
        hash.AddI32(player->m_score);
    }
    return hash.Get();
}
