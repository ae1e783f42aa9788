/*
 * Builds fighters from an animated target skeleton and a ragdoll of jointed bodies, steps the
 * physics and compares the bodies with the places the skeleton asks for. A test changes one thing,
 * such as a bone's pose, a muscle's weights, a joint or a held prop, and a later step carries that
 * change from the target through pins and joint drives into the rigidbodies. State that switches
 * at once, such as joint motions or ignored collision pairs, is read back without stepping.
 * Fixture tests share the world and clock of WorldTest, while the determinism test makes its own
 * so that its two runs share nothing. Refused calls are checked twice, by their log line and by
 * the state they must leave alone.
 */
#include "tests/platform/ragdoll/RagdollScene.h"
#include "tests/support/WorldTest.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace platform;
using namespace ragdoll_scene;

namespace {
constexpr float DT = 0.02f; // one 50 Hz physics step per frame
}

// There is no SetUp here, so a test that needs ground calls AddFloor itself before it adds a
// fighter. Tests that take no step, such as those on limits and mass scale, do without.
class Ragdoll : public WorldTest {
protected:
    void Steps(int count) { Step(count, DT); }
};

TEST_F(Ragdoll, BuildsOneMusclePerBoneWithHumanMasses) {
    Fighter f = AddFighter({0, 0, 0});
    ASSERT_EQ(f.ragdoll->MuscleCount(), HumanoidBones::COUNT);
    float total = 0;
    // Both lookups, by bone and by object, must lead back to the same index. The other tests find
    // a muscle by its bone and then index Muscles() with the result, so a mismatch here would make
    // them act on the wrong body.
    for (int i = 0; i < f.ragdoll->MuscleCount(); ++i) {
        const Muscle& m = f.ragdoll->Muscles()[i];
        EXPECT_EQ(f.ragdoll->GetMuscleIndex(m.bone), i);
        EXPECT_EQ(f.ragdoll->GetMuscleIndex(m.GetGameObject()), i);
        EXPECT_EQ(m.joint.Get() == nullptr, m.bone == HumanoidBone::Hips)
            << "every muscle but the hips hangs on a joint";
        EXPECT_NE(m.GetGameObject()->GetComponent<MuscleCollisionBroadcaster>(), nullptr);
        total += m.rigidbody->Mass();
    }
    EXPECT_NEAR(total, 70.f, 5.f);
    EXPECT_NEAR(f.Hips().rigidbody->Mass(), 12.f, 1.f);
    EXPECT_NEAR(f.ragdoll->GetMuscle(f.ragdoll->GetMuscleIndex(HumanoidBone::Head))->rigidbody->Mass(), 5.f,
                0.5f);
    EXPECT_EQ(f.ragdoll->Muscles()[f.ragdoll->GetMuscleIndex(HumanoidBone::Head)].group, MuscleGroup::Head);
    EXPECT_EQ(f.ragdoll->Muscles()[f.ragdoll->GetMuscleIndex(HumanoidBone::RightHand)].group,
              MuscleGroup::Hand);
    // knees and elbows are hinges: only their X axis turns
    for (HumanoidBone hinge : {HumanoidBone::LeftLowerLeg, HumanoidBone::RightLowerArm}) {
        // The joint turns freely about one axis within limits and is locked on the other two.
        // Swapping the axes in the build would still give a hinge, but one that bends sideways.
        Joint* j = f.ragdoll->Muscles()[f.ragdoll->GetMuscleIndex(hinge)].joint.Get();
        EXPECT_EQ(j->AngularXMotion(), JointMotion::Limited);
        EXPECT_EQ(j->AngularYMotion(), JointMotion::Locked);
        EXPECT_EQ(j->AngularZMotion(), JointMotion::Locked);
    }
}

TEST_F(Ragdoll, BuildRefusesASkeletonWithoutHipsAndASecondBuild) {
    LogCapture log;
    GameObject* empty = GameObject::Create("Empty");
    GameObject* object = GameObject::Create("Ragdoll");
    auto* controller = object->AddComponent<RagdollController>();
    // A refused Build returns false and leaves the controller unbuilt, so a caller can tell
    // failure from the result or from IsBuilt.
    EXPECT_FALSE(controller->Build(empty->GetTransform()));
    EXPECT_TRUE(log.Contains("RAGDOLL: target skeleton has no Hips bone"));
    EXPECT_FALSE(controller->IsBuilt());
    Fighter f = AddFighter({0, 0, 0});
    // The second Build gets a perfectly good skeleton, so the refusal comes from the muscles
    // already there. The count afterwards shows that nothing was added or dropped.
    EXPECT_FALSE(f.ragdoll->Build(f.target->GetTransform()));
    EXPECT_TRUE(log.Contains("RAGDOLL: Build called on a ragdoll that already has muscles"));
    EXPECT_EQ(f.ragdoll->MuscleCount(), HumanoidBones::COUNT);
}

TEST_F(Ragdoll, StandsPinnedToItsIdlePoseWithNoInput) {
    // a short stand and a long one: slow drift (a creeping pin, a sinking foot) shows only late
    for (float seconds : {5.f, 60.f}) {
        SCOPED_TRACE(std::to_string(seconds) + " s");
        // The old world goes before the new one is made, and everything from the previous pass
        // goes with it. The fighter is therefore created inside the loop and not carried over.
        world.reset();
        world = std::make_unique<World>(clock);
        AddFloor();
        Fighter f = AddFighter({0, 0, 0});
        float animatedHips = f.Bone(HumanoidBone::Hips)->Position().y;
        // The height bounds start beyond any height the hips could plausibly have, so the first
        // step replaces both. Starting them at zero would leave lowest stuck at 0, below the hips.
        float lowest = 10, highest = -10, furthest = 0;
        // Rounding guards the step count: 5 s / 0.02 s is 250 steps and 60 s gives 3000, but a
        // float quotient just under the whole number would lose a step to plain truncation.
        const int steps = static_cast<int>(std::lround(seconds / DT));
        for (int i = 0; i < steps; ++i) {
            Steps(1);
            Vector3 hips = f.HipsPosition();
            // The NaN check has to be explicit. std::min and std::max keep their first argument
            // when the second is NaN, so a simulation that blew up would leave the extremes
            // untouched and pass the checks below.
            ASSERT_FALSE(std::isnan(hips.x) || std::isnan(hips.y) || std::isnan(hips.z)) << "step " << i;
            lowest = std::min(lowest, hips.y);
            highest = std::max(highest, hips.y);
            for (int m = 0; m < f.ragdoll->MuscleCount(); ++m)
                furthest = std::max(furthest, glm::length(f.ragdoll->Muscles()[m].rigidbody->Position() -
                                                          f.ragdoll->TargetPosition(m)));
        }
        EXPECT_NEAR(lowest, animatedHips, 0.05f);
        EXPECT_NEAR(highest, animatedHips, 0.05f);
        EXPECT_LT(furthest, 0.05f) << "no body strays from its animated place";
        EXPECT_TRUE(f.puppet->IsStanding());
        std::printf("stand %.0f s: hips %.4f..%.4f against %.4f, furthest body %.4f m\n", seconds, lowest,
                    highest, animatedHips, furthest);
    }
}

TEST_F(Ragdoll, KeepsUpWithATargetThatWalksAway) {
    AddFloor();
    Fighter f = AddFighter({0, 0, 0});
    Steps(10);
    // the movement body carries the skeleton forward at a jog, 2 m/s, for three seconds
    float furthest = 0;
    for (int i = 1; i <= 150; ++i) {
        // The place is computed from the step number and not added up, so no rounding error
        // gathers: 4 cm per step, and 2 · 0.02 · 150 = 6 m at the end. It is set before the step
        // so that the physics chases the new place.
        f.target->GetTransform()->SetPosition({0, 0, 2.f * DT * static_cast<float>(i)});
        Steps(1);
        // Index 0 is compared with the hips' position, so this line relies on the hips being the
        // first muscle.
        furthest = std::max(furthest, glm::length(f.HipsPosition() - f.ragdoll->TargetPosition(0)));
    }
    EXPECT_TRUE(f.puppet->IsStanding());
    EXPECT_LT(furthest, 0.15f) << "the pins damp the velocity error, so the body does not lag far behind";
    EXPECT_NEAR(f.HipsPosition().z, 6.f, 0.15f);
}

TEST_F(Ragdoll, FollowsAnAnimatedArmAndLetsItHangWhenTheMusclesGoSlack) {
    AddFloor();
    Fighter f = AddFighter({0, 0, 0});
    int upper = f.ragdoll->GetMuscleIndex(HumanoidBone::RightUpperArm);
    int hand = f.ragdoll->GetMuscleIndex(HumanoidBone::RightHand);
    // the animation raises the right arm forward, level with the shoulder
    f.Bone(HumanoidBone::RightUpperArm)->SetLocalRotation(Quat::AngleAxis(-90, {1, 0, 0}));
    // Two seconds let the drives bring the arm up. Turning a hanging arm, (0, -1, 0), by -90°
    // about X gives (0, 0, 1), which is why the checks look for the hand ahead in Z and level in
    // Y.
    Steps(100);
    // The shoulder is read from the animated bone, not from the body, so it remains a fixed
    // reference when the physical arm drops later.
    Vector3 shoulder = f.Bone(HumanoidBone::RightUpperArm)->Position();
    Vector3 handAt = f.ragdoll->Muscles()[hand].rigidbody->Position();
    EXPECT_GT(handAt.z - shoulder.z, 0.4f) << "the arm points forward";
    EXPECT_NEAR(handAt.y, shoulder.y, 0.08f);
    EXPECT_LT(Quat::Angle(f.ragdoll->Muscles()[upper].rigidbody->Rotation(),
                          f.Bone(HumanoidBone::RightUpperArm)->Rotation()),
              10.f);

    // no pin on the arm and no muscle: it drops
    for (Muscle& m : f.ragdoll->Muscles())
        if (m.group == MuscleGroup::Arm || m.group == MuscleGroup::Hand) m.props = {0.f, 0.f};
    // The weights are cleared again before every step because the puppet lets pins recover over
    // time, at about one per second. Cleared just once, the arm would be pinned again well within
    // these two seconds and would not hang.
    for (int i = 0; i < 100; ++i) {
        for (Muscle& m : f.ragdoll->Muscles())
            if (m.group == MuscleGroup::Arm || m.group == MuscleGroup::Hand) m.props = {0.f, 0.f};
        Steps(1);
    }
    EXPECT_LT(f.ragdoll->Muscles()[hand].rigidbody->Position().y, shoulder.y - 0.3f);
}

TEST_F(Ragdoll, ADriveAimsFromTheRestRotationOfTheMomentEvenWhenItChanges) {
    // standing in the rest pose every drive aims at its rest: no turn; moving a forearm's rest
    // 30° forward about X makes its drive ask for 30° back, from the next step on
    AddFloor();
    Fighter f = AddFighter({0, 0, 0});
    int forearm = f.ragdoll->GetMuscleIndex(HumanoidBone::LeftLowerArm);
    // This is a reference into the controller's own list, so writing restLocalRotation changes the
    // live muscle. A copy would leave the drive aiming as before.
    Muscle& muscle = f.ragdoll->Muscles()[forearm];
    Steps(5);
    EXPECT_LT(Quat::Angle(muscle.joint->TargetRotation(), Quaternion(1, 0, 0, 0)), 0.5f);
    Quaternion rest = muscle.restLocalRotation;
    // The extra turn is multiplied on the right so that it cancels cleanly. The animated rotation
    // still equals the old rest, so the drive asks for inverse(rest · R30) · rest = inverse(R30),
    // which is -30° about X whatever the rest rotation is.
    muscle.restLocalRotation = rest * Quat::AngleAxis(30, {1, 0, 0});
    Steps(1);
    EXPECT_NEAR(Quat::Angle(muscle.joint->TargetRotation(), Quat::AngleAxis(-30, {1, 0, 0})), 0.f, 0.5f);
    muscle.restLocalRotation = rest;
    Steps(1);
    EXPECT_LT(Quat::Angle(muscle.joint->TargetRotation(), Quaternion(1, 0, 0, 0)), 0.5f);
}

namespace {

/// Pelvis position after a scripted fall in a fresh world: stand, get knocked down, lie, get up.
/// furthest is how far the hips were thrown from where they stood.
Vector3 ScriptedRun(std::shared_ptr<ManualClock> clock, float& furthest) {
    // The world is a local, so it is torn down on return and the next run starts from nothing. The
    // result is a plain vector and outlives it.
    World world(clock);
    AddFloor();
    Fighter f = AddFighter({0.3f, 0, -0.2f});
    Fighter other = AddFighter({1.5f, 0, 0}, "Other");
    for (int i = 0; i < 300; ++i) {
        // The pins go before the blow lands, both ahead of the same step, so the force meets a
        // limp body. This happens one second in (50 · 0.02 s), after the fighter has had time to
        // settle.
        if (i == 50) f.puppet->Unpin();
        if (i == 50) f.puppet->Hit(HumanoidBone::Hips, 100.f, {3000, 2000, 1000}, f.HipsPosition());
        if (i == 60) other.puppet->Hit(HumanoidBone::Head, 1.f, {-2000, 0, 0}, other.HipsPosition());
        world.Step(DT);
        // The maximum starts from the value passed in, so the caller has to hand over zero.
        // Measuring the peak and not the final distance still counts a throw after which the body
        // comes back.
        furthest = std::max(furthest, glm::length(f.HipsPosition() - Vector3(0.3f, 0.9f, -0.2f)));
    }
    return f.HipsPosition();
}

} // namespace

TEST(RagdollDeterminism, TheSameSceneTwiceEndsBitForBitTheSame) {
    Log::SetConsoleEnabled(false);
    float furthest = 0, unused = 0;
    // Each run gets a fresh clock. A shared one would start the second run at a later time than
    // the first, and the runs would no longer have the same input.
    Vector3 first = ScriptedRun(std::make_shared<ManualClock>(), furthest);
    Vector3 second = ScriptedRun(std::make_shared<ManualClock>(), unused);
    Log::SetConsoleEnabled(true);
    // Comparing bytes is stricter than comparing floats: 0 and -0 count as different, and so would
    // any change in the last bit. The distance check after it keeps the test from passing on two
    // runs in which nothing moved.
    EXPECT_EQ(std::memcmp(&first, &second, sizeof(Vector3)), 0)
        << first.x << " " << first.y << " " << first.z << " vs " << second.x << " " << second.y << " "
        << second.z;
    EXPECT_GT(furthest, 0.5f) << "the run did throw the body";
}

TEST_F(Ragdoll, DisconnectingAnArmLetsItAndItsChildrenHangWithAnEventForEach) {
    AddFloor();
    Fighter f = AddFighter({0, 0, 0});
    std::vector<int> disconnected;
    f.ragdoll->onMuscleDisconnected.AddListener([&](int i) { disconnected.push_back(i); });
    int upper = f.ragdoll->GetMuscleIndex(HumanoidBone::LeftUpperArm);
    int lower = f.ragdoll->GetMuscleIndex(HumanoidBone::LeftLowerArm);
    int hand = f.ragdoll->GetMuscleIndex(HumanoidBone::LeftHand);
    Steps(10);
    f.ragdoll->DisconnectMuscle(upper);
    // The order matters as well as the content: the muscle named in the call comes first, then its
    // descendants down the arm.
    EXPECT_EQ(disconnected, (std::vector<int>{upper, lower, hand}));
    EXPECT_EQ(f.ragdoll->Muscles()[upper].joint.Get(), nullptr);
    EXPECT_TRUE(f.ragdoll->Muscles()[lower].joint.Get() != nullptr) << "the arm stays in one piece";
    Steps(100);
    EXPECT_LT(f.ragdoll->Muscles()[upper].rigidbody->Position().y, 0.3f) << "the loose arm fell to the floor";
    EXPECT_TRUE(f.puppet->IsStanding()) << "the rest of the body stands on";

    LogCapture log;
    // The forearm still has its joint to the upper arm, yet it counts as disconnected because its
    // parent was cut loose. The event count at the end shows that the three refused calls raised
    // nothing.
    f.ragdoll->DisconnectMuscle(lower);
    EXPECT_TRUE(log.Contains("RAGDOLL: muscle " + std::to_string(lower) + " is already disconnected"));
    f.ragdoll->DisconnectMuscle(f.ragdoll->GetMuscleIndex(HumanoidBone::Hips));
    EXPECT_TRUE(log.Contains("RAGDOLL: the hips muscle has no joint to disconnect"));
    f.ragdoll->DisconnectMuscle(-1);
    EXPECT_TRUE(log.Contains("RAGDOLL: muscle index -1 out of range"));
    EXPECT_EQ(disconnected.size(), 3u);
}

TEST_F(Ragdoll, RemovingALegDestroysItAndItsFootAndTheRestRunsOn) {
    AddFloor();
    Fighter f = AddFighter({0, 0, 0});
    std::vector<int> removed;
    f.ragdoll->onMuscleRemoved.AddListener([&](int i) { removed.push_back(i); });
    int shin = f.ragdoll->GetMuscleIndex(HumanoidBone::RightLowerLeg);
    int foot = f.ragdoll->GetMuscleIndex(HumanoidBone::RightFoot);
    Steps(10);
    // Removal destroys the objects but keeps the entries, marked as removed, so indices held
    // elsewhere still name the same muscles. Code that walks the list must therefore expect
    // entries whose object is null.
    f.ragdoll->RemoveMuscle(shin);
    EXPECT_EQ(removed, (std::vector<int>{shin, foot}));
    EXPECT_TRUE(f.ragdoll->Muscles()[shin].removed);
    EXPECT_EQ(f.ragdoll->Muscles()[foot].GetGameObject(), nullptr);
    EXPECT_EQ(f.ragdoll->MuscleCount(), HumanoidBones::COUNT) << "indices stay put";
    f.puppet->Hit(foot, 1.f, {100, 0, 0}, {0, 0, 0}); // a hit on a removed muscle does nothing
    Steps(100);
    Vector3 hips = f.HipsPosition();
    EXPECT_FALSE(std::isnan(hips.y));
    EXPECT_GT(hips.y, 0.5f) << "pinned, it stands on one leg";
}

TEST_F(Ragdoll, AMuscleWhoseBoneIsDestroyedHoldsItsBodyAndTheRestFollowOn) {
    AddFloor();
    Fighter f = AddFighter({0, 0, 0});
    const int hand = f.ragdoll->GetMuscleIndex(HumanoidBone::LeftHand);
    Steps(10);
    // The bone is destroyed at once and not at the end of a frame, so the very next step already
    // has a muscle without a target.
    DestroyImmediate(f.Bone(HumanoidBone::LeftHand)->GetGameObject());
    // the walk moves every other bone; the hand has none left to follow
    for (int i = 0; i < 50; ++i) {
        f.target->GetTransform()->SetPosition({0, 0, 0.5f * DT * static_cast<float>(i)});
        Steps(1);
    }
    Rigidbody* body = f.ragdoll->Muscles()[hand].rigidbody.Get();
    ASSERT_NE(body, nullptr);
    // The match is exact, not within a tolerance: with no bone left, the target is read from the
    // body itself. A stale bone position would fall behind as the walk covers 0.5 · 0.02 · 49 =
    // 0.49 m.
    EXPECT_TRUE(SameBits(f.ragdoll->TargetPosition(hand), body->Position())) << "its target is where its body is";
    const int hips = f.ragdoll->GetMuscleIndex(HumanoidBone::Hips);
    EXPECT_LT(glm::length(f.HipsPosition() - f.ragdoll->TargetPosition(hips)), 0.1f) << "the rest follows the walk";
}

TEST_F(Ragdoll, AngularLimitsSwitchLimitedAxesFreeAndBack) {
    Fighter f = AddFighter({0, 0, 0});
    Joint* knee = f.ragdoll->Muscles()[f.ragdoll->GetMuscleIndex(HumanoidBone::LeftLowerLeg)].joint.Get();
    // Switching limits off frees the axes that were limited and no others. If it freed the locked
    // ones too, a knee would stop being a hinge. The -5° and 140° read at the end show that the
    // range survives the round trip.
    f.ragdoll->SetAngularLimits(false);
    EXPECT_FALSE(f.ragdoll->AngularLimits());
    EXPECT_EQ(knee->AngularXMotion(), JointMotion::Free);
    EXPECT_EQ(knee->AngularYMotion(), JointMotion::Locked) << "locked axes stay locked";
    f.ragdoll->SetAngularLimits(true);
    EXPECT_EQ(knee->AngularXMotion(), JointMotion::Limited);
    EXPECT_EQ(knee->LowAngularXLimit().limitDegrees, -5.f);
    EXPECT_EQ(knee->HighAngularXLimit().limitDegrees, 140.f);
}

TEST_F(Ragdoll, MassScaleReachesTheBodyAndBadValuesAreRefused) {
    Fighter f = AddFighter({0, 0, 0});
    int head = f.ragdoll->GetMuscleIndex(HumanoidBone::Head);
    f.ragdoll->SetMassScale(head, 2.f);
    EXPECT_FLOAT_EQ(f.ragdoll->Muscles()[head].rigidbody->MassScale(), 2.f);
    LogCapture log;
    // Zero is refused, not clamped, so the earlier scale of 2 has to remain in force.
    f.ragdoll->SetMassScale(head, 0.f);
    EXPECT_TRUE(log.Contains("RAGDOLL: mass scale must be above zero"));
    EXPECT_FLOAT_EQ(f.ragdoll->Muscles()[head].rigidbody->MassScale(), 2.f);
    f.ragdoll->SetMassScale(40, 2.f);
    EXPECT_TRUE(log.Contains("RAGDOLL: muscle index 40 out of range"));
}

TEST_F(Ragdoll, LimbsPassThroughEachOtherWhilePinnedAndCollideWhileLimp) {
    AddFloor();
    Fighter f = AddFighter({0, 0, 0});
    auto collider = [&](HumanoidBone bone) {
        return f.ragdoll->Muscles()[f.ragdoll->GetMuscleIndex(bone)].colliders[0].Get();
    };
    Collider* hand = collider(HumanoidBone::LeftHand);
    Collider* thigh = collider(HumanoidBone::LeftUpperLeg);
    Collider* otherThigh = collider(HumanoidBone::RightUpperLeg);
    EXPECT_FALSE(f.ragdoll->InternalCollisions());
    EXPECT_TRUE(Physics::GetIgnoreCollision(hand, thigh));
    // Unpinning switches the limbs' collisions on within the call, so the checks that follow need
    // no step in between.
    f.puppet->Unpin();
    EXPECT_TRUE(f.ragdoll->InternalCollisions());
    EXPECT_FALSE(Physics::GetIgnoreCollision(hand, thigh));
    // siblings on one parent touch at the joint: they never collide, nor need an ignore pair
    EXPECT_FALSE(Physics::GetIgnoreCollision(thigh, otherThigh));
}

TEST_F(Ragdoll, APropMuscleCarriesItsPropAndDropsIt) {
    AddFloor();
    Fighter f = AddFighter({0, 0, 0});
    GameObject* handObject =
        f.ragdoll->Muscles()[f.ragdoll->GetMuscleIndex(HumanoidBone::RightHand)].GetGameObject();
    auto* slot = handObject->AddComponent<PropMuscle>();
    // The offset is in the hand's local space. The same point goes through TransformPoint later,
    // so the check follows the hand wherever it has moved.
    slot->SetGripOffset({0, -0.1f, 0});
    GameObject* stick = GameObject::Create("Stick");
    stick->GetTransform()->SetPosition({3, 0.5f, 0});
    stick->AddComponent<Rigidbody>()->SetMass(1.f);
    stick->AddComponent<BoxCollider>()->SetSize({0.05f, 0.6f, 0.05f});
    Steps(5);
    slot->SetProp(stick);
    EXPECT_EQ(slot->CurrentProp(), stick);
    // A held prop overlaps the hand, and without the ignored pair the contact would push the two
    // apart against the grip. Dropping the prop must restore the pair, or the stick would pass
    // through that hand from then on.
    EXPECT_TRUE(
        Physics::GetIgnoreCollision(handObject->GetComponent<Collider>(), stick->GetComponent<Collider>()));
    Steps(100);
    Vector3 grip = handObject->GetTransform()->TransformPoint({0, -0.1f, 0});
    EXPECT_LT(glm::length(stick->GetTransform()->Position() - grip), 0.03f) << "held at the grip";
    EXPECT_TRUE(f.puppet->IsStanding());

    slot->SetProp(nullptr);
    EXPECT_EQ(slot->CurrentProp(), nullptr);
    EXPECT_FALSE(
        Physics::GetIgnoreCollision(handObject->GetComponent<Collider>(), stick->GetComponent<Collider>()));
    Steps(100);
    EXPECT_LT(stick->GetTransform()->Position().y, 0.3f) << "dropped, it falls to the floor";

    LogCapture log;
    GameObject* ghost = GameObject::Create("Ghost");
    // The ghost has no Rigidbody, so it is refused and the slot stays empty rather than half
    // filled.
    slot->SetProp(ghost);
    EXPECT_TRUE(log.Contains("RAGDOLL: a prop muscle and its prop both need a Rigidbody"));
    EXPECT_EQ(slot->CurrentProp(), nullptr);
}

TEST_F(Ragdoll, ACopiedFighterStandsOnItsOwnSkeleton) {
    AddFloor();
    // skeleton and ragdoll under one root, as a fighter template keeps them
    GameObject* root = GameObject::Create("Fighter");
    Fighter f = AddFighter({0, 0, 0});
    f.target->GetTransform()->SetParent(root->GetTransform());
    f.ragdollObject->GetTransform()->SetParent(root->GetTransform());
    Steps(5);
    // Skeleton and ragdoll hang under the one root, so a single Instantiate copies both and the
    // muscles' targets can be led to the copied bones. A copy still bound to the first skeleton
    // would be pulled back towards x = 0 and fail the check for x = 3 below.
    GameObject* copyRoot = Instantiate(root, Vector3(3, 0, 0), Quat::Identity());
    auto* copy = copyRoot->GetComponentInChildren<RagdollController>();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, f.ragdoll);
    ASSERT_EQ(copy->MuscleCount(), HumanoidBones::COUNT);
    const Muscle& copiedHips = copy->Muscles()[copy->GetMuscleIndex(HumanoidBone::Hips)];
    EXPECT_TRUE(copiedHips.target->IsChildOf(copyRoot->GetTransform())) << "it follows the copied skeleton";
    EXPECT_NE(copiedHips.rigidbody.Get(), f.Hips().rigidbody.Get());
    Steps(100);
    for (RagdollController* r : {f.ragdoll, copy}) {
        int hips = r->GetMuscleIndex(HumanoidBone::Hips);
        EXPECT_LT(glm::length(r->Muscles()[hips].rigidbody->Position() - r->TargetPosition(hips)), 0.05f);
    }
    EXPECT_NEAR(copiedHips.rigidbody->Position().x, 3.f, 0.05f);
    EXPECT_TRUE(copy->GetComponent<PuppetBehaviour>()->IsStanding());
    // each puppet drives the controller on its own object, not the one it was copied from
    EXPECT_EQ(copy->GetComponent<PuppetBehaviour>()->Ragdoll(), copy);
    EXPECT_EQ(f.ragdoll->GetComponent<PuppetBehaviour>()->Ragdoll(), f.ragdoll);
}
