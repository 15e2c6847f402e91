// The entities a component test makes, owned by one neutral player and destroyed silently,
// in reverse order of making, when the test ends; and the film clips of test definitions.
#pragma once

#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/Player.h"

#include <algorithm>
#include <vector>

class TestEntities {
public:
    ~TestEntities() { DestroyAll(); }

    Entity* Make(EntityDef* def, const glm::vec2& position) {
        Entity* entity = Entity::Create(def, &m_player, position);
        m_live.push_back(entity);
        return entity;
    }

    // Flags the entity and ends it silently, as the end of a game does.
    void Destroy(Entity* entity) {
        entity->FlagForDeletion();
        entity->OnDestroy(true);
        m_live.erase(std::remove(m_live.begin(), m_live.end(), entity), m_live.end());
    }

    // Ends every entity left and deletes what was flagged.
    void DestroyAll() {
        while (!m_live.empty())
            Destroy(m_live.back());
        GameObj::DeleteFlagged();
    }

private:
    Player m_player{"Neutral", PLAYER_KIND_NEUTRAL, 0};
    std::vector<Entity*> m_live;
};

// One clip of an animation definition, as the design loader makes it.
inline FilmClip MakeFilmClip(const char* name, int start, int end, int mode, const char* next, float playTime,
                             AnimationType type) {
    FilmClip c;
    c.m_name = name;
    c.m_start = start;
    c.m_end = end;
    c.m_mode = mode;
    c.m_next = next;
    c.m_playTime = playTime;
    c.m_type = type;
    return c;
}
