// One particle emitter: a ring of 300 particles emitted in bursts of one of six shapes, moved
// and faded by per-frame steps and drawn as instanced point sprites. Cosmetic only: it runs
// per rendered frame and draws from the general generator, never from the game generator.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstddef>

class GLSLShader;
class Texture;

// One particle as the GPU sees it: uploaded whole, one instance per particle.
struct ParticleInstance {
    glm::vec3 position{0.0f};  // attribute 0
    glm::vec3 colour{0.0f};    // attribute 2
    glm::vec3 velocity{0.0f};  // simulation only
    float life = 1.0f;         // attribute 1; living while above 0
    float angle = 0.0f;        // attribute 3; the orbit angle of pattern 5
    float size = 1.0f;         // attribute 4; point size
};
static_assert(sizeof(ParticleInstance) == 48, "the instance stride the vertex layout uses");

// What an attached emitter follows: the owner entity's x, y and its definition's height.
class IParticleOwner {
public:
    virtual glm::vec3 GetParticleOrigin() const = 0;

protected:
    ~IParticleOwner() = default;
};

enum ParticlePattern {
    PARTICLE_SPHERE = 0,
    PARTICLE_RISING_RING = 1,
    PARTICLE_INWARD_RING = 2,
    PARTICLE_BURST_RING = 3,  // emits once
    PARTICLE_FOUNTAIN = 4,
    PARTICLE_ORBIT_RING = 5,  // emits once; never fades while attached
    NUM_PARTICLE_PATTERNS = 6,
};

// The emitter values of a definition, as the design file gives them.
struct ParticleEmitterParams {
    int pattern = 0;
    int quantity = 50;  // particles per burst
    Texture* texture = nullptr;   // may be null; not owned
    GLSLShader* shader = nullptr; // not owned
    float fade = 0.01f;           // life lost per frame
    float radius = 1.0f;
    float rotateSpeed = 0.0f;     // kept for the editor; no pattern uses it
    float shrink = 0.0f;          // size lost per frame
    float pointSize = 15.0f;
    float heightOffset = 0.0f;    // added to the owner's height
    float frequency = 0.0f;       // seconds between bursts; 0 bursts every frame
};

class ParticleEmitter {
public:
    static constexpr int kCapacity = 300;
    static constexpr size_t kBufferBytes = size_t(kCapacity) * sizeof(ParticleInstance);

    // A pattern outside 0..5 or a negative quantity (design data) is logged and the emitter
    // then emits nothing. No GL work: CreateBuffers makes the vertex array and buffer.
    explicit ParticleEmitter(const ParticleEmitterParams& params);
    // Deletes the GL buffers when there are any.
    ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // Needs a current GL context: the vertex array and the 14400-byte stream buffer with the
    // five per-instance attributes, all 300 slots uploaded.
    void CreateBuffers();
    [[nodiscard]] bool HasBuffers() const { return m_vertexBuffer != 0; }
    [[nodiscard]] unsigned int GetVertexArray() const { return m_vertexArray; }

    // One rendered frame: step, follow the owner, spawn when the timer runs out, upload.
    // Nothing at all once dead.
    void Update(float dt);
    // One per-frame move and fade of the used particles; a released emitter without a living
    // particle becomes dead.
    void Step();
    // One burst of quantity particles in the emitter's pattern around the current position.
    void Emit();
    // Needs the buffers: the shader, the GL texture on unit 0 unless it is 0, "MVP", then one
    // instanced point per used slot.
    void Draw(const glm::mat4& viewProjection, unsigned int textureName) const;

    // The component lets go: no more bursts, the particles fade out, then the emitter dies.
    void Release();
    // The definition changed: gone at the end of this frame's update, particles and all.
    void Kill();

    void SetOwner(IParticleOwner* owner) { m_owner = owner; }
    IParticleOwner* GetOwner() const { return m_owner; }
    bool IsActive() const { return m_active; }
    bool IsDead() const { return m_dead; }
    int GetUsedCount() const { return m_usedCount; }
    int GetNextSlot() const { return m_nextSlot; }
    float GetSpawnTimer() const { return m_spawnTimer; }
    const ParticleInstance& GetParticle(int slot) const { return m_particles[slot]; }
    // The emitter's current values; the editor reads and writes them live.
    ParticleEmitterParams& Params() { return m_params; }
    const ParticleEmitterParams& Params() const { return m_params; }

    glm::vec3 m_position{0.0f};  // the emission centre

private:
    void Upload() const;
    // The next slot of the ring, wrapping to 0 at the capacity, then advanced.
    ParticleInstance& TakeSlot();

    ParticleInstance m_particles[kCapacity];
    ParticleEmitterParams m_params;
    unsigned int m_vertexArray = 0;
    unsigned int m_vertexBuffer = 0;
    int m_nextSlot = 0;
    float m_spawnTimer = 0.0f;
    int m_usedCount = 0;  // the highest number of slots filled so far
    bool m_active = true;
    bool m_dead = false;
    IParticleOwner* m_owner = nullptr;
};
