// An entity's particle effect: while the component is alive and enabled it owns one emitter
// of the renderer's particle manager, which follows the entity. Letting go leaves the
// particles to fade out; a new definition replaces the emitter at once.
#pragma once

#include "Game/Component.h"
#include "Graphics/ParticleEmitter.h"

class EmitterComponentDef;
class ParticleManager;

class EmitterComponent : public Component, public IParticleOwner {
public:
    // The factory that emitter definitions use as their create function.
    static Component* Create();
    // The manager emitters are made in: the renderer sets it when it starts and clears it when
    // it ends. While it is null (a world without graphics) no emitter is made.
    static void SetParticleManager(ParticleManager* manager);
    static ParticleManager* GetParticleManager() { return s_particleManager; }

    // Kills the current emitter, particles and all, and makes one from the new definition.
    void SetDef(ComponentDef* def) override;
    void OnDestroy(bool silent) override;
    ComponentType GetType() const override { return CT_EMITTER; }
    void OnDisable() override;
    void OnEnable() override;

    // The owner's x, y and its definition's height.
    glm::vec3 GetParticleOrigin() const override;

    // Editor: the live emitter's values become the definition's, and every live emitter
    // component of that definition, this one included, gets a fresh emitter from it.
    void ApplyToDef();

    // Null when the component holds none (disabled, or no particle manager).
    ParticleEmitter* GetEmitter() const { return m_emitter; }

private:
    // No more bursts; the manager deletes the emitter once its particles have faded.
    void LetGo();
    // Replaces the emitter with one made from the definition.
    void Renew();

    EmitterComponentDef* m_emitterDef = nullptr;
    ParticleEmitter* m_emitter = nullptr;  // the manager's

    static ParticleManager* s_particleManager;
};
