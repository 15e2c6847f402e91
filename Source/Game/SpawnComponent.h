// Makes an entity a spawner: its spawn process creates entities in waves, placed by the
// definition's pattern, and destroys the spawner after the last wave. Every random choice comes
// from the game random generator, so every client spawns the same entities with the same ids.
#pragma once

#include "Base/Process.h"
#include "Game/Component.h"

class SpawnDef;
class SpawnProcess;

class SpawnComponent : public Component {
public:
    // The create function of Spawn definitions.
    static Component* Create();

    // Aborts the spawn process, if it still has one.
    void OnDestroy(bool silent) override;
    // Typed definition, then the spawn process, attached to the world's processes.
    void Initialize(Entity* owner, ComponentDef* def) override;
    ComponentType GetType() const override { return CT_SPAWN; }
    // Pause and resume the waves; nothing once the process has ended.
    void OnDisable() override;
    void OnEnable() override;

    const SpawnDef* GetSpawnDef() const { return m_spawnDef; }
    // Null once the process has ended.
    const SpawnProcess* GetProcess() const { return m_process; }

private:
    friend class SpawnProcess;

    SpawnDef* m_spawnDef = nullptr;
    SpawnProcess* m_process = nullptr;  // held by the process manager; cleared when it ends
};

// One wave whenever the timer runs out: the count, then for each entity its definition, the
// pattern's draws, its speed and its direction, then the next interval. After maxspawns waves
// (0: never) it succeeds and the spawner is destroyed.
class SpawnProcess : public IProcess {
public:
    explicit SpawnProcess(SpawnComponent* component);

    // A spawner disabled before its first step starts paused.
    void OnInit() override;
    void OnUpdate(float dt) override;
    void OnSuccess() override { End(); }
    void OnFail() override { End(); }
    // At the end of the world, or by the spawner's own destruction (then nothing more).
    void OnAbort() override;

    int GetWavesDone() const { return m_wavesDone; }
    float GetTimer() const { return m_timer; }  // seconds until the next wave

private:
    // Forgets the component's process and destroys the spawner unless it is already flagged.
    void End();
    // One spawned entity: speed and direction drawn, velocity, rotation and DirMsg.
    void Launch(Entity* entity);

    const SpawnDef* m_def;
    Smart<SpawnComponent> m_component;
    int m_wavesDone = 0;
    float m_timer = 0.0f;  // seconds
};
