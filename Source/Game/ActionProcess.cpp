// The action processes and the action definitions' process factories. Lockstep code: actions
// start and end in the process walk, on the same step on every client.
#include "Game/ActionProcess.h"

#include "Base/Assert.h"
#include "Game/Actor.h"
#include "Game/AnimationComponent.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Game/Interactive.h"
#include "Game/Inventory.h"
#include "Game/MoveComponent.h"
#include "Game/RenderComponent.h"
#include "Game/SpawnComponent.h"
#include "Graphics/Material.h"
#include "Physics/Physics.h"

namespace {

// A building site is blocked by a moving body this close to it.
constexpr float kSiteClearance = 0.2f;

// Finds a component by type and casts it without a check, so T must be the class that belongs to
// the type passed in. A null entity gives null, so callers test just the result.
template <class T>
T* ComponentOf(const Entity* entity, ComponentType type) {
    return entity ? static_cast<T*>(entity->GetComponent(type)) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- factories

ActionProcess* DestroyActionDef::CreateProcess(Actor* actor, Interactive* interactive) const {
    return new DestroyProcess(*this, actor, interactive);
}

// The process keeps a reference to this definition and reads the object, fade and destroyonfail
// settings from it until its end, so the definition must outlive the process. DestroyProcess
// copies its one setting instead.
ActionProcess* BuildActionDef::CreateProcess(Actor* actor, Interactive* interactive) const {
    return new BuildProcess(*this, actor, interactive);
}

// Passes no definition on: the pickup has no settings of its own, and the base takes the common
// ones from the interactive.
ActionProcess* PickupActionDef::CreateProcess(Actor* actor, Interactive* interactive) const {
    return new PickupProcess(actor, interactive);
}

// ---------------------------------------------------------------- base

ActionProcess::ActionProcess(Actor* actor, Interactive* interactive)
    : m_def(interactive->GetInteractiveDef()), m_interactive(interactive), m_actor(actor) {
    QASSERT(m_def);
    // The speed factor multiplies the delay, so a factor below 1 shortens the action: a delay of 4
    // s with factor 0.5 runs 2 s. It is read once here, so a power-up applied or removed later
    // leaves a running action's time alone.
    m_remaining = actor ? m_def->m_delay * actor->GetActionSpeedFactor() : m_def->m_delay;
    m_duration = m_remaining;
    if (actor) {
        actor->AddWatcher(this);
        m_watching = true;
    }
}

ActionProcess::~ActionProcess() {
    // The counted reference keeps the actor's memory; a flagged actor has dropped its watchers.
    if (m_watching && m_actor && !m_actor->IsDestroyed())
        m_actor->RemoveWatcher(this);
}

void ActionProcess::OnWatchedObjectDestroyed(GameObj* watched) {
    if (!m_actor || watched != m_actor.Get())
        return;
    // The watcher list is being walked: it goes with the actor, nothing is removed from it.
    m_watching = false;
    // These are dropped before the abort, so the derived cleanup that Abort leads to finds no
    // actor to clear, no move component to enable and no clip to follow up.
    m_actor = nullptr;
    m_heldMove = nullptr;
    m_animation = nullptr;
    // The actor's own OnDestroy also aborts its current action, so this process may have ended
    // already and must not end twice.
    if (!IsDead())
        Abort();
}

Entity* ActionProcess::Object() const {
    return m_interactive->GetOwner();
}

void ActionProcess::OnInit() {
    m_state = RUNNING;
    const Entity* object = Object();
    if (m_def->m_interactIcon)
        m_icon = Entity::Create(m_def->m_interactIcon, object->GetOwner(), object->GetPosition());
    if (m_actor)
        m_animation = ComponentOf<AnimationComponent>(m_actor->GetOwner(), CT_ANIMATION);
}

void ActionProcess::OnUpdate(float dt) {
    (void)dt;
    // A clip that is already of the ACTION type is left to play; starting it on each update would
    // hold it at its beginning. An actor without animation, or whose definition names no ACTION
    // clip, just goes through the delay.
    AnimationComponent* animation = m_animation.Get();
    if (!animation || animation->GetCurrentType() == ANIM_ACTION)
        return;
    const AnimationDef* def = static_cast<const AnimationDef*>(animation->GetDef());
    if (!def->startingAnimation[ANIM_ACTION].empty())
        animation->PlayClip(def->startingAnimation[ANIM_ACTION]);
}

void ActionProcess::OnSuccess() {
    EndBase();
}

void ActionProcess::OnFail() {
    EndBase();
}

void ActionProcess::OnAbort() {
    EndBase();
}

// Shared by all three ends. Both references are cleared as they are dealt with, so a second call
// would do nothing.
void ActionProcess::EndBase() {
    if (Entity* icon = m_icon.Get(); icon && !icon->IsDestroyed()) {
        icon->FlagForDeletion();
        icon->OnDestroy(false);
    }
    m_icon = nullptr;
    AnimationComponent* animation = m_animation.Get();
    // If something else has changed the clip in the meantime, that clip is left to play on.
    if (animation && !animation->IsDestroyed() && animation->GetCurrentType() == ANIM_ACTION)
        animation->PlayFollowUpClip();
    m_animation = nullptr;
}

void ActionProcess::HoldActor() {
    if (!m_def->m_disableMove || !m_actor)
        return;
    Entity* actor = m_actor->GetOwner();
    // The turn comes before the move component is looked up, so an actor that cannot move still
    // faces the object.
    actor->FaceDirection(Object()->GetPosition() - actor->GetPosition());
    MoveComponent* move = m_actor->GetMove();
    if (!move || move->IsDestroyed())
        return;
    move->Disable();
    // Set only after this action has disabled the component; ReleaseMove relies on that and does
    // nothing when no move component was held.
    m_heldMove = move;
}

void ActionProcess::ReleaseMove() {
    MoveComponent* move = m_heldMove.Get();
    if (!move)
        return;
    if (!move->IsDestroyed())
        move->Enable();
    // Dropped after the call: the reference may be the last one keeping the actor's entity.
    m_heldMove = nullptr;
}

void ActionProcess::ForgetInBoth() {
    // The actor lets go only if this process is still its current action, so a newer one that has
    // replaced it stays.
    if (m_actor)
        m_actor->ClearCurrentAction(this);
    m_interactive->ForgetProcess(this);
}

void ActionProcess::DestroyObject() {
    Entity* object = Object();
    // The object may have been flagged by the very event that ended the action; the test keeps
    // OnDestroy from being called a second time from here.
    if (object->IsDestroyed())
        return;
    object->FlagForDeletion();
    object->OnDestroy(false);
}

void ActionProcess::CountDown(float dt, RenderComponent* fading, bool fadeIn) {
    ActionProcess::OnUpdate(dt);
    m_remaining -= dt;
    // Returning here also guards the division below: with a zero delay the first update already
    // ends the action, so m_duration is above zero whenever it divides.
    if (m_remaining <= 0.0f) {
        Succeed();
        return;
    }
    // With a duration of 4 s and 1 s left the fraction is 0.25: a fade out shows alpha 0.25, a
    // fade in 0.75.
    const float fraction = m_remaining / m_duration;
    SetFade(fading, fadeIn ? 1.0f - fraction : fraction, true);
}

void ActionProcess::SetFade(RenderComponent* render, float alpha, bool effect) {
    // A world without graphics has no render components: there is nothing to fade.
    if (!render || render->IsDestroyed())
        return;
    render->m_settings.alpha = alpha;
    const Material* material = render->GetRenderSettings().material;
    // The effect flag goes up only for a material that has an effect texture; without one the
    // object fades by alpha alone.
    render->m_effect = effect && material && material->m_effectTexture;
}

// ---------------------------------------------------------------- destroy

DestroyProcess::DestroyProcess(const DestroyActionDef& def, Actor* actor, Interactive* interactive)
    : ActionProcess(actor, interactive), m_fade(def.m_fade) {}

void DestroyProcess::OnInit() {
    ActionProcess::OnInit();
    if (!m_actor) {
        // The base has run by now, so the icon exists and OnFail removes it. Nothing is held yet,
        // and the rest of Restore has nothing to undo.
        Fail();
        return;
    }
    HoldActor();
    const Entity* object = Object();
    if (m_fade)
        m_render = ComponentOf<RenderComponent>(object, CT_RENDER);
    if (SpawnComponent* spawner = ComponentOf<SpawnComponent>(object, CT_SPAWN)) {
        spawner->Disable();
        // Remembered only once disabled, so that each end can start it again through
        // ReleaseSpawner.
        m_spawner = spawner;
    }
}

void DestroyProcess::OnUpdate(float dt) {
    // The render reference stays null when the definition asks for no fade; the delay then runs
    // without a visible change.
    CountDown(dt, m_render.Get(), false);
}

// Does not go through Restore: the alpha is left as it is because the object is about to go. The
// interaction is ended while the object is not yet flagged by this process, and the object is
// destroyed last.
void DestroyProcess::OnSuccess() {
    ActionProcess::OnSuccess();
    ReleaseMove();
    ReleaseSpawner();
    m_render = nullptr;
    m_interactive->EndInteraction(this, Object()->GetPosition());
    DestroyObject();
}

void DestroyProcess::OnFail() {
    ActionProcess::OnFail();
    Restore();
}

// Also when the object itself is dying: the actor must get its move back and let go.
void DestroyProcess::OnAbort() {
    ActionProcess::OnAbort();
    Restore();
}

void DestroyProcess::Restore() {
    ReleaseMove();
    // Must come before the reference is cleared, or an interrupted action would leave the object
    // half faded.
    SetFade(m_render.Get(), 1.0f, false);
    m_render = nullptr;
    ReleaseSpawner();
    ForgetInBoth();
}

void DestroyProcess::ReleaseSpawner() {
    if (SpawnComponent* spawner = m_spawner.Get(); spawner && !spawner->IsDestroyed())
        spawner->Enable();
    m_spawner = nullptr;
}

// ---------------------------------------------------------------- build

BuildProcess::BuildProcess(const BuildActionDef& def, Actor* actor, Interactive* interactive)
    : ActionProcess(actor, interactive), m_buildDef(def) {}

void BuildProcess::OnInit() {
    ActionProcess::OnInit();
    // Tested before HoldActor, so a refused build never stops the actor. Without a physics world
    // the site counts as free. The test is made once, at the start; later updates do not repeat
    // it.
    if (!m_actor || (g_physics && g_physics->IsAreaOccupied(Object()->GetPosition(), kSiteClearance))) {
        Abort();
        return;
    }
    HoldActor();
    if (m_buildDef.m_fade)
        m_constructorRender = ComponentOf<RenderComponent>(Object(), CT_RENDER);
}

void BuildProcess::OnUpdate(float dt) {
    CountDown(dt, m_constructorRender.Get(), true);
}

void BuildProcess::OnSuccess() {
    ActionProcess::OnSuccess();
    ReleaseMove();
    m_constructorRender = nullptr;
    const Entity* site = Object();
    // Turned as the site is, so a bridge spans the pit the way its site was laid.
    Entity* built = Entity::Create(m_buildDef.m_object, site->GetOwner(), site->GetPosition());
    // Position, owner and rotation are all taken from the site, so the new object must be made and
    // turned before DestroyObject below.
    built->SetRotation(site->GetRotation());
    m_interactive->EndInteraction(this, site->GetPosition());
    DestroyObject();
}

void BuildProcess::OnFail() {
    ActionProcess::OnFail();
    Undo();
}

void BuildProcess::OnAbort() {
    ActionProcess::OnAbort();
    Undo();
}

// A site that is dying already (hit, or destroyed by a script) is not destroyed twice.
void BuildProcess::Undo() {
    ReleaseMove();
    ForgetInBoth();
    // The abort of a blocked start comes through here too, so with destroyonfail a site that could
    // not be built on is removed as well.
    if (m_buildDef.m_destroyOnFail)
        DestroyObject();
    else
        SetFade(m_constructorRender.Get(), 1.0f, false);
    m_constructorRender = nullptr;
}

// ---------------------------------------------------------------- pickup

PickupProcess::PickupProcess(Actor* actor, Interactive* interactive) : ActionProcess(actor, interactive) {}

// Neither icon nor animation: the pickup is over before either would show.
void PickupProcess::OnInit() {
    // The base OnInit, which would set this state, is skipped, so it is set here.
    m_state = RUNNING;
    const Entity* item = Object();
    if (m_actor && item->GetComponent(CT_WEAPON))
        m_inventory = ComponentOf<Inventory>(m_actor->GetOwner(), CT_INVENTORY);
    // One test covers every refusal: the inventory stays null without an actor, for an object that
    // is no weapon, and for an actor that carries none.
    if (!m_inventory)
        Abort();
}

void PickupProcess::OnUpdate(float dt) {
    (void)dt;
    // OnSuccess reads m_itemPosition and drops m_inventory, so the lines below count on Succeed
    // only marking the process and OnSuccess running later. The position is taken before the
    // weapon changes hands.
    Succeed();
    m_itemPosition = Object()->GetPosition();
    m_inventory->PickupWeapon(Object());
}

// The three ends leave out the base versions, since OnInit made no icon, found no animation and
// held no move component.
void PickupProcess::OnSuccess() {
    m_interactive->EndInteraction(this, m_itemPosition);
    m_inventory = nullptr;
}

void PickupProcess::OnFail() {
    ForgetInBoth();
    m_inventory = nullptr;
}

void PickupProcess::OnAbort() {
    ForgetInBoth();
    m_inventory = nullptr;
}
