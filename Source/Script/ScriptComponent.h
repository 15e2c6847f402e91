// The script component: hands its entity's creation, destruction, finished moves, hits,
// collisions, triggers and power-ups to the global Lua function its definition names, as
// handler(event, entity id[, table]) with the event a message type number.
#pragma once

#include "Game/Component.h"

class ScriptDef;

class ScriptComponent : public Component {
public:
    // The factory that Script definitions use as their create function.
    static Component* Create();

    // Also takes the owner's player slot: -2 neutral, -1 the enemy, else the player's index.
    void Initialize(Entity* owner, ComponentDef* def) override;
    void SetDef(ComponentDef* def) override;
    // handler(MSG_ON_CREATE, id).
    void PostInit() override;
    void HandleMessage(IMessage* msg) override;
    // In play (not silent): handler(MSG_ON_DESTROY, id, {playerType = slot}).
    void OnDestroy(bool silent) override;
    ComponentType GetType() const override { return CT_SCRIPT; }

    [[nodiscard]] int GetPlayerType() const { return m_playerType; }

private:
    // Pushes the handler call with the event and the owner's id; the caller pushes a table or
    // nothing and calls FinishCall. False, pushing nothing, when no Lua state runs.
    bool BeginCall(int event);
    void FinishCall(int event, int nargs);

    ScriptDef* m_scriptDef = nullptr;  // owned by the design
    int m_playerType = -2;
};
