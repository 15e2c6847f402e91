// The interactive component: its tile listing, and the start and successful end of an
// interaction (mana, sounds, the actor's current action).
#include "Game/Interactive.h"

#include "Base/Assert.h"
#include "Game/ActionProcess.h"
#include "Game/Actor.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"
#include "Game/Level.h"
#include "Game/ManaComponent.h"
#include "Game/Player.h"
#include "Main/Messages.h"

namespace {

// An empty sound name in the definition means silence, so no message is sent.
void PlayAt(const std::string& sound, const glm::vec2& position) {
    if (sound.empty())
        return;
    PlaySoundMsg msg(sound, position, g_neutralPlayer, 1.0f);
    GameLogic::Send(msg);
}

} // namespace

Component* Interactive::Create() {
    return new Interactive();
}

void Interactive::Initialize(Entity* owner, ComponentDef* def) {
    QASSERT(def && def->type == CT_INTERACTIVE);
    m_interactiveDef = static_cast<InteractiveDef*>(def);
    // BeginInteraction calls m_action without a check of its own and relies on this one.
    QASSERT(m_interactiveDef->m_action);
    Component::Initialize(owner, def);
}

void Interactive::OnPositionChanged(const glm::vec2& oldPos, const glm::vec2& newPos) {
    // The range comes from the definition for both halves of the move, so the tiles left are those
    // that were entered earlier.
    Level::MoveInteractive(this, m_interactiveDef->m_range, oldPos, newPos);
}

void Interactive::OnDestroy(bool silent) {
    (void)silent;
    // (-1, -1) lies on no tile, so this move only takes the interactive out of the lists around
    // its position. The tiles hold plain pointers, so this must happen before the component goes
    // away.
    Level::MoveInteractive(this, m_interactiveDef->m_range, m_owner->GetPosition(), glm::vec2(-1.0f, -1.0f));
    if (m_process && !m_process->IsDead())
        m_process->Abort();
    m_process = nullptr;
}

bool Interactive::BeginInteraction(Actor* actor) {
    QASSERT(actor);
    if (!IsEnabled() || m_process)
        return false;
    const InteractiveDef& def = *m_interactiveDef;
    ManaComponent* mana = actor->GetMana();
    if (def.m_manaCost > 0.0f) {
        if (!mana)
            return false;
        // A cost equal to the mana passes: a cost of 20 with 20 mana starts the action.
        if (def.m_manaCost > mana->GetMana())
            return mana->ShowOutOfMana();
    }
    // Only a cancellable action is given its actor. That decides below whether the process becomes
    // the actor's current action.
    ActionProcess* process = def.m_action->CreateProcess(def.m_cancellable ? actor : nullptr, this);
    // Stored before the process is attached or aborted, so that an end reported during those calls
    // matches m_process and can clear it.
    m_process = process;
    QASSERT(g_gameLogic);
    g_gameLogic->AttachProcess(process);
    if (!actor->IsEnabled()) {
        process->Abort();
        return true;
    }
    if (process->GetActor()) {
        actor->SetCurrentAction(process);
    } else if (IProcess* previous = actor->GetCurrentAction()) {
        // A process without an actor can never make the actor forget it, so it never becomes
        // the actor's action; it still ends what the actor was doing.
        previous->Abort();
    }
    if (def.m_manaCost > 0.0f) {
        // mana cannot be null here: a positive cost without a mana component has already returned
        // false.
        mana->RestartRegenDelay();
        PlayAt(def.m_startSound, m_owner->GetPosition());
    }
    return true;
}

void Interactive::EndInteraction(ActionProcess* process, const glm::vec2& soundPosition) {
    QASSERT(process);
    Actor* actor = process->GetActor();
    if (actor)
        actor->ClearCurrentAction(process);
    // A process that is no longer the current one still leaves its actor above, but costs nothing
    // and plays no sound.
    if (m_process != process)
        return;
    // Cleared before the mana and the sound, so code reached from them already finds this
    // interactive idle.
    m_process = nullptr;
    const InteractiveDef& def = *m_interactiveDef;
    if (actor && def.m_manaCost != 0.0f)
        if (ManaComponent* mana = actor->GetMana())
            mana->UseMana(def.m_manaCost);
    PlayAt(def.m_endSound, soundPosition);
}

void Interactive::ForgetProcess(const ActionProcess* process) {
    // The comparison keeps the late end of an older process from clearing a newer one.
    if (m_process == process)
        m_process = nullptr;
}
