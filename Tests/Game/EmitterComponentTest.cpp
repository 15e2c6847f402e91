// Emitter components with a particle manager that simulates without GL: one emitter while
// enabled, let go on disable and destroy, replaced on a new definition, following the entity.
#include "Game/EmitterComponent.h"

#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "TestEntities.h"
#include "Graphics/ParticleManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs emitter components against a real particle manager and checks who owns an emitter and when
// it goes. The fixture builds one entity definition by hand with a single emitter component, and
// Make creates entities from it. Frame advances the manager, which is when emitters take their
// entity's position and finished ones are deleted. A pointer to a released or killed emitter may
// therefore be read only until the frame that removes it.
class EmitterComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager is shared by all emitter components and must be set before an entity is
        // made, since the emitter is created along with it.
        EmitterComponent::SetParticleManager(&m_particles);
        // No loader fills this definition, so the function that creates its component has to be
        // set by hand.
        m_def.create = &EmitterComponent::Create;
        m_def.m_params.pattern = 4;
        m_def.m_params.quantity = 2;
        m_def.m_params.fade = 0.5f;
        // Added to the entity height of 1.5 this gives the 1.75 expected in the position checks.
        m_def.m_params.heightOffset = 0.25f;
        m_entityDef.name = "Torch";
        m_entityDef.height = 1.5f;
        m_entityDef.components.push_back(&m_def);
    }

    void TearDown() override {
        // Entities go first, while the manager their emitters live in is still set. The shared
        // pointer is cleared last, so it does not outlast m_particles.
        m_entities.DestroyAll();
        m_particles.ClearAll();
        EmitterComponent::SetParticleManager(nullptr);
    }

    Entity* Make(const glm::vec2& position) { return m_entities.Make(&m_entityDef, position); }
    void Destroy(Entity* entity) { m_entities.Destroy(entity); }

    static EmitterComponent* Emitter(Entity* entity) {
        return static_cast<EmitterComponent*>(entity->GetComponent(CT_EMITTER));
    }

    void Frame() { m_particles.UpdateAndDraw(glm::mat4(1.0f), 0.016f); }

    // Members are destroyed in reverse order, so the entities go before the definitions and the
    // manager they point to.
    ParticleManager m_particles;
    EmitterComponentDef m_def{"TorchFire"};
    EntityDef m_entityDef;
    TestEntities m_entities;
};

} // namespace

TEST_F(EmitterComponentTest, OwnsOneEmitterThatFollowsItsEntity) {
    Entity* torch = Make(glm::vec2(3.0f, 4.0f));
    ParticleEmitter* emitter = Emitter(torch)->GetEmitter();
    ASSERT_TRUE(emitter);
    EXPECT_EQ(emitter->GetOwner(), Emitter(torch));
    EXPECT_EQ(emitter->Params().pattern, 4);
    EXPECT_EQ(m_particles.GetEmitters().size(), 1u);
    Frame();
    EXPECT_EQ(emitter->m_position, glm::vec3(3.0f, 4.0f, 1.75f));
    torch->SetPosition(glm::vec2(6.0f, 1.0f));
    // The emitter's position is read only after a frame has passed since the move.
    Frame();
    EXPECT_EQ(emitter->m_position, glm::vec3(6.0f, 1.0f, 1.75f));
    EXPECT_EQ(emitter->GetParticle(2).position, glm::vec3(6.0f, 1.0f, 1.75f));  // the fountain's source
}

TEST_F(EmitterComponentTest, DisableLetsGoAndEnableMakesAFreshEmitter) {
    Entity* torch = Make(glm::vec2(3.0f, 4.0f));
    ParticleEmitter* first = Emitter(torch)->GetEmitter();
    Frame();
    Emitter(torch)->Disable();
    EXPECT_EQ(Emitter(torch)->GetEmitter(), nullptr);
    // Disable only lets go: the emitter stays in the manager without an owner, so it can still be
    // read here.
    EXPECT_FALSE(first->IsActive());
    EXPECT_EQ(first->GetOwner(), nullptr);
    Emitter(torch)->Enable();
    ParticleEmitter* second = Emitter(torch)->GetEmitter();
    ASSERT_TRUE(second);
    // The first emitter is still allocated, so a different address really means a new one.
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->IsActive());
    EXPECT_EQ(second->GetUsedCount(), 0);
    // The released one fades (life 1.0 at 0.5 a frame) and is gone within three frames.
    for (int f = 0; f < 3; ++f)
        Frame();
    EXPECT_EQ(m_particles.GetEmitters(), std::vector<ParticleEmitter*>{second});
}

TEST_F(EmitterComponentTest, NewDefinitionKillsTheOldEmitterAtOnce) {
    Entity* torch = Make(glm::vec2(3.0f, 4.0f));
    ParticleEmitter* first = Emitter(torch)->GetEmitter();
    Frame();
    EmitterComponentDef other("Sparks");
    other.m_params.pattern = 0;
    Emitter(torch)->SetDef(&other);
    // Dead is stronger than inactive: there is no fade, and the single frame below removes it,
    // where a released emitter is given three.
    EXPECT_TRUE(first->IsDead());
    EXPECT_EQ(first->GetOwner(), nullptr);
    ParticleEmitter* second = Emitter(torch)->GetEmitter();
    EXPECT_EQ(second->Params().pattern, 0);
    Frame();
    EXPECT_EQ(m_particles.GetEmitters(), std::vector<ParticleEmitter*>{second});
    Emitter(torch)->SetDef(&m_def);  // the definition outlives the component, so put it back
}

TEST_F(EmitterComponentTest, DestroyLetsTheParticlesFadeThenTheManagerDeletesIt) {
    Entity* torch = Make(glm::vec2(3.0f, 4.0f));
    ParticleEmitter* emitter = Emitter(torch)->GetEmitter();
    Frame();
    Destroy(torch);
    // This frees the entity and its component, so the emitter must no longer point to its owner.
    GameObj::DeleteFlagged();
    EXPECT_FALSE(emitter->IsActive());
    EXPECT_EQ(emitter->GetOwner(), nullptr);
    ASSERT_EQ(m_particles.GetEmitters().size(), 1u);
    for (int f = 0; f < 3; ++f)
        Frame();
    EXPECT_TRUE(m_particles.GetEmitters().empty());
}

TEST_F(EmitterComponentTest, ApplyToDefRenewsEveryEmitterOfTheDefinition) {
    Entity* a = Make(glm::vec2(1.0f, 1.0f));
    Entity* b = Make(glm::vec2(5.0f, 5.0f));
    ParticleEmitter* oldA = Emitter(a)->GetEmitter();
    ParticleEmitter* oldB = Emitter(b)->GetEmitter();
    oldA->Params().radius = 3.5f;
    oldA->Params().pointSize = 22.0f;
    // Copies the parameters edited on this one emitter into the shared definition, then replaces
    // the emitters of both entities. That is how b gets a radius of 3.5 that was set only on a's
    // emitter.
    Emitter(a)->ApplyToDef();
    EXPECT_EQ(m_def.m_params.radius, 3.5f);
    EXPECT_EQ(m_def.m_params.pointSize, 22.0f);
    EXPECT_TRUE(oldA->IsDead());
    EXPECT_TRUE(oldB->IsDead());
    EXPECT_EQ(Emitter(b)->GetEmitter()->Params().radius, 3.5f);
    EXPECT_EQ(Emitter(a)->GetEmitter()->Params().pointSize, 22.0f);
}

TEST_F(EmitterComponentTest, NoParticleManagerMakesNoEmitter) {
    EmitterComponent::SetParticleManager(nullptr);
    Entity* torch = Make(glm::vec2(3.0f, 4.0f));
    EXPECT_EQ(Emitter(torch)->GetEmitter(), nullptr);
    // Without a manager there is no emitter to release or create, and both calls must cope with
    // that.
    Emitter(torch)->Disable();
    Emitter(torch)->Enable();
    EXPECT_EQ(Emitter(torch)->GetEmitter(), nullptr);
    EXPECT_TRUE(m_particles.GetEmitters().empty());
}
