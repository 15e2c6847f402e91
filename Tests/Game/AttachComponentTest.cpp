// Following: the same target kept, a new target replacing the old, the target's death
// stopping the follower in the same step, and the dangerous orders: a target flagged before
// the process starts, and a follower ended with and without a process.
#include "Game/AttachComponent.h"

#include "Game/CombatWorld.h"

#include <gtest/gtest.h>

namespace {

const char* kDesign = R"(
[Follower]
type = Entity
attach = Follow
[Post]
type = Entity
[Follow]
type = Attach
)";

class AttachComponentTest : public CombatWorld {
public:
    AttachComponent* AttachOf(const Entity* e) { return Get<AttachComponent>(e, CT_ATTACH); }
};

TEST_F(AttachComponentTest, FollowsUntilTheTargetDiesThenStays) {
    Start(kDesign);
    Entity* follower = Spawn("Follower", {1.0f, 1.0f});
    Entity* post = Spawn("Post", {5.0f, 5.0f});
    AttachOf(follower)->AttachTo(post);
    AttachProcess* process = AttachOf(follower)->GetProcess();
    AttachOf(follower)->AttachTo(post);
    EXPECT_EQ(AttachOf(follower)->GetProcess(), process) << "the same target keeps the process";
    EXPECT_EQ(follower->GetPosition(), glm::vec2(1.0f, 1.0f)) << "effective from the next step";
    Step();
    EXPECT_EQ(follower->GetPosition(), glm::vec2(5.0f, 5.0f));
    post->SetPosition({6.0f, 2.0f});
    Step();
    EXPECT_EQ(follower->GetPosition(), glm::vec2(6.0f, 2.0f));
    Kill(post);
    EXPECT_EQ(process->GetState(), IProcess::SUCCEEDED) << "stopped in the same step";
    Step(3);
    EXPECT_EQ(follower->GetPosition(), glm::vec2(6.0f, 2.0f));
    EXPECT_EQ(AttachOf(follower)->GetProcess(), nullptr);
}

TEST_F(AttachComponentTest, AnotherTargetEndsTheOldProcess) {
    Start(kDesign);
    Entity* follower = Spawn("Follower", {1.0f, 1.0f});
    Entity* a = Spawn("Post", {5.0f, 5.0f});
    Entity* b = Spawn("Post", {7.0f, 3.0f});
    AttachOf(follower)->AttachTo(a);
    Step();
    AttachProcess* first = AttachOf(follower)->GetProcess();
    AttachOf(follower)->AttachTo(b);
    EXPECT_EQ(first->GetState(), IProcess::FAILED);
    Step();
    EXPECT_EQ(follower->GetPosition(), glm::vec2(7.0f, 3.0f));
    // Two targets within one step: the pending one is aborted, never started.
    AttachOf(follower)->AttachTo(a);
    AttachProcess* pending = AttachOf(follower)->GetProcess();
    AttachOf(follower)->AttachTo(b);
    EXPECT_EQ(pending->GetState(), IProcess::ABORTED);
    Step();
    EXPECT_EQ(follower->GetPosition(), glm::vec2(7.0f, 3.0f));
    // Watchers hold no reference: an ended process must have left a's list.
    Kill(a);
    Step();
}

TEST_F(AttachComponentTest, TargetFlaggedBeforeTheStartIsNeverRead) {
    Start(kDesign);
    Entity* follower = Spawn("Follower", {1.0f, 1.0f});
    Entity* post = Spawn("Post", {5.0f, 5.0f});
    AttachOf(follower)->AttachTo(post);
    Kill(post);
    GameObj::DeleteFlagged();  // the target's creation reference is gone; the process keeps it
    Step(2);
    EXPECT_EQ(follower->GetPosition(), glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(AttachOf(follower)->GetProcess(), nullptr) << "reported as ended";
}

TEST_F(AttachComponentTest, FollowerEndedWithOrWithoutAProcess) {
    Start(kDesign);
    Kill(Spawn("Follower", {1.0f, 1.0f}));  // never attached
    Entity* follower = Spawn("Follower", {1.0f, 1.0f});
    Entity* post = Spawn("Post", {5.0f, 5.0f});
    AttachOf(follower)->AttachTo(post);
    Step();
    Kill(post);  // the process succeeds and is forgotten
    Step();
    Kill(follower);
    Step();
    Entity* again = Spawn("Follower", {1.0f, 1.0f});
    Entity* target = Spawn("Post", {2.0f, 2.0f});
    AttachOf(again)->AttachTo(target);
    Step();
    Kill(again);  // running: aborted, and it leaves the target's watchers
    Step();
    Kill(target);
    Step();
    EXPECT_EQ(Count("Follower"), 0);
}

} // namespace
