// The timed interactions of an actor with an interactive: destroying the object, building on its
// site and picking it up. Each holds counted references to what it touches (the interactive,
// the actor, the components it holds disabled or fades, the icon), so an object that dies
// mid-action is never read after it is freed; the actor is also watched, and its destruction
// aborts the action. Every way out re-enables a held move component exactly once.
#pragma once

#include "Base/Process.h"

#include <glm/vec2.hpp>

class ActionDef;
class Actor;
class AnimationComponent;
class BuildActionDef;
class DestroyActionDef;
class Entity;
class Interactive;
class InteractiveDef;
class Inventory;
class MoveComponent;
class RenderComponent;
class SpawnComponent;

class ActionProcess : public IProcess {
public:
    // actor is null for an interactive that is not cancellable. The remaining time is the
    // delay stretched by the actor's action speed factor.
    ActionProcess(Actor* actor, Interactive* interactive);
    // Stops watching the actor.
    ~ActionProcess() override;

    // The actor's destruction: forget it, its move component (not re-enabled: it dies too) and
    // its animation, and abort.
    void OnWatchedObjectDestroyed(GameObj* watched) override;
    // Running; the icon is made and the actor's animation found.
    void OnInit() override;
    // Plays the actor's ACTION clip when it is not playing.
    void OnUpdate(float dt) override;
    // Each end destroys the icon and hands the ACTION clip over to its follow-up.
    void OnSuccess() override;
    void OnFail() override;
    void OnAbort() override;

    Actor* GetActor() const { return m_actor.Get(); }
    Interactive* GetInteractive() const { return m_interactive.Get(); }
    float GetRemaining() const { return m_remaining; }  // seconds
    Entity* GetIcon() const { return m_icon.Get(); }

protected:
    const InteractiveDef& Def() const { return *m_def; }
    // The interactive's entity, the object acted on.
    Entity* Object() const;
    // With disablemove: the actor turns to the object and its move component is disabled.
    void HoldActor();
    // Re-enables the held move component once, unless it is being destroyed.
    void ReleaseMove();
    // Neither the actor nor the interactive keeps the ended process.
    void ForgetInBoth();
    // The object's entity is destroyed unless it is flagged already.
    void DestroyObject();
    // The base update, then the delay counted down: success when it has run out, otherwise
    // the fading render (null for none) at remaining / duration, or one minus that to fade in.
    void CountDown(float dt, RenderComponent* fading, bool fadeIn);
    // Alpha of a faded object, and its effect flag while the fade runs.
    static void SetFade(RenderComponent* render, float alpha, bool effect);

    const InteractiveDef* m_def;
    Smart<Interactive> m_interactive;
    Smart<Actor> m_actor;
    Smart<MoveComponent> m_heldMove;  // disabled by this action until released
    Smart<AnimationComponent> m_animation;
    Smart<Entity> m_icon;
    float m_remaining;  // seconds
    // The stretched delay the fade divides by, so a fade starts at its start value whatever
    // the action speed.
    float m_duration;

private:
    void EndBase();
    bool m_watching = false;
};

// Fades the object out over the delay and destroys it; its spawner pauses meanwhile.
class DestroyProcess : public ActionProcess {
public:
    DestroyProcess(const DestroyActionDef& def, Actor* actor, Interactive* interactive);

    // Fails at once without an actor.
    void OnInit() override;
    void OnUpdate(float dt) override;
    void OnSuccess() override;
    void OnFail() override;
    void OnAbort() override;

private:
    // Move, alpha and spawner back as they were, then the ended process is forgotten.
    void Restore();
    // The held spawner runs again, unless it is being destroyed.
    void ReleaseSpawner();

    bool m_fade;
    Smart<RenderComponent> m_render;    // the object's, while fading
    Smart<SpawnComponent> m_spawner;    // the object's, held disabled
};

// Fades the site in over the delay, then replaces it with the object; aborted at once when a
// moving body stands on the site.
class BuildProcess : public ActionProcess {
public:
    BuildProcess(const BuildActionDef& def, Actor* actor, Interactive* interactive);

    void OnInit() override;
    void OnUpdate(float dt) override;
    void OnSuccess() override;
    void OnFail() override;
    void OnAbort() override;

private:
    // Move back; the site is destroyed with destroyonfail, else shown fully again.
    void Undo();

    const BuildActionDef& m_buildDef;
    Smart<RenderComponent> m_constructorRender;  // the site's, while fading
};

// Hands the object, a weapon, to the actor's inventory on its first update, whatever the delay.
class PickupProcess : public ActionProcess {
public:
    PickupProcess(Actor* actor, Interactive* interactive);

    // Aborted unless the object is a weapon and the actor carries an inventory.
    void OnInit() override;
    void OnUpdate(float dt) override;
    void OnSuccess() override;
    void OnFail() override;
    void OnAbort() override;

private:
    Smart<Inventory> m_inventory;
    // Where the item lay: the end sound plays there, not where the carried weapon waits.
    glm::vec2 m_itemPosition{-1.0f, -1.0f};
};
