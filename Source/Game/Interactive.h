// Makes an entity something an actor can act on: destroy it, build on it or pick it up. It is
// listed on the level's tiles within its range, and runs at most one action process at a time.
#pragma once

#include "Game/Component.h"

#include <glm/vec2.hpp>

class ActionProcess;
class Actor;
class InteractiveDef;

class Interactive : public Component {
public:
    // The create function of Interactive definitions.
    static Component* Create();

    // Leaves the tile lists and aborts the current action.
    void OnDestroy(bool silent) override;
    void Initialize(Entity* owner, ComponentDef* def) override;
    // Moves the tile listing along.
    void OnPositionChanged(const glm::vec2& oldPos, const glm::vec2& newPos) override;
    ComponentType GetType() const override { return CT_INTERACTIVE; }

    // False when disabled, busy, or the actor's mana does not cover the cost (then its
    // out-of-mana indicator shows). Otherwise the action process is made and attached, and
    // becomes the actor's current action; mana is spent only at its success.
    bool BeginInteraction(Actor* actor);
    // A successful end: the actor and this interactive forget process, the cost is spent and
    // the end sound plays at soundPosition.
    void EndInteraction(ActionProcess* process, const glm::vec2& soundPosition);
    // Every other end: the interactive forgets process if it is its current one.
    void ForgetProcess(const ActionProcess* process);

    const InteractiveDef* GetInteractiveDef() const { return m_interactiveDef; }
    // Null while idle.
    ActionProcess* GetCurrentProcess() const { return m_process; }

private:
    InteractiveDef* m_interactiveDef = nullptr;
    // Held by the process manager; every end of the process clears it, so it never dangles.
    ActionProcess* m_process = nullptr;
};
