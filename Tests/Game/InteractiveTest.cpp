// Interactions as timelines: destroying with a fade, building on a site, picking up a weapon;
// cancelled, failed, cut short by the actor or the object ending. Every way out gives the
// actor its move back exactly once and leaves nothing pointing at the ended process; the test
// build runs them under AddressSanitizer.
#include "Game/Interactive.h"

#include "Game/ActionProcess.h"
#include "Game/CombatWorld.h"
#include "Game/RenderComponent.h"
#include "Game/SpawnComponent.h"
#include "Graphics/Material.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* kDesign = R"(
[NoMana]
type = Entity
[Hammer]
type = Entity
[Mote]
type = Entity
[Bridge]
type = Entity
[Hero]
type = Entity
move = HeroMove
body = HeroBody
combat = HeroCombat
mana = HeroMana
inventory = HeroInventory
actor = HeroActor
[Club]
type = Entity
weapon = ClubWeapon
[Sword]
type = Entity
weapon = SwordWeapon
interactive = Take
[Stone]
type = Entity
interactive = Take
[Crate]
type = Entity
body = CrateBody
interactive = Smash
[Safe]
type = Entity
interactive = Crack
[Nest]
type = Entity
spawn = NestSpawn
interactive = Smash
[Site]
type = Entity
interactive = Raise
[Plot]
type = Entity
interactive = RaiseKeep
[Dummy]
type = Entity
body = DummyBody
[HeroMove]
type = Move
speed = 2
[HeroBody]
type = Body
shape = Circle
radius = 0.3
mass = 1
[HeroCombat]
type = Combat
[HeroMana]
type = Mana
mana = 100
regen = 0
nomana = NoMana
[HeroInventory]
type = Inventory
initialweapons = (0|Club)
[HeroActor]
type = Actor
[ClubWeapon]
type = Weapon
weapontype = Melee
droppable = 1
startattacktime = 0.5
[SwordWeapon]
type = Weapon
weapontype = Melee
[CrateBody]
type = Body
shape = Square
width = 0.8
height = 0.8
static = 1
[DummyBody]
type = Body
shape = Circle
radius = 0.3
mass = 1
[NestSpawn]
type = Spawn
pattern = Circle
radius = 1
frequency = 0.5
spawn = Mote
[Smash]
type = Interactive
action = Destroy
fade = 1
range = 1.5
arc = 90
delay = 1
manacost = 20
disablemove = 1
startsound = Creak
endsound = Crash
icon = Hammer
[Crack]
type = Interactive
action = Destroy
range = 1.5
arc = 90
delay = 1
cancellable = 0
[Raise]
type = Interactive
action = Build
object = Bridge
fade = 1
range = 1.5
arc = 90
delay = 1
disablemove = 1
endsound = Built
[RaiseKeep]
type = Interactive
action = Build
object = Bridge
destroyonfail = 0
fade = 1
range = 1.5
arc = 90
delay = 1
[Take]
type = Interactive
action = Pickup
range = 1.5
arc = 90
delay = 5
endsound = Taken
)";

// The process updates a countdown of seconds takes, the first one in the step it starts.
int UpdatesFor(float seconds) {
    int updates = 0;
    do {
        seconds -= kStepDt;
        ++updates;
    } while (seconds > 0.0f);
    return updates;
}

class InteractiveTest : public CombatWorld {
public:
    void SetUp() override {
        CombatWorld::SetUp();
        m_core.m_onMessage = [this](IMessage* msg) {
            if (msg->type != MSG_PLAYSOUND)
                return;
            const PlaySoundMsg* sound = static_cast<PlaySoundMsg*>(msg);
            m_sounds.push_back(sound->m_name);
            m_soundPlaces.push_back(sound->m_position);
        };
    }

    // The hero at (5.5, 5.5) facing +x, the object one tile ahead.
    void StartWith(const std::string& object) {
        Start(kDesign);
        m_sounds.clear();
        m_soundPlaces.clear();
        // Headless worlds make no render components: fading objects get one by hand.
        m_material.m_effectTexture = nullptr;
        for (const char* name : {"Crate", "Site", "Plot"}) {
            auto render = std::make_unique<RenderDef>("TestRender", nullptr);
            render->material = &m_material;
            render->create = &RenderComponent::Create;
            EntityDef* def = g_design->GetEntityDef(name);
            def->components.insert(def->components.begin(), render.get());
            m_renders.push_back(std::move(render));
        }
        m_hero = Spawn("Hero", {5.5f, 5.5f}, Human());
        m_object = Spawn(object, {6.5f, 5.5f});
        m_objectId = m_object->GetId();
    }
    void TearDown() override {
        CombatWorld::TearDown();
        for (auto& render : m_renders)
            render->material = nullptr;
        m_renders.clear();
    }

    void Perform() {
        PerformActionMsg msg;
        msg.m_entityId = m_hero->GetId();
        Send(msg);
    }
    void Cancel() {
        CancelActionMsg msg;
        msg.m_entityId = m_hero->GetId();
        Send(msg);
    }
    Actor* HeroActor() const { return Get<Actor>(m_hero, CT_ACTOR); }
    MoveComponent* HeroMove() const { return Get<MoveComponent>(m_hero, CT_MOVE); }
    float Mana() const { return Get<ManaComponent>(m_hero, CT_MANA)->GetMana(); }
    Interactive* ObjectInteractive() const { return Get<Interactive>(m_object, CT_INTERACTIVE); }
    float Alpha(const Entity* e) const { return Get<RenderComponent>(e, CT_RENDER)->GetRenderSettings().alpha; }
    bool ObjectAlive() const { return GetEntity(m_objectId) != nullptr; }
    // Nothing points at an ended action any more.
    void ExpectIdle() {
        EXPECT_EQ(HeroActor()->GetCurrentAction(), nullptr);
        if (ObjectAlive()) {
            EXPECT_EQ(ObjectInteractive()->GetCurrentProcess(), nullptr);
        }
    }

    Material m_material;
    std::vector<std::unique_ptr<RenderDef>> m_renders;
    std::vector<glm::vec2> m_soundPlaces;
    Entity* m_hero = nullptr;
    Entity* m_object = nullptr;
    uint32_t m_objectId = 0;
};

// A destroy fades the crate linearly; cancelled halfway it is whole again at no cost. Done in
// full it costs the mana, plays the end sound and clears the tiles.
TEST_F(InteractiveTest, DestroyFadesThenCancelOrSuccess) {
    StartWith("Crate");
    EXPECT_EQ(Level::GetCollisionData(m_object->GetPosition()), 1);
    m_hero->SetRotation(30.0f);
    Perform();
    EXPECT_EQ(CountSounds("Creak"), 1) << "an action that costs mana starts with its sound";
    Step();
    EXPECT_EQ(m_hero->GetRotation(), 0.0f) << "turned to face the crate";
    EXPECT_FALSE(HeroMove()->IsEnabled());
    EXPECT_EQ(Count("Hammer"), 1);
    for (int step = 1; step <= 30; ++step) {
        SCOPED_TRACE(step);
        EXPECT_NEAR(Alpha(m_object), 1.0f - static_cast<float>(step) / 60.0f, 1e-4f);
        if (step < 30)
            Step();
    }
    Cancel();
    Step();
    EXPECT_EQ(Alpha(m_object), 1.0f);
    EXPECT_TRUE(HeroMove()->IsEnabled());
    EXPECT_EQ(Mana(), 100.0f);
    EXPECT_EQ(CountSounds("Crash"), 0);
    EXPECT_EQ(Count("Hammer"), 0);
    ExpectIdle();

    Perform();
    Step(UpdatesFor(1.0f) - 1);
    EXPECT_TRUE(ObjectAlive());
    Step();
    EXPECT_FALSE(ObjectAlive());
    EXPECT_EQ(Level::GetCollisionData(glm::vec2(6.5f, 5.5f)), 0);
    EXPECT_EQ(Mana(), 80.0f);
    EXPECT_EQ(CountSounds("Crash"), 1);
    EXPECT_EQ(Count("Hammer"), 0);
    EXPECT_TRUE(HeroMove()->IsEnabled());
    ExpectIdle();
}

// Whatever ends a destroy, the held move component comes back exactly once: the move starts
// disabled once more, so a missing or a second re-enable both show.
TEST_F(InteractiveTest, EveryEndGivesTheMoveBackOnce) {
    enum Cause { SUCCESS, CANCEL, ATTACK, DISABLE_ACTOR, DESTROY_OBJECT };
    struct Row {
        const char* name;
        Cause cause;
        bool objectRemains;
    } rows[] = {
        {"success", SUCCESS, false},
        {"cancel", CANCEL, true},
        {"a new attack", ATTACK, true},
        {"the actor disabled", DISABLE_ACTOR, true},
        {"the object destroyed", DESTROY_OBJECT, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StartWith("Crate");
        HeroMove()->Disable();
        Perform();
        Step(20);
        ASSERT_NE(HeroActor()->GetCurrentAction(), nullptr);
        switch (row.cause) {
        case SUCCESS: Step(41); break;
        case CANCEL: Cancel(); break;
        case ATTACK:
            Attack(m_hero, 0);
            StopAttack(m_hero, 0);
            Step(60);  // the attack's own hold on the move ends with it
            break;
        case DISABLE_ACTOR:
            HeroActor()->Disable();
            HeroActor()->Enable();
            break;
        case DESTROY_OBJECT: Kill(m_object); break;
        }
        Step();
        EXPECT_EQ(ObjectAlive(), row.objectRemains);
        if (row.objectRemains) {
            EXPECT_EQ(Alpha(m_object), 1.0f);
        }
        EXPECT_EQ(Count("Hammer"), 0);
        EXPECT_EQ(Mana(), row.cause == SUCCESS ? 80.0f : 100.0f);
        EXPECT_FALSE(HeroMove()->IsEnabled()) << "re-enabled more than once";
        HeroMove()->Enable();
        EXPECT_TRUE(HeroMove()->IsEnabled()) << "never re-enabled";
        if (row.cause != ATTACK)
            ExpectIdle();
        Stop();
    }
}

// The actor's destruction reaches the action through its watcher: the action aborts and the
// crate is whole again; the dead actor's move component is left alone.
TEST_F(InteractiveTest, TheActorDyingAbortsTheAction) {
    StartWith("Crate");
    Perform();
    Step(20);
    Smart<ActionProcess> process = ObjectInteractive()->GetCurrentProcess();
    Kill(m_hero);
    EXPECT_EQ(process->GetState(), IProcess::ABORTED);
    EXPECT_EQ(process->GetActor(), nullptr);
    Step();
    EXPECT_EQ(ObjectInteractive()->GetCurrentProcess(), nullptr);
    EXPECT_EQ(Alpha(m_object), 1.0f);
    EXPECT_EQ(Count("Hammer"), 0);
    process = nullptr;
    Step();
}

// An attack aborts a running action, and an action aborts an attack in its wind-up.
TEST_F(InteractiveTest, ActionsAndAttacksEndEachOther) {
    StartWith("Crate");
    Perform();
    Step(5);
    Smart<IProcess> action = HeroActor()->GetCurrentAction();
    Attack(m_hero, 0);
    EXPECT_EQ(action->GetState(), IProcess::ABORTED);
    Step();
    Smart<IProcess> attack = HeroActor()->GetCurrentAction();
    ASSERT_NE(attack.Get(), nullptr);
    EXPECT_NE(attack.Get(), action.Get());
    Perform();
    EXPECT_EQ(attack->GetState(), IProcess::ABORTED);
    EXPECT_EQ(HeroActor()->GetCurrentAction(), ObjectInteractive()->GetCurrentProcess());
    Step(70);
    EXPECT_FALSE(ObjectAlive());
    action = nullptr;
    attack = nullptr;
}

// A nest's waves pause while it is being destroyed and go on if the action is cancelled.
TEST_F(InteractiveTest, DestroyingASpawnerPausesIt) {
    StartWith("Nest");
    Step();
    EXPECT_EQ(Count("Mote"), 1);
    Perform();
    Step(60);
    EXPECT_EQ(Count("Mote"), 1) << "paused while the action runs";
    Cancel();
    Step();
    EXPECT_EQ(Count("Mote"), 1);
    Step(31);
    EXPECT_EQ(Count("Mote"), 2) << "running again";
    Perform();
    Step(62);
    EXPECT_FALSE(ObjectAlive());
    EXPECT_EQ(Count("Mote"), 2);
}

// The site fades in and becomes the object, turned the same way. A blocked site aborts at once and is lost with
// destroyonfail, kept whole without it; a site that dies mid-build is destroyed only once.
TEST_F(InteractiveTest, BuildTimelines) {
    StartWith("Site");
    m_object->SetRotation(90.0f);
    Perform();
    Step(30);
    EXPECT_NEAR(Alpha(m_object), 0.5f, 1e-4f);
    Step(31);
    EXPECT_FALSE(ObjectAlive());
    ASSERT_EQ(Count("Bridge"), 1);
    for (const auto& entry : g_entities) {
        if (entry.second->GetDef()->name == "Bridge") {
            EXPECT_EQ(entry.second->GetPosition(), glm::vec2(6.5f, 5.5f));
            EXPECT_EQ(entry.second->GetRotation(), 90.0f) << "turned as its site";
            EXPECT_EQ(entry.second->GetOwner(), g_neutralPlayer);
        }
    }
    EXPECT_EQ(CountSounds("Built"), 1);
    EXPECT_TRUE(HeroMove()->IsEnabled());
    ExpectIdle();
    Stop();

    for (const char* site : {"Site", "Plot"}) {
        SCOPED_TRACE(site);
        StartWith(site);
        Spawn("Dummy", {6.6f, 5.5f});
        Perform();
        Step();
        EXPECT_EQ(ObjectAlive(), std::string(site) == "Plot");
        EXPECT_EQ(Count("Bridge"), 0);
        EXPECT_TRUE(HeroMove()->IsEnabled());
        ExpectIdle();
        Stop();
    }

    StartWith("Site");
    Perform();
    Step(20);
    Kill(m_object);
    Step();
    EXPECT_FALSE(ObjectAlive());
    EXPECT_EQ(Count("Bridge"), 0);
    EXPECT_TRUE(HeroMove()->IsEnabled());
    ExpectIdle();
}

// A pickup is over on its first update whatever its delay: the weapon goes into its slot and
// the one there is dropped at the carrier; the end sound plays where the weapon lay.
TEST_F(InteractiveTest, PickupTakesTheWeaponAtOnce) {
    StartWith("Sword");
    Inventory* inventory = Get<Inventory>(m_hero, CT_INVENTORY);
    Weapon* club = inventory->GetWeapon(0);
    ASSERT_NE(club, nullptr);
    Perform();
    Step();
    EXPECT_EQ(inventory->GetWeapon(0), Get<Weapon>(m_object, CT_WEAPON));
    EXPECT_EQ(club->GetCarrier(), nullptr);
    EXPECT_EQ(club->GetOwner()->GetPosition(), m_hero->GetPosition());
    EXPECT_EQ(m_object->GetPosition(), glm::vec2(-1.0f, -1.0f));
    ASSERT_EQ(CountSounds("Taken"), 1);
    EXPECT_EQ(m_soundPlaces.back(), glm::vec2(6.5f, 5.5f));
    ExpectIdle();
    EXPECT_EQ(Get<Actor>(m_hero, CT_ACTOR)->ChooseInteractive(), nullptr) << "carried: off the tiles";
    Stop();

    StartWith("Stone");
    Perform();
    Step();
    EXPECT_TRUE(ObjectAlive()) << "not a weapon: nothing to take";
    EXPECT_EQ(CountSounds("Taken"), 0);
    ExpectIdle();
}

// Not cancellable: the action is made without its actor and fails at once. The actor never
// holds it, so a second try reaches no ended process.
TEST_F(InteractiveTest, NotCancellableFailsAtOnceAndLeavesNothingBehind) {
    StartWith("Safe");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        Perform();
        EXPECT_EQ(HeroActor()->GetCurrentAction(), nullptr);
        Step();
        Step();
        EXPECT_TRUE(ObjectAlive());
        ExpectIdle();
    }
    Attack(m_hero, 0);
    Step();
    HeroActor()->Disable();
    HeroActor()->Enable();
}

// Too little mana shows the indicator and starts nothing; an action power-up of 0.5 halves the
// delay, and the fade still starts from whole.
TEST_F(InteractiveTest, ManaAndActionSpeed) {
    StartWith("Crate");
    ManaComponent* mana = Get<ManaComponent>(m_hero, CT_MANA);
    mana->UseMana(90.0f);
    Perform();
    EXPECT_EQ(Count("NoMana"), 1);
    EXPECT_EQ(ObjectInteractive()->GetCurrentProcess(), nullptr);
    EXPECT_EQ(CountSounds("Creak"), 0);
    Stop();

    StartWith("Crate");
    PowerupInfo info;
    info.m_type = PU_ACTION;
    info.m_speedBoost = 0.5f;
    ApplyPowerup(m_hero, info, true);
    Perform();
    Step();
    EXPECT_NEAR(Alpha(m_object), 1.0f - 1.0f / 30.0f, 1e-4f);
    // The delay of 1 s at twice the speed: 0.5 s, the first update already done.
    Step(UpdatesFor(0.5f) - 2);
    EXPECT_TRUE(ObjectAlive()) << "one step early";
    Step();
    EXPECT_FALSE(ObjectAlive());
}

} // namespace
