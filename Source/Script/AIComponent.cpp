// The AI component and its process: the behaviour call at creation and UpdateAI at the interval.
#include "Script/AIComponent.h"

#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"
#include "Script/LuaStateManager.h"

#include <lua.hpp>

// Ties an entity to Lua: Initialize attaches a process and calls the behaviour once, then the
// process calls UpdateAI with the entity's id whenever its timer runs out. Component and process
// point at each other, so an ending process clears the link through ForgetProcess, and OnDestroy
// aborts a live one.
Component* AIComponent::Create() {
    return new AIComponent();
}

void AIComponent::SetDef(ComponentDef* def) {
    m_aiDef = static_cast<AIDef*>(def);
    Component::SetDef(def);
}

void AIComponent::Initialize(Entity* owner, ComponentDef* def) {
    Component::Initialize(owner, def);
    // Without a process list the behaviour is still called below, but no UpdateAI calls follow.
    if (g_gameLogic && g_gameLogic->m_processes) {
        m_process = new AIProcess(this);
        g_gameLogic->AttachProcess(m_process);
    }
    if (!g_luaStateManager || !m_aiDef)
        return;
    lua_State* L = g_luaStateManager->GetState();
    g_luaStateManager->PushGlobalCall(m_aiDef->m_behaviorName.c_str());
    lua_pushnumber(L, static_cast<lua_Number>(owner->GetId()));
    lua_pushnumber(L, static_cast<lua_Number>(m_aiDef->m_updateInterval));
    // The count is the two numbers plus one for the pushed call; UpdateAI likewise passes 2 for
    // its single number.
    g_luaStateManager->Call(3, "behaviour " + m_aiDef->m_behaviorName + " of entity " + std::to_string(owner->GetId()));
}

void AIComponent::OnDestroy(bool silent) {
    (void)silent;
    if (m_process && !m_process->IsDead())
        m_process->Abort();
    m_process = nullptr;
}

void AIComponent::ForgetProcess(const AIProcess* process) {
    // The comparison keeps an ending process from clearing a link to a different one.
    if (m_process == process)
        m_process = nullptr;
}

// ---------------------------------------------------------------- process

void AIProcess::OnInit() {
    m_timer = m_component->GetAIDef() ? m_component->GetAIDef()->m_updateInterval : 1.0f;
    m_state = RUNNING;
}

void AIProcess::OnUpdate(float dt) {
    // Disabling freezes the timer, so the remaining wait resumes on enabling.
    if (!m_component->IsEnabled())
        return;
    m_timer -= dt;
    if (m_timer > 0.0f)
        return;
    if (g_luaStateManager) {
        const uint32_t id = m_component->GetOwner()->GetId();
        lua_State* L = g_luaStateManager->GetState();
        g_luaStateManager->PushGlobalCall("UpdateAI");
        lua_pushnumber(L, static_cast<lua_Number>(id));
        g_luaStateManager->Call(2, "UpdateAI(" + std::to_string(id) + ")");
    }
    // Starts a full interval and drops any overshoot: with interval 1, a timer at 0.1 and dt 0.3
    // reaches -0.2, then returns to 1.
    m_timer = m_component->GetAIDef() ? m_component->GetAIDef()->m_updateInterval : 1.0f;
}

void AIProcess::OnSuccess() {
    m_component->ForgetProcess(this);
}

void AIProcess::OnFail() {
    m_component->ForgetProcess(this);
}

void AIProcess::OnAbort() {
    if (!m_component->IsDestroyed())
        m_component->ForgetProcess(this);
}
