/*
 * Exercises two object pools that hand out copies of a template and take them back deactivated.
 * The first is looked up by template pointer and keeps just its waiting copies, as a stack. The
 * second is looked up by a string tag, and its list also holds the copies in use. Both number new
 * copies in their names, so the tests read a name to tell a reused copy from a newly made one.
 * Destroyed copies, repeated returns, unknown tags and a change of world are the edge cases.
 */
#include "core/CoolPool.h"
#include "core/SimplePool.h"
#include "tests/support/WorldTest.h"

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The quaternion constructor takes w first, so this is no rotation.
const Quaternion IDENTITY(1, 0, 0, 0);

class SimplePools : public WorldTest {
protected:
    // The pool is found by this pointer, so a test has to pass the same template throughout to
    // reach the same pool.
    std::unique_ptr<GameObject> crate = GameObject::CreateTemplate("Crate");

    GameObject* SpawnAt(const Vector3& pos) { return SimplePool::Spawn(crate.get(), pos, IDENTITY); }
};

TEST_F(SimplePools, NewCopiesAreNumberedAfterTheTemplate) {
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        GameObject* copy = SpawnAt(Vector3(0.f));
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->IsTemplate());
        EXPECT_NE(copy->GetComponent<SimplePool::PoolMember>(), nullptr);
        names.push_back(copy->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Crate (1)", "Crate (2)", "Crate (3)"}));
}

// Waiting copies come back in reverse order: a goes in, then b on top, so b leaves first. The pose
// given to Spawn must replace the one the copy had before.
TEST_F(SimplePools, LastDespawnedCopyComesBackFirstWithItsNewPose) {
    GameObject* a = SpawnAt({1, 0, 0});
    GameObject* b = SpawnAt({2, 0, 0});
    SimplePool::Despawn(a);
    SimplePool::Despawn(b);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());

    const Quaternion turned = Quat::Euler({0, 90, 0});
    GameObject* first = SimplePool::Spawn(crate.get(), {5, 6, 7}, turned);
    GameObject* second = SpawnAt({8, 0, 0});
    EXPECT_EQ(first, b);
    EXPECT_EQ(second, a);
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(first->GetTransform()->Position(), Vector3(5, 6, 7));
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::fabs(glm::dot(first->GetTransform()->Rotation(), turned)), 1.f, 1e-5f);
    EXPECT_EQ(second->GetTransform()->Position(), Vector3(8, 0, 0));
    // both were reused: no third copy was made
    EXPECT_EQ(SimplePool::FindPool(crate.get())->nextId, 3);
}

TEST_F(SimplePools, CopyDestroyedWhileWaitingIsSkipped) {
    // freed at the end of a frame, or only marked for destruction in the same frame
    for (bool stepAfterDestroy : {true, false}) {
        // Restarts the numbering, so each pass begins with copy 1 and expects copy 2.
        SimplePool::Reset();
        GameObject* first = SpawnAt(Vector3(0.f));
        SimplePool::Despawn(first);
        // A raw pointer would dangle once the frame frees the object; the handle can still be
        // asked.
        Handle<GameObject> destroyed = first;
        Destroy(first);
        if (stepAfterDestroy) Step();
        GameObject* fresh = SpawnAt(Vector3(0.f));
        EXPECT_NE(fresh, destroyed.Get()) << stepAfterDestroy;
        // The name is the firm proof of a new copy, since a freed address could be handed out
        // again by the allocator.
        EXPECT_EQ(fresh->Name(), "Crate (2)") << stepAfterDestroy;
        EXPECT_TRUE(SimplePool::FindPool(crate.get())->inactive.empty()) << stepAfterDestroy;
        Step();
    }
}

TEST_F(SimplePools, DespawningAnObjectFromNoPoolDestroysIt) {
    LogCapture log;
    Handle<GameObject> loose = GameObject::Create("Barrel");
    SimplePool::Despawn(loose);
    EXPECT_EQ(log.Count("Object 'Barrel' wasn't spawned from a pool. Destroying it instead."), 1);
    // Destruction is carried out when the frame runs, so the handle is checked after a step.
    Step();
    EXPECT_FALSE(loose);
}

TEST_F(SimplePools, DespawningTwiceKeepsOneEntry) {
    GameObject* a = SpawnAt(Vector3(0.f));
    LogCapture log;
    SimplePool::Despawn(a);
    SimplePool::Despawn(a);
    EXPECT_EQ(log.Count(LogLevel::Warning, "despawned twice"), 1);
    EXPECT_EQ(SpawnAt(Vector3(0.f)), a);
    // With a second entry for the same copy, this spawn would hand out a again while it is in use.
    EXPECT_EQ(SpawnAt(Vector3(0.f))->Name(), "Crate (2)");
}

TEST_F(SimplePools, PreloadLeavesInactiveCopiesWaiting) {
    SimplePool::Preload(crate.get(), 3);
    SimplePool::Pool* pool = SimplePool::FindPool(crate.get());
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->inactive.size(), 3u);
    for (auto& copy : pool->inactive)
        EXPECT_FALSE(copy->ActiveSelf());
    // the last one despawned is on top
    EXPECT_EQ(pool->inactive.back()->Name(), "Crate (3)");
    for (int i = 0; i < 3; ++i)
        SpawnAt(Vector3(0.f));
    // The three spawns above used up the preloaded copies, so this one has to be made, and
    // numbering goes on from the preload.
    EXPECT_EQ(SpawnAt(Vector3(0.f))->Name(), "Crate (4)");
}

TEST_F(SimplePools, NewWorldStartsWithFreshPools) {
    SimplePool::Despawn(SpawnAt(Vector3(0.f)));
    // The old world has to be gone before the next is built; assigning directly would construct
    // the new one while the old one still lived.
    world.reset();
    world = std::make_unique<World>(clock);
    EXPECT_EQ(SimplePool::FindPool(crate.get()), nullptr);
    GameObject* copy = SpawnAt(Vector3(0.f));
    EXPECT_EQ(copy->Name(), "Crate (1)");
    EXPECT_EQ(copy->GetScene(), world->ActiveScene());
}

TEST_F(SimplePools, ResetPoolsLetDespawnDestroyTheirCopies) {
    Handle<GameObject> copy = SpawnAt(Vector3(0.f));
    // Reset forgets the pools but leaves the spawned copy alive, so Despawn then treats it like an
    // object that came from no pool.
    SimplePool::Reset();
    LogCapture log;
    SimplePool::Despawn(copy);
    EXPECT_TRUE(log.Contains("wasn't spawned from a pool"));
    Step();
    EXPECT_FALSE(copy);
}

class CoolPools : public WorldTest {
protected:
    std::unique_ptr<GameObject> spark = GameObject::CreateTemplate("Spark");
    CoolPool* pool = CoolPool::Instance();
};

TEST_F(CoolPools, InitPreloadsInactiveCopiesAndSpawnGrowsWhenAllAreOut) {
    pool->Init("fx", spark.get(), 2);
    ASSERT_EQ(pool->pooledDict["fx"].size(), 2u);
    for (auto& copy : pool->pooledDict["fx"])
        EXPECT_FALSE(copy->ActiveSelf());

    GameObject* a = pool->Spawn("fx");
    GameObject* b = pool->Spawn("fx", {1, 2, 3}, IDENTITY);
    // Both preloaded copies are out by now, so the pool makes a third instead of returning null.
    GameObject* c = pool->Spawn("fx");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->Name(), "Spark (1)");
    EXPECT_EQ(b->Name(), "Spark (2)");
    EXPECT_EQ(c->Name(), "Spark (3)");
    EXPECT_TRUE(a->ActiveSelf() && b->ActiveSelf() && c->ActiveSelf());
    EXPECT_EQ(b->GetTransform()->Position(), Vector3(1, 2, 3));
    // The list counts copies in use as well as waiting ones: two preloaded plus one grown.
    EXPECT_EQ(pool->pooledDict["fx"].size(), 3u);

    // a despawned copy is handed out again
    pool->Despawn("fx", b);
    EXPECT_FALSE(b->ActiveSelf());
    // The other two are still active, so b is the one copy free to reuse.
    EXPECT_EQ(pool->Spawn("fx"), b);
}

TEST_F(CoolPools, DelayedDespawnWaitsForGameTime) {
    pool->Init("fx", spark.get(), 1);
    GameObject* obj = pool->Spawn("fx");
    Step();
    Time::SetTimeScale(0.5f);
    pool->Despawn("fx", obj, 1.f);
    // one game second at half speed takes two seconds of the clock
    RunFor(1.5f, 0.05f);
    // 1.5 s at half speed is 0.75 s of game time, short of the delay.
    EXPECT_TRUE(obj->ActiveSelf());
    RunFor(0.6f, 0.05f);
    // 2.1 s of clock time is 1.05 s of game time, just past the delay.
    EXPECT_FALSE(obj->ActiveSelf());
}

TEST_F(CoolPools, DelayedDespawnOfAnObjectDestroyedMeanwhileDoesNothing) {
    pool->Init("fx", spark.get(), 1);
    Handle<GameObject> obj = pool->Spawn("fx");
    pool->Despawn("fx", obj, 0.5f);
    // The object goes before its 0.5 s delay ends, so the pending despawn has to notice the dead
    // handle when it comes due.
    Destroy(obj);
    RunFor(1.f);
    EXPECT_FALSE(obj);
    // the pool drops the dead copy and makes a new one
    GameObject* next = pool->Spawn("fx");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Name(), "Spark (2)");
    // The dead entry was removed before the new copy was added; otherwise the list would hold two.
    EXPECT_EQ(pool->pooledDict["fx"].size(), 1u);
}

TEST_F(CoolPools, UnknownTagsAndMissingObjectsAreLeftAlone) {
    GameObject* loose = GameObject::Create("Loose");
    pool->Init("fx", spark.get(), 1);
    pool->Despawn("nope", loose);
    pool->Despawn("fx", nullptr);
    EXPECT_TRUE(loose->ActiveSelf());
    EXPECT_FALSE(pool->HasPool("nope"));

    LogCapture log;
    EXPECT_EQ(pool->Spawn("nope"), nullptr);
    pool->Init("fx", spark.get(), 5);
    // One warning is for the unknown tag and one for the repeated Init, which leaves the first
    // pool at its size of 1 instead of growing it to 5.
    EXPECT_EQ(log.Count(LogLevel::Warning, "COOLPOOL:"), 2);
    EXPECT_EQ(pool->pooledDict["fx"].size(), 1u);
}

} // namespace
