// Faults a fighter must survive: a body that tunnels below the floor, an absurd blow, a muscle
// removed in the middle of a step, a limp body that never lies still, animated targets that go
// non-finite.

#include "tests/platform/ragdoll/RagdollScene.h"
#include "tests/support/WorldTest.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace platform;
using namespace ragdoll_scene;

namespace {

// At 0.02 s a step, Steps(50) is one simulated second and StepUntil(8.f, ...) tries at most 400
// steps.
constexpr float DT = 0.02f;

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The fighter holds plain pointers into the current world. A test that replaces the world must
// therefore call Build again before it touches the fighter, as the looping tests below do.
class RagdollFault : public WorldTest {
protected:
    // Called by each test rather than by the fixture's set-up, so that a test can first register
    // listeners on a fresh world. The 25 steps give the fighter half a second on the floor before
    // anything disturbs it.
    void Build() {
        AddFloor();
        fighter = AddFighter({0, 0, 0});
        Steps(25);
    }
    void Steps(int count) { Step(count, DT); }
    // Checks the condition after each step, never before the first, so a condition that already
    // holds gives 0.02 and not 0. A result above zero is the simulated time taken.
    template <class F> float StepUntil(float seconds, F condition) {
        for (int i = 1; i <= static_cast<int>(seconds / DT); ++i) {
            Steps(1);
            if (condition()) return static_cast<float>(i) * DT;
        }
        // Time can't be negative, so callers tell a timeout from success by the sign alone.
        return -1.f;
    }
    /// Every live body of the fighter has a finite pose and velocity.
    bool AllFinite() const {
        for (const Muscle& m : fighter.ragdoll->Muscles()) {
            // A removed muscle may have no body left to ask, so it is passed over before the
            // handle is used.
            if (m.removed || !m.rigidbody) continue;
            Rigidbody* b = m.rigidbody.Get();
            if (!Finite(b->Position()) || !Finite(b->Velocity()) || !Finite(b->AngularVelocity())) return false;
            if (!Finite(m.GetTransform()->Position())) return false;
        }
        return true;
    }
    /// The largest stretch of any joint: how far a body's centre moved from its parent's beyond
    /// the distance it was built at.
    float WorstStretch(const std::vector<float>& built) const {
        // Starting from zero means joints pressed closer than their built distance count as no
        // stretch. A joint built at 0.26 that is now at 0.30 counts as 0.04.
        float worst = 0;
        const auto& muscles = fighter.ragdoll->Muscles();
        for (size_t i = 0; i < muscles.size(); ++i) {
            const Muscle& m = muscles[i];
            // A root has no parent to measure from, and a removed or disconnected muscle is free
            // to drift away without being a stretched joint.
            if (m.parentIndex < 0 || m.removed || !m.connected) continue;
            float d = glm::length(m.rigidbody->Position() -
                                  muscles[static_cast<size_t>(m.parentIndex)].rigidbody->Position());
            worst = std::max(worst, d - built[i]);
        }
        return worst;
    }
    // Measures the distances as they are now, so it has to run after Build and before the blow.
    // Roots get a 0 entry to keep the indices in line with Muscles(), which WorstStretch relies
    // on.
    std::vector<float> BuiltDistances() const {
        std::vector<float> out;
        const auto& muscles = fighter.ragdoll->Muscles();
        for (const Muscle& m : muscles)
            out.push_back(m.parentIndex < 0 ? 0.f
                                            : glm::length(m.rigidbody->Position() -
                                                          muscles[static_cast<size_t>(m.parentIndex)]
                                                              .rigidbody->Position()));
        return out;
    }
    Fighter fighter;
};

} // namespace

// Runs once standing and once limp, each in a new world. The whole body is moved by the same
// offset, so the joints keep their lengths and only the height is wrong.
TEST_F(RagdollFault, ABodyThatTunnelledBelowTheFloorIsPutBackOnceAndReported) {
    for (bool limp : {false, true}) {
        SCOPED_TRACE(limp ? "limp" : "pinned");
        world = std::make_unique<World>(clock);
        Build();
        if (limp) {
            fighter.puppet->Unpin();
            Steps(100); // lying on the floor
        }
        int recovered = 0;
        fighter.ragdoll->onRecovered.AddListener([&] { ++recovered; });
        // Capturing starts after the fighter has settled, so the count below covers only what the
        // sinking causes.
        LogCapture log;
        // the whole body ends up 3 m down, under the floor box, as after a tunnelling blow
        for (Muscle& m : fighter.ragdoll->Muscles())
            m.rigidbody->SetPosition(m.rigidbody->Position() - Vector3(0, 3, 0));
        // A full second passes after the drop, so a recovery that repeated step after step would
        // push the counts below past one.
        Steps(50);
        EXPECT_EQ(recovered, 1);
        EXPECT_EQ(fighter.ragdoll->RecoveryCount(), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, "RAGDOLL: the hips sank"), 1);
        for (const Muscle& m : fighter.ragdoll->Muscles())
            EXPECT_GT(m.rigidbody->Position().y, 0.f) << "every body is above the floor again";
        // Only the pinned fighter is expected on its feet with the hips back at their rest height
        // of 0.9. The limp one just has to lie above the floor.
        if (!limp) {
            EXPECT_TRUE(fighter.puppet->IsStanding());
            EXPECT_NEAR(fighter.HipsPosition().y, 0.9f, 0.05f);
        }
    }
}

TEST_F(RagdollFault, AnAbsurdBlowThrowsTheBodyWithoutBlowingItApart) {
    Build();
    // Taken before the hit, as the reference for both stretch checks.
    std::vector<float> built = BuiltDistances();
    int head = fighter.ragdoll->GetMuscleIndex(HumanoidBone::Head);
    Rigidbody* headBody = fighter.ragdoll->Muscles()[head].rigidbody.Get();
    LogCapture log;
    fighter.puppet->Hit(head, 1.f, {1e9f, 0, 1e9f}, headBody->Position());
    EXPECT_EQ(log.Count(LogLevel::Warning, "is scaled down to"), 1);
    float fastest = 0, worstStretch = 0;
    // Follows three seconds step by step, because the peaks of speed and stretch may last a few
    // steps only and a look at the end would miss them.
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        ASSERT_TRUE(AllFinite()) << "step " << i;
        for (const Muscle& m : fighter.ragdoll->Muscles())
            fastest = std::max(fastest, glm::length(m.rigidbody->Velocity()));
        worstStretch = std::max(worstStretch, WorstStretch(built));
    }
    EXPECT_GT(fastest, 5.f) << "the blow still throws it";
    // The cap applies to the change of speed made by the hit, so the bound leaves 1 on top for
    // motion from other causes.
    EXPECT_LE(fastest, fighter.puppet->Settings().maxHitSpeedChange + 1.f);
    EXPECT_LT(worstStretch, 0.25f) << "joints give a little in the flight";
    // Measured afresh after the last step, unlike worstStretch, which keeps the peak of the whole
    // flight.
    EXPECT_LT(WorstStretch(built), 0.02f) << "and close up again";
    EXPECT_FALSE(fighter.puppet->IsStanding());

    // a hit with a non-finite force is refused outright
    log.Clear();
    fighter.puppet->Hit(head, 1.f, {std::numeric_limits<float>::infinity(), 0, 0}, headBody->Position());
    EXPECT_EQ(log.Count(LogLevel::Warning, "with a non-finite value; ignored"), 1);
    Steps(5);
    EXPECT_TRUE(AllFinite());
}

// Takes the arm off at three different points of a step. In the two pre-step cases the removal
// falls on the 15th step after Build, so they differ only in the order of the listeners.
TEST_F(RagdollFault, RemovingAMuscleInTheMiddleOfAStepIsSafe) {
    enum class When { BeforeTheDrives, AfterTheDrives, InACollisionEvent };
    for (When when : {When::BeforeTheDrives, When::AfterTheDrives, When::InACollisionEvent}) {
        SCOPED_TRACE(static_cast<int>(when));
        world = std::make_unique<World>(clock);
        PhysicsSystem& physics = world->GetSystem<PhysicsSystem>();
        // Empty until the fighter exists, since the first listener is registered before Build and
        // already runs during its 25 steps.
        std::function<void()> removeArm;
        int frame = 0;
        // a listener added before the fighter runs before its pins and drives in every step
        if (when == When::BeforeTheDrives)
            physics.AddPreStepListener([&](float) {
                // The count includes the 25 steps inside Build, so 40 is the 15th step after it.
                // The test of removeArm matters because calling an empty std::function throws.
                if (++frame == 40 && removeArm) removeArm();
            });
        Build();
        int arm = fighter.ragdoll->GetMuscleIndex(HumanoidBone::LeftUpperArm);
        int removed = 0;
        fighter.ragdoll->onMuscleRemoved.AddListener([&](int) { ++removed; });
        removeArm = [&] { fighter.ragdoll->RemoveMuscle(arm); };
        if (when == When::AfterTheDrives)
            physics.AddPreStepListener([&](float) {
                if (++frame == 15) removeArm();
            });
        if (when == When::InACollisionEvent) {
            // the first contact the left foot reports takes the left arm off, inside the report
            int foot = fighter.ragdoll->GetMuscleIndex(HumanoidBone::LeftFoot);
            // foot is captured by value because it goes out of scope before Steps runs the
            // listener. The rest may be captured by reference, as it lives until the end of the
            // round.
            fighter.puppet->onMuscleCollision.AddListener([&, foot](const MuscleCollision& c) {
                // The foot can report more contacts later, so the count keeps the arm from being
                // removed again.
                if (c.muscleIndex == foot && removed == 0) removeArm();
            });
        }
        Steps(100);
        EXPECT_EQ(removed, 3) << "the upper arm, the forearm and the hand";
        EXPECT_TRUE(fighter.ragdoll->Muscles()[arm].removed);
        EXPECT_TRUE(AllFinite());
        EXPECT_TRUE(fighter.puppet->IsStanding());
        EXPECT_NEAR(fighter.HipsPosition().y, 0.9f, 0.05f);
    }
}

// Runs the same jolted body with a stuck time of 4 seconds and with 0, which turns the timeout
// off. The second round shows that the timeout, and not the body coming to rest, is what starts
// the getting up.
TEST_F(RagdollFault, ALimpBodyThatNeverLiesStillGetsUpAfterTheStuckTimeAndReportsIt) {
    for (bool timeout : {true, false}) {
        SCOPED_TRACE(timeout ? "with the stuck time" : "without it");
        world = std::make_unique<World>(clock);
        Build();
        fighter.puppet->Settings().stuckSeconds = timeout ? 4.f : 0.f;
        int stuck = 0, regained = 0;
        fighter.puppet->onStuck.AddListener([&] { ++stuck; });
        fighter.puppet->onBalanceRegained.AddListener([&] { ++regained; });
        // wedged: something keeps jolting the body to and fro, so it never comes to rest
        bool jolting = true;
        int sign = 1;
        world->GetSystem<PhysicsSystem>().AddPreStepListener([&](float) {
            // Jolts only while the puppet is unpinned, so getting up is not disturbed.
            if (!jolting || fighter.puppet->State() != PuppetState::Unpinned) return;
            for (Muscle& m : fighter.ragdoll->Muscles())
                m.rigidbody->SetVelocity({sign * 0.8f, 0, 0});
            // Flipping the sign each step gives the body speed without carrying it away: 0.8 for
            // 0.02 s is about 0.016 one way, then back.
            sign = -sign;
        });
        fighter.puppet->Unpin();
        float started = StepUntil(8.f, [&] { return fighter.puppet->State() == PuppetState::GetUp; });
        if (!timeout) {
            EXPECT_LT(started, 0.f) << "it never lies still, so without the stuck time it stays down";
            EXPECT_EQ(stuck, 0);
            // The body is still down in this round, so the checks on getting up don't apply.
            continue;
        }
        EXPECT_NEAR(started, 4.f, 0.1f);
        EXPECT_EQ(stuck, 1);
        jolting = false;
        EXPECT_GT(StepUntil(6.f, [&] { return fighter.puppet->IsStanding(); }), 0.f);
        EXPECT_EQ(regained, 1);
    }
}

// The NaN is set on the forearm alone, but the hand hangs below it and inherits the bad position.
// That makes two warnings, and 50 steps must not add more.
TEST_F(RagdollFault, AnimatedTargetsThatGoNonFiniteNeverReachTheBodies) {
    Build();
    LogCapture log;
    Transform* arm = fighter.Bone(HumanoidBone::RightLowerArm);
    // Kept so that the pose can be restored in full later, together with the local position from
    // BoneOffset.
    Quaternion rest = arm->LocalRotation();
    arm->SetLocalPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    Steps(50);
    EXPECT_TRUE(AllFinite());
    EXPECT_EQ(log.Count(LogLevel::Warning, "has a non-finite animated target"), 2) << "forearm and hand, once each";
    EXPECT_TRUE(fighter.puppet->IsStanding());
    // a good pose again: pinned and driven as before
    arm->SetLocalPosition(BoneOffset(static_cast<int>(HumanoidBone::RightLowerArm)));
    arm->SetLocalRotation(rest);
    // Two seconds for the arm to return to its target before the distance is measured.
    Steps(100);
    int forearm = fighter.ragdoll->GetMuscleIndex(HumanoidBone::RightLowerArm);
    EXPECT_LT(glm::length(fighter.ragdoll->Muscles()[forearm].rigidbody->Position() -
                          fighter.ragdoll->TargetPosition(forearm)),
              0.1f);
}
