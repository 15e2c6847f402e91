// Entities made from a design: component order and lookup, sibling lookup in PostInit,
// ownership, placement and rotation, death with corpse and sound, the shared release of an
// entity and its components, nested disabling, and the physics messages' references.
#include "Game/Entity.h"

#include "Game/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Creates entities from a loaded design in a small world and checks their life from creation to
// release. Fake components log their calls to FakeEvents, while m_recorder collects messages and
// sounds. Death has two stages: Kill takes the entity out of the lookups at once, and
// GameObj::DeleteFlagged frees the memory later, once no reference holds it. Tests that count
// objects or read a dead entity depend on that gap. Calls that must stop the program are run as
// death tests.
class EntityTest : public WorldFixture {
public:
    void SetUp() override {
        WorldFixture::SetUp();
        StartWorld(kWorldDesign, "[INFO]\nmapsizex = 10\nmapsizey = 8\ntilesize = 2\n");
        // Starting the world may already log calls and messages, so both records start empty for
        // each test.
        FakeEvents().clear();
        m_recorder.types.clear();
    }
    Entity* Make(const char* def, const glm::vec2& at = glm::vec2(4.0f, 6.0f)) {
        return Entity::Create(g_design->GetEntityDef(def), g_players[0], at);
    }
    // Flags the entity, then runs its death handling. With silent set there is no corpse and no
    // sound. The memory stays until DeleteFlagged runs.
    static void Kill(Entity* entity, bool silent) {
        entity->FlagForDeletion();
        entity->OnDestroy(silent);
    }
};

TEST_F(EntityTest, ComponentsComeSortedByTypeAndLookupFindsExactlyThose) {
    Entity* knight = Make("Knight");
    ASSERT_EQ(knight->GetComponents().size(), 3u);
    EXPECT_EQ(knight->GetComponents()[0]->GetType(), CT_BODY);
    EXPECT_EQ(knight->GetComponents()[1]->GetType(), CT_SCRIPT);
    EXPECT_EQ(knight->GetComponents()[2]->GetType(), CT_LIFE);
    // Going through all the types also shows that a missing one gives null and not a neighbour in
    // the sorted list.
    for (int t = 0; t < NUM_COMPONENT_TYPES; ++t) {
        SCOPED_TRACE(t);
        Component* found = knight->GetComponent(static_cast<ComponentType>(t));
        const bool present = t == CT_BODY || t == CT_SCRIPT || t == CT_LIFE;
        ASSERT_EQ(found != nullptr, present);
        if (found) {
            EXPECT_EQ(found->GetType(), t);
        }
    }
    EXPECT_EQ(Make("Marker")->GetComponent(CT_RENDER), nullptr);
}

TEST_F(EntityTest, PostInitRunsOnceEveryComponentExistsAndBeforeThePlacement) {
    std::vector<bool> siblingsFound;
    FakePostInitHook() = [&](FakeComponent& c) {
        // Life has the highest type of the three and is set up last. When the body already finds
        // it, all components must have been created before the first PostInit.
        siblingsFound.push_back(c.GetOwner()->GetComponent(CT_LIFE) && c.GetOwner()->GetComponent(CT_BODY));
        // The entity can already be found by its id at this point, so PostInit may look it up.
        EXPECT_EQ(GetEntity(c.GetOwner()->GetId()), c.GetOwner());
    };
    Make("Knight", glm::vec2(6.0f, 2.0f));
    EXPECT_EQ(siblingsFound, std::vector<bool>({true, true, true}));
    // The leading number is the component type: 2 is the body, 9 the script and 11 the life. All
    // three PostInit calls come before the first position call.
    const std::vector<std::string> expected = {"2 postinit", "9 postinit", "11 postinit",
                                               "2 pos 6,2",  "9 pos 6,2",  "11 pos 6,2"};
    EXPECT_EQ(FakeEvents(), expected);
}

TEST_F(EntityTest, AnEntityBelongsToItsOwnerAndIsFoundByIdUntilItDies) {
    Entity* knight = Make("Knight");
    // The id is kept because the checks after the death look the entity up by number.
    const uint32_t id = knight->GetId();
    EXPECT_EQ(GetEntity(id), knight);
    EXPECT_EQ(g_players[0]->m_entities.count(id), 1u);
    EXPECT_EQ(knight->GetOwner(), g_players[0]);
    Kill(knight, true);
    // Kill alone removes the entity from the lookup and from its owner; DeleteFlagged has not run
    // yet.
    EXPECT_EQ(GetEntity(id), nullptr);
    EXPECT_EQ(g_players[0]->m_entities.count(id), 0u);
    EXPECT_EQ(GetEntity(9999), nullptr);
}

TEST_F(EntityTest, SamePositionCallsNothingButSameRotationStillNotifies) {
    Entity* knight = Make("Knight");
    FakeEvents().clear();
    // This is the default position used by Make, so nothing changes and no component is told.
    knight->SetPosition(glm::vec2(4.0f, 6.0f));
    EXPECT_TRUE(FakeEvents().empty());
    knight->SetRotation(0.0f);
    // Unlike a position, an unchanged rotation is passed on again, so two calls give two
    // notifications and two messages.
    knight->SetRotation(0.0f);
    EXPECT_EQ(std::count(FakeEvents().begin(), FakeEvents().end(), "11 rot 0"), 2);
    EXPECT_EQ(std::count(FakeEvents().begin(), FakeEvents().end(), "2 msg MSG_DIR"), 2);
    EXPECT_EQ(m_recorder.Count(MSG_DIR), 2);
}

TEST_F(EntityTest, FaceDirectionTurnsTowardsTheVectorAndIgnoresZero) {
    // Angles are in degrees, counted from the positive x axis: (0, 1) gives 90, and (1, -1) gives
    // -45, not 315. A zero vector has no direction and leaves the rotation as it was.
    struct Row {
        glm::vec2 direction;
        float expected;
    } rows[] = {{{0.0f, 0.0f}, 33.0f}, {{0.0f, 1.0f}, 90.0f}, {{-1.0f, 0.0f}, 180.0f}, {{1.0f, -1.0f}, -45.0f}};
    Entity* knight = Make("Knight");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        // Starting each row from 33 gives the zero vector a value to keep and stops one row's
        // result from passing for the next.
        knight->SetRotation(33.0f);
        knight->FaceDirection(row.direction);
        EXPECT_NEAR(knight->GetRotation(), row.expected, 1e-4f);
    }
}

TEST_F(EntityTest, TheCorpseAppearsOnlyWhileRunningAndNotSilent) {
    struct Row {
        bool running;
        bool silent;
        bool corpse;
    } rows[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "running " << row.running << " silent " << row.silent);
        m_recorder.sounds.clear();
        Entity* knight = Make("Knight", glm::vec2(8.0f, 2.0f));
        knight->SetRotation(135.0f);
        const size_t before = g_entities.size();
        // The flag is changed only around the death, because the next row needs a running world
        // again.
        m_logic->m_running = row.running;
        Kill(knight, row.silent);
        m_logic->m_running = true;
        // The knight leaves g_entities at once. A corpse takes its place in the count, so the size
        // is either unchanged or one lower.
        ASSERT_EQ(g_entities.size(), before - 1 + (row.corpse ? 1 : 0));
        if (!row.corpse) {
            EXPECT_TRUE(m_recorder.sounds.empty());
            continue;
        }
        // The map is ordered by id, and the corpse, being the newest entity, has the highest one.
        const Entity* corpse = g_entities.rbegin()->second;
        EXPECT_EQ(corpse->GetDef()->name, "Bones");
        EXPECT_EQ(corpse->GetOwner(), g_players[0]);
        EXPECT_EQ(corpse->GetPosition(), glm::vec2(8.0f, 2.0f));
        EXPECT_EQ(corpse->GetRotation(), 135.0f);
        EXPECT_EQ(m_recorder.sounds, std::vector<std::string>({"Scream", "Rattle"}));
    }
}

TEST_F(EntityTest, AReferenceToOneComponentKeepsTheWholeEntityAlive) {
    Entity* knight = Make("Knight");
    const int32_t before = GameObj::GetLiveCount();
    Smart<Component> life = knight->GetComponent(CT_LIFE);
    Kill(knight, true);
    GameObj::DeleteFlagged();
    // The knight is flagged and out of the lookup, but the reference to its life component holds
    // back the entity and all its components.
    EXPECT_EQ(GameObj::GetLiveCount(), before);
    EXPECT_EQ(life->GetOwner(), knight);
    life = nullptr;
    // Dropping the last reference frees the knight and its three components together, with no
    // further DeleteFlagged call.
    EXPECT_EQ(GameObj::GetLiveCount(), before - 4);
}

TEST_F(EntityTest, PhysicsMessagesHoldTheirEntitiesUntilTheyGo) {
    Entity* a = Make("Knight");
    Entity* b = Make("Coin");
    const int32_t before = GameObj::GetLiveCount();
    {
        CollideMsg collide;
        collide.m_entityA = a->GetId();
        // No entity has this id, so it resolves to null and not to an error.
        collide.m_entityB = 777;
        collide.ResolveEntities();
        // One count is there without the message, and the message adds the second.
        EXPECT_EQ(a->GetRefCount(), 2);
        TriggerMsg trigger;
        trigger.m_bodyId = b->GetId();
        trigger.m_triggerId = a->GetId();
        trigger.ResolveEntities();
        EXPECT_EQ(collide.m_a.Get(), a);
        EXPECT_EQ(collide.m_b.Get(), nullptr);
        EXPECT_EQ(trigger.m_body.Get(), b);
        Kill(a, true);
        Kill(b, true);
        GameObj::DeleteFlagged();
        EXPECT_EQ(GameObj::GetLiveCount(), before);
        // A second resolve drops the old references: the dead ids resolve to nothing. The
        // knight still lives through the trigger message.
        collide.ResolveEntities();
        EXPECT_EQ(collide.m_a.Get(), nullptr);
        EXPECT_EQ(GameObj::GetLiveCount(), before);
        // Neither id leads to a living entity now, so resolving again drops the last references to
        // the knight and the coin.
        trigger.m_triggerId = 0;
        trigger.ResolveEntities();
        EXPECT_EQ(trigger.m_body.Get(), nullptr);
        // Four objects for the knight with its three components and two for the coin with its one.
        EXPECT_EQ(GameObj::GetLiveCount(), before - 6);
    }
}

TEST_F(EntityTest, DisablingNestsAndAnExtraEnableIsFatal) {
    Component* life = Make("Knight")->GetComponent(CT_LIFE);
    FakeEvents().clear();
    life->Disable();
    life->Disable();
    // Two disables need two enables. After the first the component is still off, and only the
    // first Disable was passed on, so the log holds a single event.
    life->Enable();
    EXPECT_FALSE(life->IsEnabled());
    EXPECT_EQ(FakeEvents(), std::vector<std::string>({"11 disable"}));
    life->Enable();
    EXPECT_TRUE(life->IsEnabled());
    EXPECT_EQ(FakeEvents().back(), "11 enable");
    // The count is back at zero, and one more Enable would push it below, which stops the program.
    EXPECT_EXIT(life->Enable(), testing::ExitedWithCode(1), "");
}

TEST_F(EntityTest, InitWithoutDefinitionOrOwnerStopsWithTheAssertion) {
    EXPECT_EXIT(Entity::Create(nullptr, g_players[0], glm::vec2(1.0f, 1.0f)), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(Entity::Create(g_design->GetEntityDef("Knight"), nullptr, glm::vec2(1.0f, 1.0f)),
                testing::ExitedWithCode(1), "");
}

TEST_F(EntityTest, MovingADestroyedEntityIsFatal) {
    Entity* knight = Make("Knight");
    // The reference keeps the dead knight allocated, so the call below acts on a valid object that
    // has been destroyed.
    Smart<Entity> keep = knight;
    Kill(knight, true);
    EXPECT_EXIT(knight->SetPosition(glm::vec2(1.0f, 1.0f)), testing::ExitedWithCode(1), "");
}

TEST_F(EntityTest, TheEditorHelpersTurnAndDuplicateEveryEntityOfTheDefinition) {
    Entity* first = Make("Knight", glm::vec2(2.0f, 2.0f));
    Entity* second = Make("Knight", glm::vec2(4.0f, 4.0f));
    Entity* coin = Make("Coin");
    first->SetDefRotation(45.0f);
    // The call on the first knight turns every entity made from the same definition; the coin has
    // another one and stays at 0.
    EXPECT_EQ(second->GetRotation(), 45.0f);
    EXPECT_EQ(coin->GetRotation(), 0.0f);
    Entity* copy = second->DuplicateSelected();
    EXPECT_EQ(copy->GetPosition(), second->GetPosition());
    EXPECT_EQ(copy->GetRotation(), 45.0f);
    first->SetPlayer(g_neutralPlayer);
    // Changing the player must move the id from one player's map to the other's, or the entity
    // would be listed twice or not at all.
    EXPECT_EQ(g_players[0]->m_entities.count(first->GetId()), 0u);
    EXPECT_EQ(g_neutralPlayer->m_entities.count(first->GetId()), 1u);
}

TEST_F(EntityTest, ACopiedDefinitionMovesOnlyThatEntityOntoItsOwnDefinitions) {
    Entity* first = Make("Knight");
    Entity* second = Make("Knight");
    // The name is already taken by another entity definition, so the call fails and leaves the
    // entity on its old one.
    EXPECT_FALSE(first->CloneSelectedDef("Coin"));
    EXPECT_EQ(first->GetDef()->name, "Knight");
    ASSERT_TRUE(first->CloneSelectedDef("KnightCopy"));
    // The copy is registered in the design under its new name, and the entity uses that very
    // definition.
    EXPECT_EQ(first->GetDef(), g_design->GetEntityDef("KnightCopy"));
    EXPECT_EQ(second->GetDef()->name, "Knight");
    std::vector<std::string> firstDefs;
    std::vector<std::string> secondDefs;
    for (const Component* component : first->GetComponents())
        firstDefs.push_back(component->GetDef()->name);
    for (const Component* component : second->GetComponents())
        secondDefs.push_back(component->GetDef()->name);
    // Body definitions are copied for the entity; the others stay shared.
    EXPECT_EQ(firstDefs, (std::vector<std::string>{"KnightBody1", "KnightScript", "KnightLife"}));
    // The other knight keeps the original body definition, so changing the copy's body does not
    // affect it. Script and life are still common to both.
    EXPECT_EQ(secondDefs, (std::vector<std::string>{"KnightBody", "KnightScript", "KnightLife"}));
}

} // namespace
