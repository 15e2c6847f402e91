// Animation components on the shipped hero model, read without GL: the default clip, clip
// lists of two definitions sharing the model, power-up speed factors and stunning.
#include "Game/AnimationComponent.h"

#include "ArtPipeline/Skeleton.h"
#include "Game/ComponentDefs.h"
#include "Game/RenderComponent.h"
#include "Graphics/Material.h"
#include "Graphics/Model.h"
#include "Graphics/PrimitiveShapes.h"
#include "Main/Messages.h"
#include "Support/LogCapture.h"
#include "Support/TestFiles.h"
#include "TestEntities.h"
#include "WorldFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The clips of the hero model as the shipped design names them (frames 0..170).
void FillCharacterClips(AnimationDef& def, bool withStun) {
    // The frame range sets the scale for the clips: frames 0 to 20 out of 170 become 20/170 of the
    // model's whole animation time.
    def.m_firstFrame = 0;
    def.m_lastFrame = 170;
    // After the first and last frame come the play mode (0 loops, 1 plays once), the follow-up
    // clip, the play time in seconds and the type. Only Attack names a follow-up here, because the
    // looping clips never finish.
    def.filmClips = {MakeFilmClip("Idle", 0, 20, 0, "", 2.0f, ANIM_IDLE),
                     MakeFilmClip("Move", 25, 45, 0, "", 0.8f, ANIM_MOVE),
                     MakeFilmClip("Attack", 50, 70, 1, "Idle", 0.5f, ANIM_ATTACK)};
    def.startingAnimation[ANIM_IDLE] = "Idle";
    def.startingAnimation[ANIM_MOVE] = "Move";
    def.startingAnimation[ANIM_ATTACK] = "Attack";
    // Without this part the definition has neither a stun clip nor a starting animation for
    // ANIM_STUN, which is the case the stun test needs for its second entity.
    if (withStun) {
        def.filmClips.push_back(MakeFilmClip("Stun", 100, 120, 1, "Idle", 1.0f, ANIM_STUN));
        def.startingAnimation[ANIM_STUN] = "Stun";
    }
}

class AnimationComponentTest : public ::testing::Test {
protected:
    // The definitions are wired by hand in place of a design file. They refer to each other and to
    // the model by plain pointers into this fixture, so every entity made from them has to be gone
    // before the fixture is.
    void SetUp() override {
        m_model = Model::Load(std::string(QUILL_DATA_ROOT) + "/Assets/Model/Hero.bin");
        ASSERT_TRUE(m_model);
        ASSERT_EQ(m_model->modelType, Model::Skinned);
        // The material only borrows the model; m_model keeps the ownership.
        m_material.m_model = m_model.get();
        m_renderDef.create = &RenderComponent::Create;
        m_renderDef.material = &m_material;
        m_animationDef.create = &AnimationComponent::Create;
        FillCharacterClips(m_animationDef, true);
        m_entityDef.name = "Hero";
        m_entityDef.components = {&m_renderDef, &m_animationDef};
    }

    // Entities go first, while the definitions and the model they use still exist. The material is
    // a fixture member and not a heap object, so the render definition lets go of it before either
    // is destroyed.
    void TearDown() override {
        m_entities.DestroyAll();
        m_renderDef.material = nullptr;
    }

    // The cast is unchecked, so the entity's definition must list an animation component.
    static AnimationComponent* Animation(Entity* entity) {
        return static_cast<AnimationComponent*>(entity->GetComponent(CT_ANIMATION));
    }

    // The message carries a pointer to the caller's info, not a copy, and its field is not const,
    // hence the cast. Removing a power-up needs the same values as applying it, since the factor
    // is divided out again.
    static void SendPowerup(Entity* entity, const PowerupInfo& info, bool apply) {
        ApplyPowerupMsg msg;
        msg.m_info = const_cast<PowerupInfo*>(&info);
        msg.m_apply = apply ? 1 : 0;
        entity->HandleMessage(&msg);
    }

    std::unique_ptr<Model> m_model;
    Material m_material;
    RenderDef m_renderDef{"HeroRender", nullptr};
    AnimationDef m_animationDef{"CharacterAnimation"};
    EntityDef m_entityDef;
    TestEntities m_entities;
};

} // namespace

// Starting the default clip needs no PlayClip call: making the entity is enough, and it also makes
// the animation component known to the render component.
TEST_F(AnimationComponentTest, StartsOnTheDefaultClipAndPlaysTheHeroClips) {
    Entity* hero = m_entities.Make(&m_entityDef, glm::vec2(1.0f, 1.0f));
    AnimationComponent* animation = Animation(hero);
    ASSERT_TRUE(animation->GetCurrentClip().clip);
    EXPECT_EQ(animation->GetPlayback().GetCurrentName(), "Idle");
    EXPECT_EQ(animation->GetCurrentType(), ANIM_IDLE);
    EXPECT_EQ(static_cast<RenderComponent*>(hero->GetComponent(CT_RENDER))->GetAnimationComponent(), animation);
    // Twenty frames of a 170-frame animation, whatever the model's seconds per frame.
    const float spf = m_model->m_animationDataSet->wholeAnimation->duration / 170.0f;
    // The clip's duration is animation time cut from the model, not the 2 seconds of play time
    // given in the definition. The play time only sets the pace.
    EXPECT_NEAR(animation->GetCurrentClip().clip->duration, 20.0f * spf, 1e-5f);
    // There is one current key index for each joint of the skeleton.
    EXPECT_EQ(animation->GetCurrentClip().m_currentJointPosesFrame.size(),
              m_model->m_animationDataSet->skeleton->numberOfJoints);

    animation->PlayClip("Attack");
    // Half a second of play time in frames of 1/60 s: the float sum of 30 steps stays a hair
    // below this clip's duration, so the 31st frame ends it. The follow-up is Idle again.
    int frames = 0;
    // The limit of 100 frames keeps a clip that never ends from hanging the test.
    while (animation->GetPlayback().GetCurrentName() == "Attack" && frames < 100) {
        animation->Update(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 31);
    EXPECT_EQ(animation->GetPlayback().GetCurrentName(), "Idle");
    EXPECT_EQ(animation->GetCurrentType(), ANIM_IDLE);
}

TEST_F(AnimationComponentTest, AFinishedClipSendsTheFollowUpsTypeAndItsEntity) {
    // The recorder joins the core as a system and so sees the messages the animation sends. It
    // keeps the type and the entity id of the completion messages and drops the others.
    struct CompleteRecorder : ISystem {
        std::string GetName() override { return "Recorder"; }
        void Update(float) override {}
        void HandleMessage(IMessage* msg) override {
            if (msg->type != MSG_ANIMATION_COMPLETE)
                return;
            const AnimationCompleteMsg* complete = static_cast<AnimationCompleteMsg*>(msg);
            received.emplace_back(complete->m_animation, complete->GetEntityId());
        }
        std::vector<std::pair<int, uint32_t>> received;
    } recorder;
    NoSystemsFactory factory;
    Core core(factory);
    // The recorder lives on the stack, so the core's system list is emptied before the core is
    // destroyed. The guard is declared after the core and therefore runs first, also when an
    // ASSERT leaves the test early.
    struct CoreGuard {
        explicit CoreGuard(Core& c) { g_core = &c; }
        ~CoreGuard() {
            g_core->m_systems.clear();
            g_core = nullptr;
        }
    } guard(core);
    core.m_systems.push_back(&recorder);

    Entity* hero = m_entities.Make(&m_entityDef, glm::vec2(1.0f, 1.0f));
    // Attack ends on the 31st of the 100 frames. The other 69 make 1.15 s of Idle, so a second
    // message could only come from a clip that did not finish.
    Animation(hero)->PlayClip("Attack");
    for (int f = 0; f < 100; ++f)
        Animation(hero)->Update(1.0f / 60.0f);
    // Idle loops on: one message for the one clip that finished.
    ASSERT_EQ(recorder.received.size(), 1u);
    // The message is sent after the switch to the follow-up, so it carries ANIM_IDLE and not
    // ANIM_ATTACK.
    EXPECT_EQ(recorder.received[0].first, ANIM_IDLE);
    EXPECT_EQ(recorder.received[0].second, hero->GetId());
}

// Both entities use the same render definition and so the same model. If the clips were kept with
// the model, the second definition would replace the first one's, and the hero would no longer
// find Move.
TEST_F(AnimationComponentTest, TwoDefinitionsOfOneModelKeepTheirOwnClips) {
    Entity* hero = m_entities.Make(&m_entityDef, glm::vec2(1.0f, 1.0f));
    AnimationDef otherDef("GruntAnimation");
    otherDef.create = &AnimationComponent::Create;
    otherDef.m_firstFrame = 0;
    otherDef.m_lastFrame = 170;
    otherDef.filmClips = {MakeFilmClip("Lurk", 0, 20, 0, "", 1.0f, ANIM_IDLE),
                          MakeFilmClip("Swing", 50, 70, 1, "Lurk", 0.5f, ANIM_ATTACK)};
    otherDef.startingAnimation[ANIM_IDLE] = "Lurk";
    otherDef.startingAnimation[ANIM_ATTACK] = "Swing";
    EntityDef grunt;
    grunt.name = "Grunt";
    grunt.components = {&m_renderDef, &otherDef};
    Entity* enemy = m_entities.Make(&grunt, glm::vec2(3.0f, 1.0f));
    EXPECT_EQ(Animation(enemy)->GetPlayback().GetCurrentName(), "Lurk");
    Animation(enemy)->PlayClip("Swing");
    EXPECT_EQ(Animation(enemy)->GetCurrentType(), ANIM_ATTACK);
    Animation(hero)->PlayClip("Move");
    EXPECT_EQ(Animation(hero)->GetCurrentType(), ANIM_MOVE);
    // The enemy uses definitions that are local to this test, and TearDown runs after they are
    // gone, so the entities are destroyed here.
    m_entities.DestroyAll();
}

TEST_F(AnimationComponentTest, SpeedPowerupsScaleAndRestoreExactly) {
    Entity* hero = m_entities.Make(&m_entityDef, glm::vec2(1.0f, 1.0f));
    // This is a reference to the live playback, so the checks below see each change without
    // fetching it again.
    const AnimationPlayback& playback = Animation(hero)->GetPlayback();
    // The two kinds read different fields: a move power-up uses m_maxSpeedBoost and scales
    // ANIM_MOVE, while an action power-up uses m_speedBoost and scales attack, special and action.
    PowerupInfo move;
    move.m_type = PU_MOVE;
    move.m_maxSpeedBoost = 2.0f;
    PowerupInfo action;
    action.m_type = PU_ACTION;
    action.m_speedBoost = 1.3f;
    SendPowerup(hero, move, true);
    SendPowerup(hero, action, true);
    EXPECT_EQ(playback.m_speedFactors[ANIM_MOVE], 2.0f);
    EXPECT_EQ(playback.m_speedFactors[ANIM_ATTACK], 1.3f);
    EXPECT_EQ(playback.m_speedFactors[ANIM_SPECIAL], 1.3f);
    EXPECT_EQ(playback.m_speedFactors[ANIM_ACTION], 1.3f);
    EXPECT_EQ(playback.m_speedFactors[ANIM_IDLE], 1.0f);
    // The two power-ups touch different types, so each factor is one multiplication undone by one
    // division, and exact equality with 1 can be asked for.
    SendPowerup(hero, move, false);
    SendPowerup(hero, action, false);
    for (int t = 0; t < AnimationPlayback::kTypeCount; ++t)
        EXPECT_EQ(playback.m_speedFactors[t], 1.0f) << t;

    // A value of 0 would make the removal divide by zero: refused both ways.
    LogCapture log;
    PowerupInfo broken = move;
    broken.m_maxSpeedBoost = 0.0f;
    // Both messages have to be refused. If only the applying one were, the removal would still
    // divide a factor of 1 by zero.
    SendPowerup(hero, broken, true);
    SendPowerup(hero, broken, false);
    EXPECT_EQ(playback.m_speedFactors[ANIM_MOVE], 1.0f);
    EXPECT_NE(log.Text().find("power-up speed value 0.000000 is not a positive number"), std::string::npos);
}

TEST_F(AnimationComponentTest, StunOnlyWithAStunClipAndLeavesToItsFollowUp) {
    PowerupInfo stun;
    stun.m_type = PU_DISABLE;
    Entity* hero = m_entities.Make(&m_entityDef, glm::vec2(1.0f, 1.0f));
    // Move is playing when the stun comes, which shows that the end of the stun leads to the stun
    // clip's follow-up, Idle, and not back to what was interrupted.
    Animation(hero)->PlayClip("Move");
    SendPowerup(hero, stun, true);
    EXPECT_EQ(Animation(hero)->GetPlayback().GetCurrentName(), "Stun");
    EXPECT_EQ(Animation(hero)->GetCurrentType(), ANIM_STUN);
    SendPowerup(hero, stun, false);
    EXPECT_EQ(Animation(hero)->GetPlayback().GetCurrentName(), "Idle");

    AnimationDef noStun("NoStun");
    noStun.create = &AnimationComponent::Create;
    FillCharacterClips(noStun, false);
    EntityDef plain;
    plain.name = "Plain";
    plain.components = {&m_renderDef, &noStun};
    Entity* other = m_entities.Make(&plain, glm::vec2(2.0f, 1.0f));
    // With no stun clip to play, both applying and removing leave the running clip alone.
    Animation(other)->PlayClip("Move");
    SendPowerup(other, stun, true);
    EXPECT_EQ(Animation(other)->GetPlayback().GetCurrentName(), "Move");
    SendPowerup(other, stun, false);
    EXPECT_EQ(Animation(other)->GetPlayback().GetCurrentName(), "Move");
    // noStun and plain end with this test, before TearDown would destroy the entities that use
    // them.
    m_entities.DestroyAll();
}

TEST_F(AnimationComponentTest, AStaticRenderModelIsADesignFault) {
    // The statement runs in a child process, so swapping the fixture's material does not reach the
    // parent. A Cube has no skeleton to animate, and making the entity ends the process with exit
    // code 1.
    EXPECT_EXIT(
        {
            Cube cube;
            Material shape;
            shape.m_model = &cube;
            m_renderDef.material = &shape;
            m_entities.Make(&m_entityDef, glm::vec2(1.0f, 1.0f));
        },
        testing::ExitedWithCode(1), "");
}
