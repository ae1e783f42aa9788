/*
 * Follows a fighter's walking body through a knock-out while a DownedBody sits on its root. The
 * shared helper throws the fighter, keeps ordering the body to walk, and then compares body, hips
 * and skeleton once balance is back; two tests run it with moveTargetOnGetUp on and off. The
 * remaining tests end the match during the fall, or let a fighter walk that is not knocked out.
 * DownedBody is added before InitAll in each of them, and physics is stepped only after that.
 */
#include "fighters/DownedBody.h"
#include "tests/fighters/FighterWorld.h"

using namespace platform;
using namespace fighter_world;

namespace {

class DownedBodyTest : public FighterWorld {
protected:
    void FallAndGetUp(bool puppetMovesSkeleton);
};

// Height is left out so that the hips and the body's position can be compared over the ground: (0,
// 0, 0) and (3, 1, 4) are 5 apart.
float Flat(const Vector3& a, const Vector3& b) { return glm::length(Vector3(a.x - b.x, 0.f, a.z - b.z)); }

// A knocked-down fighter whose body was told to walk stays where it fell, and stands up there
// with its walking body and animated skeleton back under the ragdoll, whether or not the puppet
// moves the skeleton itself.
void DownedBodyTest::FallAndGetUp(bool puppetMovesSkeleton) {
    TestFighter f = Add("Bean", {0, 0, 0});
    f.puppet->Settings().moveTargetOnGetUp = puppetMovesSkeleton;
    f.root->AddComponent<DownedBody>();
    InitAll();
    StartAll();
    Step(50, DT); // settle standing
    // Taken after settling, as the rest pose that the skeleton's local position must match again
    // at the end.
    Vector3 skeletonLocal = f.skeleton->GetTransform()->LocalPosition();

    f.fighter->KnockOut(Vector3(0, 1, 0) * 5000.f + Vector3(1, 0, 0) * 3000.f);
    ASSERT_TRUE(f.root->GetComponent<DownedBody>()->Down());
    Vector3 bodyAtFall = f.body->Position();
    float farthest = 0.f;
    bool gotUp = false;
    f.puppet->onBalanceRegained.AddListener([&] { gotUp = true; });
    for (int i = 0; i < 400 && !gotUp; ++i) {
        f.body->SetMovementDirection({0, 0, 1}); // what a stale walk or the stick would do
        Step(1, DT);
        // Keeps the largest distance, so a body that wanders off and returns still fails. Steps in
        // other puppet states are left out, because the body is expected to follow the ragdoll by
        // the time it stands.
        if (f.puppet->State() == PuppetState::Unpinned) farthest = std::max(farthest, Flat(f.body->Position(), bodyAtFall));
    }
    ASSERT_TRUE(gotUp) << "never got up";
    EXPECT_LT(farthest, 0.05f) << "the body walked away while the fighter lay down";
    Vector3 hips = f.MuscleOf(HumanoidBone::Hips).rigidbody->Position();
    EXPECT_LT(Flat(f.body->Position(), hips), 0.35f) << "the body is not where the fighter stood up";
    EXPECT_GT(Flat(f.body->Position(), bodyAtFall), 0.3f) << "the throw moved the ragdoll, the body should follow";
    EXPECT_LT(glm::length(f.skeleton->GetTransform()->LocalPosition() - skeletonLocal), 1e-4f);
    EXPECT_FALSE(f.root->GetComponent<DownedBody>()->Down());
    EXPECT_FALSE(f.body->IsDisabled()) << "walks again once standing";
}

TEST_F(DownedBodyTest, TheBodyStaysWithTheRagdollAndStandsUpWhereItFell) { FallAndGetUp(true); }

TEST_F(DownedBodyTest, TheBodyJoinsTheRagdollWhenThePuppetLeavesTheSkeletonInPlace) { FallAndGetUp(false); }

TEST_F(DownedBodyTest, AMatchThatEndsWhileAFighterIsDownLeavesItsBodyStopped) {
    TestFighter f = Add("Bean", {0, 0, 0});
    f.root->AddComponent<DownedBody>();
    InitAll();
    StartAll();
    Step(25, DT);
    f.fighter->KnockOut(Vector3(0, 5000, 0));
    Step(10, DT);
    f.fighter->OnEndGame();
    bool gotUp = false;
    f.puppet->onBalanceRegained.AddListener([&] { gotUp = true; });
    // 400 steps of 0.02 s allow 8 s. Getting up after OnEndGame must not switch the body back on.
    for (int i = 0; i < 400 && !gotUp; ++i) Step(1, DT);
    ASSERT_TRUE(gotUp);
    EXPECT_TRUE(f.body->IsDisabled());
}

TEST_F(DownedBodyTest, AStandingFighterWalksAsTold) {
    TestFighter f = Add("Bean", {0, 0, 0});
    f.root->AddComponent<DownedBody>();
    InitAll();
    Step(25, DT);
    Vector3 start = f.body->Position();
    for (int i = 0; i < 50; ++i) {
        f.body->SetMovementDirection({0, 0, 1});
        Step(1, DT);
    }
    // 50 steps make one second of walking, far enough to rule out mere settling.
    EXPECT_GT(Flat(f.body->Position(), start), 1.f);
}

} // namespace
