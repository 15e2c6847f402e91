// The particle simulation without GL: burst timing, the slot ring, the six patterns, the
// emitter's life after release, the manager's list and the use of the general generator only.
#include "Graphics/ParticleManager.h"

#include "Base/Random.h"
#include "Support/LogCapture.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <memory>

namespace {

// Steps emitters by hand with a fixed frame time and reads their particle slots back. Update moves
// the particles already there, then follows the owner and emits a burst when one is due, so a new
// particle is first moved one frame later. Emit can also be called directly to see a burst before
// any step. Slots form a ring of 300 shared by successive bursts, and a released emitter lives on
// until its particles have faded. Tests that compare random positions seed g_random first.
constexpr float kFrame = 0.016f;

class FakeOwner : public IParticleOwner {
public:
    glm::vec3 GetParticleOrigin() const override { return origin; }
    glm::vec3 origin{0.0f};
};

// Fields not set here, such as fade, shrink and heightOffset, keep their defaults; tests that need
// them change them through the emitter's own Params().
ParticleEmitterParams Params(int pattern, int quantity, float frequency) {
    ParticleEmitterParams p;
    p.pattern = pattern;
    p.quantity = quantity;
    p.frequency = frequency;
    p.radius = 2.0f;
    p.pointSize = 10.0f;
    return p;
}

// The 1-based frames of a run of frames in which a burst came (the next slot moved).
std::vector<int> BurstFrames(ParticleEmitter& emitter, int frames, float dt) {
    std::vector<int> bursts;
    // A burst is seen only through the slot number, so quantities must stay small: 300 particles
    // emitted from a full ring would end on the same number and go unnoticed.
    int lastNext = emitter.GetNextSlot();
    for (int f = 1; f <= frames; ++f) {
        emitter.Update(dt);
        if (emitter.GetNextSlot() != lastNext)
            bursts.push_back(f);
        lastNext = emitter.GetNextSlot();
    }
    return bursts;
}

} // namespace

TEST(ParticleEmitterTest, InstanceLayoutAndFreshSlots) {
    EXPECT_EQ(offsetof(ParticleInstance, position), 0u);
    EXPECT_EQ(offsetof(ParticleInstance, colour), 12u);
    EXPECT_EQ(offsetof(ParticleInstance, velocity), 24u);
    EXPECT_EQ(offsetof(ParticleInstance, life), 36u);
    EXPECT_EQ(offsetof(ParticleInstance, angle), 40u);
    EXPECT_EQ(offsetof(ParticleInstance, size), 44u);
    // The last field starts at 44 and takes 4 bytes, giving 48 per particle, and 300 * 48 = 14400.
    EXPECT_EQ(ParticleEmitter::kBufferBytes, 14400u);

    ParticleEmitter emitter(Params(PARTICLE_SPHERE, 1, 0.0f));
    // First, middle and last slot. Their life is 1 although none is in use, so life alone does not
    // tell whether a slot holds a particle.
    for (int slot : {0, 150, 299}) {
        const ParticleInstance& p = emitter.GetParticle(slot);
        EXPECT_EQ(p.life, 1.0f);
        EXPECT_EQ(p.size, 1.0f);
        EXPECT_EQ(p.angle, 0.0f);
        EXPECT_EQ(p.colour, glm::vec3(0.0f));
    }
    EXPECT_EQ(emitter.GetUsedCount(), 0);
    EXPECT_EQ(emitter.GetSpawnTimer(), 0.0f);
}

TEST(ParticleEmitterTest, BurstTiming) {
    struct Row {
        const char* name;
        float frequency;
        std::vector<int> bursts;  // in the first 100 frames of 0.016 s
    };
    // 0.5 - 31 * 0.016 is still above 0; the 32nd frame takes it below and resets it.
    std::vector<int> every;
    for (int f = 1; f <= 100; ++f)
        every.push_back(f);
    // The overshoot is dropped at each reset. Frame 32 is at 0.512 s; if the extra 0.012 s were
    // carried over, the later bursts would come at frames 63 and 94 instead of 64 and 96.
    const Row rows[] = {
        {"half a second", 0.5f, {32, 64, 96}},
        {"design default 0: every frame", 0.0f, every},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ParticleEmitter emitter(Params(PARTICLE_FOUNTAIN, 1, row.frequency));
        EXPECT_EQ(BurstFrames(emitter, 100, kFrame), row.bursts);
    }
}

TEST(ParticleEmitterTest, SlotRingWrapsAndOverwritesInOrder) {
    g_random.seed(7);
    // Sphere particles have no velocity, so a position changes only when its slot is written
    // again. The checks on slots 0 and 50 rely on this.
    ParticleEmitter emitter(Params(PARTICLE_SPHERE, 50, 0.0f));
    emitter.Params().fade = 0.0f;
    for (int burst = 1; burst <= 6; ++burst) {
        emitter.Update(kFrame);
        // After the sixth burst this is 300, one past the last slot: the wrap waits until the next
        // particle needs a place.
        EXPECT_EQ(emitter.GetNextSlot(), 50 * burst);
        EXPECT_EQ(emitter.GetUsedCount(), 50 * burst);
    }
    const glm::vec3 oldFirst = emitter.GetParticle(0).position;
    const glm::vec3 oldFiftieth = emitter.GetParticle(50).position;
    // The seventh burst overwrites slots 0 to 49 and stops before slot 50, while the used count
    // stays at its ceiling.
    emitter.Update(kFrame);
    EXPECT_EQ(emitter.GetNextSlot(), 50);
    EXPECT_EQ(emitter.GetUsedCount(), 300);
    EXPECT_NE(emitter.GetParticle(0).position, oldFirst);
    EXPECT_EQ(emitter.GetParticle(50).position, oldFiftieth);
}

TEST(ParticleEmitterTest, BurstAndOrbitRingsEmitOnce) {
    for (int pattern : {PARTICLE_BURST_RING, PARTICLE_ORBIT_RING}) {
        SCOPED_TRACE(pattern);
        ParticleEmitter emitter(Params(pattern, 12, 0.0f));
        EXPECT_EQ(BurstFrames(emitter, 20, kFrame), std::vector<int>{1});
        // Zeroing the quantity is what stops the ring from repeating; the timer still fires each
        // frame at frequency 0.
        EXPECT_EQ(emitter.Params().quantity, 0);
        EXPECT_EQ(emitter.GetUsedCount(), 12);
    }
}

TEST(ParticleEmitterTest, PatternShapes) {
    const glm::vec3 c(3.0f, 4.0f, 1.0f);
    const float R = 2.0f;
    const float P = 10.0f;
    const float twoPi = 6.2831853f;
    struct Row {
        int pattern;
        // A plain function pointer accepts only lambdas without captures, so centre, radius and
        // point size are passed as arguments.
        void (*check)(const ParticleInstance& p, const glm::vec3& c, float R, float P);
    };
    const Row rows[] = {
        {PARTICLE_SPHERE,
         [](const ParticleInstance& p, const glm::vec3& c, float R, float P) {
             EXPECT_NEAR(glm::length(p.position - c), R, 1e-4f);
             EXPECT_EQ(p.velocity, glm::vec3(0.0f));
             EXPECT_EQ(p.colour, glm::vec3(1.0f, 0.27f, 0.0f));
             EXPECT_EQ(p.size, P);
             EXPECT_GE(p.life, 0.0f);
             EXPECT_LE(p.life, 1.0f);
         }},
        {PARTICLE_RISING_RING,
         [](const ParticleInstance& p, const glm::vec3& c, float R, float P) {
             EXPECT_EQ(p.position.z, c.z);
             EXPECT_NEAR(glm::length(glm::vec2(p.position - c)), R, 1e-4f);
             EXPECT_EQ(p.velocity.x, 0.0f);
             EXPECT_GE(p.velocity.z, 0.0f);
             EXPECT_LE(p.velocity.z, 0.05f);
             EXPECT_EQ(p.colour, glm::vec3(0.0f));  // a fresh slot's colour stays
             EXPECT_LE(p.size, P);
         }},
        {PARTICLE_INWARD_RING,
         [](const ParticleInstance& p, const glm::vec3& c, float R, float P) {
             EXPECT_NEAR(glm::length(glm::vec2(p.position - c)), R, 1e-4f);
             // Each step covers a tenth of the starting distance to the centre: a particle at x =
             // 5 around a centre of x = 3 gets -0.2.
             EXPECT_NEAR(p.velocity.x, (c.x - p.position.x) * 0.1f, 1e-6f);
             EXPECT_NEAR(p.velocity.y, (c.y - p.position.y) * 0.1f, 1e-6f);
             EXPECT_EQ(p.colour, glm::vec3(1.0f));
             EXPECT_EQ(p.size, P);
         }},
        {PARTICLE_BURST_RING,
         [](const ParticleInstance& p, const glm::vec3& c, float R, float P) {
             EXPECT_NEAR(p.position.z, c.z + 0.6f, 1e-6f);
             EXPECT_NEAR(glm::length(glm::vec2(p.position - c)), R, 1e-4f);
             EXPECT_NEAR(glm::length(glm::vec2(p.velocity)), 0.01f, 1e-6f);
             EXPECT_EQ(p.velocity.z, 0.005f);
             EXPECT_EQ(p.life, 1.0f);
             EXPECT_EQ(p.size, P);
         }},
        {PARTICLE_FOUNTAIN,
         [](const ParticleInstance& p, const glm::vec3& c, float, float P) {
             EXPECT_EQ(p.position, c);
             EXPECT_NEAR(glm::length(glm::vec2(p.velocity)), 0.02f, 1e-6f);
             EXPECT_EQ(p.velocity.z, 0.01f);
             EXPECT_EQ(p.life, 1.0f);
             EXPECT_EQ(p.size, P);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern);
        // Seeding again for each row keeps its values independent of the rows before it.
        g_random.seed(11);
        ParticleEmitter emitter(Params(row.pattern, 40, 0.0f));
        emitter.m_position = c;
        // Emitting without Update leaves the particles as the pattern made them, with no step
        // applied, and the position set by hand stays because there is no owner to follow.
        emitter.Emit();
        for (int i = 0; i < 40; ++i)
            row.check(emitter.GetParticle(i), c, R, P);
    }

    // The orbit ring spaces its particles evenly from one random start angle.
    ParticleEmitter ring(Params(PARTICLE_ORBIT_RING, 8, 0.0f));
    ring.m_position = c;
    ring.Emit();
    const float a0 = ring.GetParticle(0).angle;
    for (int k = 0; k < 8; ++k) {
        const ParticleInstance& p = ring.GetParticle(k);
        // Neighbours lie an eighth of a turn apart, so particle 2 is at a0 + 1.5708. Angles are
        // not brought back below a full turn; doing so would fail this check.
        EXPECT_NEAR(p.angle, a0 + float(k) * twoPi / 8.0f, 1e-5f);
        EXPECT_NEAR(p.position.x, c.x + R * std::cos(p.angle), 1e-5f);
        EXPECT_NEAR(p.position.y, c.y + R * std::sin(p.angle), 1e-5f);
        EXPECT_EQ(p.life, 1.0f);
    }
}

TEST(ParticleEmitterTest, StepMovesShrinksAndFades) {
    ParticleEmitter emitter(Params(PARTICLE_BURST_RING, 1, 0.0f));
    emitter.Params().fade = 0.25f;
    emitter.Params().shrink = 0.5f;
    emitter.Update(kFrame);  // steps nothing, then emits
    // This has to be a copy: GetParticle returns a reference to the live slot, which the next
    // Update changes.
    const ParticleInstance before = emitter.GetParticle(0);
    emitter.Update(kFrame);
    const ParticleInstance& p = emitter.GetParticle(0);
    // The step uses the velocity from before its own change and is not scaled by the frame time.
    // Size goes from 10 to 9.5 and life from 1 to 0.75.
    EXPECT_EQ(p.position, before.position + before.velocity);
    EXPECT_EQ(p.velocity.z, before.velocity.z + 0.0001f);
    EXPECT_EQ(p.size, before.size - 0.5f);
    EXPECT_EQ(p.life, 0.75f);
}

TEST(ParticleEmitterTest, ReleasedEmitterDiesWithItsLastParticle) {
    ParticleEmitter fading(Params(PARTICLE_FOUNTAIN, 5, 0.0f));
    fading.Params().fade = 0.25f;
    fading.Update(kFrame);  // one burst of life 1.0
    fading.Params().frequency = 100.0f;
    fading.Release();
    // Lives 1.0, 0.75, 0.5, 0.25 each still fade once; the fifth step finds none alive.
    for (int f = 1; f <= 4; ++f) {
        fading.Update(kFrame);
        EXPECT_FALSE(fading.IsDead()) << "frame " << f;
    }
    fading.Update(kFrame);
    EXPECT_TRUE(fading.IsDead());

    // No burst has come yet, so the emitter must die at once even though its fresh slots all have
    // life 1: unused slots do not count as alive.
    ParticleEmitter empty(Params(PARTICLE_FOUNTAIN, 5, 100.0f));
    empty.Release();
    empty.Update(kFrame);
    EXPECT_TRUE(empty.IsDead());
}

TEST(ParticleEmitterTest, AttachedOrbitRingFollowsItsOwnerAndNeverFades) {
    FakeOwner owner;
    owner.origin = glm::vec3(1.0f, 1.0f, 2.0f);
    ParticleEmitter emitter(Params(PARTICLE_ORBIT_RING, 6, 0.0f));
    emitter.Params().fade = 0.5f;
    emitter.Params().heightOffset = 0.5f;
    emitter.SetOwner(&owner);
    emitter.Update(kFrame);
    // Ten moves take the owner's x from 1 to 11. The height stays at 2 + 0.5 = 2.5.
    for (int f = 0; f < 10; ++f) {
        owner.origin.x += 1.0f;
        emitter.Update(kFrame);
    }
    // The step runs before the emitter follows the owner, so the ring trails by one frame.
    const glm::vec3 centre(10.0f, 1.0f, 2.5f);
    for (int k = 0; k < 6; ++k) {
        const ParticleInstance& p = emitter.GetParticle(k);
        EXPECT_NEAR(glm::length(glm::vec2(p.position - centre)), 2.0f, 1e-4f);
        EXPECT_EQ(p.position.z, centre.z);
        EXPECT_EQ(p.life, 1.0f);
    }
    // Attachment is what held the life at 1 through ten steps with a fade of 0.5. Once released, a
    // single step brings it to 0.5.
    emitter.Release();
    emitter.Update(kFrame);
    EXPECT_EQ(emitter.GetParticle(0).life, 0.5f);
}

TEST(ParticleEmitterTest, SeededGeneralGeneratorReplaysAndGameGeneratorIsUntouched) {
    // Seeds before building the emitter, so both runs draw the same numbers. Twenty bursts of 30
    // make 600 particles, two laps of the ring, so the comparison below covers slots that were all
    // written.
    auto run = []() {
        g_random.seed(1234);
        auto emitter = std::make_unique<ParticleEmitter>(Params(PARTICLE_INWARD_RING, 30, 0.0f));
        for (int f = 0; f < 20; ++f)
            emitter->Update(kFrame);
        return emitter;
    };
    g_gameRandom.seed(99);
    // Copies the whole generator state; a single draw from g_gameRandom would make the comparison
    // at the end fail.
    const std::mt19937 gameBefore = g_gameRandom;
    auto a = run();
    auto b = run();
    for (int i = 0; i < ParticleEmitter::kCapacity; ++i) {
        EXPECT_EQ(a->GetParticle(i).position, b->GetParticle(i).position);
        EXPECT_EQ(a->GetParticle(i).life, b->GetParticle(i).life);
    }
    EXPECT_TRUE(g_gameRandom == gameBefore);
}

TEST(ParticleEmitterTest, BadDesignValuesEmitNothing) {
    struct Row {
        const char* name;
        int pattern;
        int quantity;
        const char* log;
    };
    const Row rows[] = {
        {"pattern too high", 6, 10, "pattern 6 is not 0..5"},
        {"pattern negative", -1, 10, "pattern -1 is not 0..5"},
        {"quantity negative", 0, -4, "quantity -4 is negative"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new capture for each row, opened before the emitter is built, so the message is caught
        // whether it comes from the constructor or from Update, and cannot be one left by an
        // earlier row.
        LogCapture log;
        ParticleEmitter emitter(Params(row.pattern, row.quantity, 0.0f));
        for (int f = 0; f < 3; ++f)
            emitter.Update(kFrame);
        EXPECT_EQ(emitter.GetNextSlot(), 0);
        EXPECT_EQ(emitter.GetUsedCount(), 0);
        EXPECT_NE(log.Text().find(row.log), std::string::npos);
    }
}

TEST(ParticleEmitterTest, AHugeBurstIsCutToTheRing) {
    LogCapture log;
    ParticleEmitter emitter(Params(PARTICLE_FOUNTAIN, 2000000000, 0.0f));
    emitter.Update(kFrame);
    // The quantity is cut to 300 and still emitted, unlike a negative one, which yields no
    // particles.
    EXPECT_EQ(emitter.GetUsedCount(), ParticleEmitter::kCapacity);
    EXPECT_NE(log.Text().find("quantity 2000000000 is more than the 300 particles it holds"), std::string::npos);
}

TEST(ParticleManagerTest, DeadEmittersGoAtTheEndOfTheFrameAndOthersKeepOrder) {
    ParticleManager manager;
    FakeOwner owners[3];
    ParticleEmitter* a = manager.CreateEmitter(&owners[0], Params(PARTICLE_FOUNTAIN, 1, 0.0f));
    ParticleEmitter* b = manager.CreateEmitter(&owners[1], Params(PARTICLE_FOUNTAIN, 1, 0.0f));
    ParticleEmitter* c = manager.CreateEmitter(&owners[2], Params(PARTICLE_FOUNTAIN, 1, 0.0f));
    EXPECT_EQ(a->GetOwner(), &owners[0]);
    EXPECT_FALSE(a->HasBuffers());
    manager.UpdateAndDraw(glm::mat4(1.0f), kFrame);
    // Kill detaches the owner immediately, but the emitter stays in the manager until the next
    // UpdateAndDraw, so b may still be read on the following line and not after that call.
    b->Kill();
    EXPECT_EQ(b->GetOwner(), nullptr);
    manager.UpdateAndDraw(glm::mat4(1.0f), kFrame);
    EXPECT_EQ(manager.GetEmitters(), (std::vector<ParticleEmitter*>{a, c}));

    // ClearAll accepts only detached emitters, hence the two releases. It does not wait for their
    // particles to fade.
    a->Release();
    c->Release();
    manager.ClearAll();
    EXPECT_TRUE(manager.GetEmitters().empty());
}

TEST(ParticleManagerTest, ClearAllWithAnAttachedEmitterAsserts) {
    // The block runs in a child process that must end with exit code 1. If ClearAll simply
    // returned, the test would fail, and the manager and owner exist only in that child.
    EXPECT_EXIT(
        {
            ParticleManager manager;
            FakeOwner owner;
            manager.CreateEmitter(&owner, Params(PARTICLE_FOUNTAIN, 1, 0.0f));
            manager.ClearAll();
        },
        testing::ExitedWithCode(1), "");
}
