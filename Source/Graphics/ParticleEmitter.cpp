// The particle simulation: bursts by pattern, the per-frame step and the emitter's life. Every
// random value is a fresh draw of the general generator, taken in the order the pattern
// lists its fields, so a seeded generator replays an effect exactly.
#include "Graphics/ParticleEmitter.h"

#include "Base/Log.h"
#include "Base/Random.h"

#include <algorithm>
#include <cmath>

namespace {

// Simulates one emitter's particles in a fixed ring of slots. Each Update moves and fades the
// existing particles, follows the owner, emits a burst when the timer runs out and uploads the
// result if buffers exist. Release ends emission and lets the particles fade, after which Step
// calls Kill; Kill itself stops everything at once. Velocity, shrink and fade apply once per
// Update whatever dt is; only the spawn timer counts time.
constexpr float kPi = 3.14159265358979f;

} // namespace

ParticleEmitter::ParticleEmitter(const ParticleEmitterParams& params) : m_params(params) {
    // The pattern is kept as given; Emit then falls to its default case and takes no slots.
    if (m_params.pattern < 0 || m_params.pattern >= NUM_PARTICLE_PATTERNS) {
        Log("Particle emitter: pattern %d is not 0..5, the emitter emits nothing", m_params.pattern);
    }
    if (m_params.quantity < 0) {
        Log("Particle emitter: quantity %d is negative, the emitter emits nothing", m_params.quantity);
        m_params.quantity = 0;
    }
    // The ring holds kCapacity particles: a larger burst would only overwrite itself, and a
    // huge design value would stall the frame.
    if (m_params.quantity > kCapacity) {
        Log("Particle emitter: quantity %d is more than the %d particles it holds; emitting %d",
            m_params.quantity, kCapacity, kCapacity);
        m_params.quantity = kCapacity;
    }
    // Starting with a full period delays the first burst: with frequency 0.5 and dt 0.2 it comes
    // in the third Update.
    m_spawnTimer = m_params.frequency;
}

// Dropping the owner leaves m_position at its last value, so the remaining particles finish there.
// Clearing m_active also makes an orbit ring start to fade.
void ParticleEmitter::Release() {
    m_active = false;
    m_owner = nullptr;
}

void ParticleEmitter::Kill() {
    m_dead = true;
    m_owner = nullptr;
}

void ParticleEmitter::Update(float dt) {
    if (m_dead)
        return;
    // Stepping comes before emission, so new particles are uploaded at their starting positions
    // and first move in the next Update.
    Step();
    if (m_active) {
        if (m_owner) {
            m_position = m_owner->GetParticleOrigin();
            m_position.z += m_params.heightOffset;
        }
        m_spawnTimer -= dt;
        if (m_spawnTimer <= 0.0f) {
            // The timer restarts from the full period and drops any overshoot, so one long frame
            // gives one burst, not several.
            m_spawnTimer = m_params.frequency;
            Emit();
            m_usedCount = std::max(m_usedCount, m_nextSlot);
        }
    }
    if (HasBuffers())
        Upload();
}

// The index wraps on the call after the last slot is handed out. A reused slot keeps its old
// contents, so any field a pattern does not set carries over.
ParticleInstance& ParticleEmitter::TakeSlot() {
    if (m_nextSlot == kCapacity)
        m_nextSlot = 0;
    return m_particles[m_nextSlot++];
}

void ParticleEmitter::Emit() {
    const glm::vec3 c = m_position;
    const float R = m_params.radius;
    const float P = m_params.pointSize;
    const int quantity = m_params.quantity;
    switch (m_params.pattern) {
    case PARTICLE_SPHERE:
        for (int i = 0; i < quantity; ++i) {
            ParticleInstance& p = TakeSlot();
            // t is the angle from the z axis and a the angle around it, which puts the particle at
            // distance R from the centre: t = 0 gives the top, t = pi / 2 the equator.
            const float t = RandomFloat() * kPi;
            const float a = RandomFloat() * 2.0f * kPi;
            p.position = glm::vec3(c.x + R * std::cos(a) * std::sin(t), c.y + R * std::sin(a) * std::sin(t),
                                   c.z + R * std::cos(t));
            p.velocity = glm::vec3(0.0f);
            p.colour = glm::vec3(1.0f, 0.27f, 0.0f);
            p.life = RandomFloat();
            p.size = P;
        }
        break;
    case PARTICLE_RISING_RING:
        for (int i = 0; i < quantity; ++i) {
            ParticleInstance& p = TakeSlot();
            const float a = RandomFloat() * 2.0f * kPi;
            p.position = glm::vec3(c.x + R * std::cos(a), c.y + R * std::sin(a), c.z);
            p.velocity = glm::vec3(0.0f, 0.0f, RandomFloat() * 0.05f);
            p.life = RandomFloat();
            p.size = RandomFloat() * P;
        }
        break;
    case PARTICLE_INWARD_RING:
        for (int i = 0; i < quantity; ++i) {
            ParticleInstance& p = TakeSlot();
            const float a = RandomFloat() * 3.0f * kPi;
            p.position = glm::vec3(c.x + R * std::cos(a), c.y + R * std::sin(a), c.z);
            // A tenth of the way to the centre per step: with R = 2 the speed is 0.2 and the
            // particle arrives after ten steps. The velocity stays constant, so a longer life
            // carries it past the centre.
            p.velocity = glm::vec3((c.x - p.position.x) * 0.1f, (c.y - p.position.y) * 0.1f, RandomFloat() * 0.1f);
            p.colour = glm::vec3(1.0f);
            p.life = RandomFloat();
            p.size = P;
        }
        break;
    case PARTICLE_BURST_RING:
        for (int i = 0; i < quantity; ++i) {
            ParticleInstance& p = TakeSlot();
            const float a = RandomFloat() * 2.0f * kPi;
            p.position = glm::vec3(c.x + R * std::cos(a), c.y + R * std::sin(a), c.z + 0.6f);
            p.velocity = glm::vec3(0.01f * std::cos(a), 0.01f * std::sin(a), 0.005f);
            p.colour = glm::vec3(1.0f);
            p.life = 1.0f;
            p.size = P;
        }
        // A zero quantity makes this a single burst: the timer keeps running, but later calls to
        // Emit loop zero times.
        m_params.quantity = 0;
        break;
    case PARTICLE_FOUNTAIN:
        for (int i = 0; i < quantity; ++i) {
            ParticleInstance& p = TakeSlot();
            const float a = RandomFloat() * 2.0f * kPi;
            p.position = c;
            p.velocity = glm::vec3(0.02f * std::cos(a), 0.02f * std::sin(a), 0.01f);
            p.colour = glm::vec3(1.0f);
            p.life = 1.0f;
            p.size = P;
        }
        break;
    case PARTICLE_ORBIT_RING: {
        // One random start angle serves the whole ring and the rest follow at equal steps, a
        // quarter turn apart for four particles. The division stands inside the loop, so a
        // quantity of zero never divides.
        const float a0 = RandomFloat() * 2.0f * kPi;
        for (int k = 0; k < quantity; ++k) {
            ParticleInstance& p = TakeSlot();
            const float a = a0 + float(k) * 2.0f * kPi / float(quantity);
            p.position = glm::vec3(c.x + R * std::cos(a), c.y + R * std::sin(a), c.z);
            p.life = 1.0f;
            // Step rebuilds the position from this angle, which lets the ring follow a moving
            // centre.
            p.angle = a;
            p.size = P;
        }
        m_params.quantity = 0;
        break;
    }
    default:
        break;
    }
}

void ParticleEmitter::Step() {
    bool living = false;
    const glm::vec3 c = m_position;
    const float R = m_params.radius;
    // An attached orbit ring keeps its particles; everything else fades every frame.
    const bool fades = m_params.pattern != PARTICLE_ORBIT_RING || !m_active;
    for (int i = 0; i < m_usedCount; ++i) {
        ParticleInstance& p = m_particles[i];
        if (m_params.pattern == PARTICLE_ORBIT_RING) {
            // At 0.1 radians per Update a full turn takes about 63 updates.
            p.angle += 0.1f;
            p.position = glm::vec3(c.x + R * std::cos(p.angle), c.y + R * std::sin(p.angle), c.z);
        } else {
            p.position += p.velocity;
            // The rise speeds up slightly after each move: from 0.005 it reaches 0.006 after ten
            // steps.
            if (m_params.pattern == PARTICLE_BURST_RING)
                p.velocity += glm::vec3(0.0f, 0.0f, 0.0001f);
        }
        p.size -= m_params.shrink;
        // Life is tested before the subtraction, so a particle still counts as living in the step
        // that ends it. With life 0.05 and fade 0.02 that is the third step, and the fourth finds
        // it dead.
        if (fades && p.life > 0.0f) {
            p.life -= m_params.fade;
            living = true;
        }
    }
    // An active emitter survives with no living particles, since it may emit again; a released one
    // ends at the first step that finds none.
    if (!m_active && !living)
        Kill();
}
