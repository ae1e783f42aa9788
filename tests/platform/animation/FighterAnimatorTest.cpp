/*
 * Drives the fighter's animator controller frame by frame on a humanoid rig and checks the states,
 * events and bone poses that result. A test makes a fighter, sets parameters or triggers on its
 * animator and calls Step, which counts as a sixtieth of a second. Tests with one fighter at a
 * time go through the fixture's animator and Bone, while those that compare two keep the pointers
 * MakeFighter returns. A trigger or parameter shows in the pose only after a step, so the order is
 * to set, step and then check. A few tests look at the controller, the clips or the skeleton
 * directly, without a rig.
 */
#include "AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using animtest::AnimatorFixture;

namespace {

class FighterAnimatorTest : public AnimatorFixture {
protected:
    // Builds a rig on the controller from Shared() and returns its animator. The name tells rigs
    // apart in tests that make more than one.
    Animator* MakeFighter(const std::string& name = "Fighter") {
        return MakeRig(FighterAnimatorController::Shared(), name);
    }
};

// How far a limb bone points forward (+Z) of the body, for a rotation of a limb hanging down.
float Forwardness(const Quaternion& limb) {
    // The hanging limb is the vector (0, -1, 0). After the rotation its z is 1 when the limb
    // points straight forward, 0 when it hangs down and -1 when it points straight back.
    return (limb * Vector3(0, -1, 0)).z;
}

TEST(FighterControllerTest, HasTheGameParametersLayersAndStatesAndValidatesCleanly) {
    // The console switch is a global setting that outlasts the test, so the last line turns it on
    // again.
    Log::SetConsoleEnabled(false);
    LogCapture log;
    auto c = FighterAnimatorController::Create();
    EXPECT_TRUE(c->Validate());
    EXPECT_EQ(log.Count("ANIMATION"), 0);
    for (const char* p : {"Velocity", "Direction", "OnGround", "Crouch", "Jump", "AttackType", "Attack",
                          "Punch1", "Punch2", "Victory", "Legs"})
        EXPECT_GE(c->FindParameter(p), 0) << p;
    // The constants must agree with the positions found by name, because the other tests pass them
    // as plain layer indexes to IsInState and SetLayerWeight.
    EXPECT_EQ(c->FindLayer("Attack"), FighterAnimatorController::ATTACK_LAYER);
    EXPECT_EQ(c->FindLayer("Legs"), FighterAnimatorController::LEGS_LAYER);
    EXPECT_GE(c->FindState(0, "Move"), 0);
    EXPECT_EQ(c->Layers()[0].states[c->Layers()[0].defaultState].name, "Move");
    // every clip animates only humanoid bones
    for (const std::string& bone : c->AnimatedBones()) {
        HumanoidBone parsed;
        EXPECT_TRUE(HumanoidBones::TryParse(bone, parsed)) << bone;
    }
    // Each name has just parsed as a humanoid bone, so with no name repeated an equal count means
    // that the clips cover the whole skeleton.
    EXPECT_EQ(c->AnimatedBones().size(), static_cast<size_t>(HumanoidBones::COUNT));
    Log::SetConsoleEnabled(true);
}

// What one punch should do. The trigger is also the name of the state it leads to, event is what
// the clip fires at the hit, and otherHand is the fist that must stay back.
struct PunchCase {
    const char* trigger;
    const char* event;
    const char* hand;
    const char* otherHand;
};

// Joins the rig fixture with the gtest parameter interface, so the test body runs once for each
// PunchCase.
class FighterPunchTest : public FighterAnimatorTest, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(FighterPunchTest, PunchTriggerPlaysTheJabAndFiresItsEventWithTheFistOut) {
    const PunchCase& k = GetParam();
    MakeFighter();
    Step(10);
    Transform* chest = Bone("Chest");
    std::vector<std::string> events;
    // Starting secondsAtEvent at -1 makes an event that never fires fail the timing check below
    // instead of passing by chance.
    float handReach = 0, otherReach = 0, secondsAtEvent = -1;
    float elapsed = 0;
    // The reach has to be measured inside the callback, when the event fires. By the end of the
    // loop the attack layer is back in Empty and the arm is no longer out.
    animator->AddEventListener([&](const std::string& name) {
        events.push_back(name);
        // reach: how far in front of the chest the fist is, along the body's forward
        handReach = (Bone(k.hand)->Position() - chest->Position()).z;
        otherReach = (Bone(k.otherHand)->Position() - chest->Position()).z;
        secondsAtEvent = elapsed;
    });

    animator->SetTrigger(k.trigger);
    Step();
    EXPECT_TRUE(animator->IsInState(k.trigger, FighterAnimatorController::ATTACK_LAYER));
    for (int i = 0; i < 60; ++i) {
        // The time moves on before the step, so an event fired during the step reads the time of
        // that frame. The single step taken above is not counted, which the tolerance of two
        // frames below leaves room for.
        elapsed += 1.f / 60.f;
        Step();
    }
    EXPECT_EQ(events, (std::vector<std::string>{k.event}));
    // the fist lands at the clip's hit time, the arm straight out (upper + lower arm 0.5 long)
    EXPECT_NEAR(secondsAtEvent, HumanoidClips::PUNCH_HIT_TIME, 2.f / 60.f);
    EXPECT_GT(handReach, 0.4f);
    EXPECT_LT(otherReach, 0.3f); // the other fist stays at the guard
    // done: back to the empty state of the attack layer
    EXPECT_TRUE(animator->IsInState("Empty", FighterAnimatorController::ATTACK_LAYER));
    // The transition uses the trigger up. If it stayed set, the jab could start again from Empty.
    EXPECT_FALSE(animator->GetTrigger(k.trigger));
}

// The two cases swap the hands, so mixing up left and right fails the reach checks.
INSTANTIATE_TEST_SUITE_P(BothHands, FighterPunchTest,
                         ::testing::Values(PunchCase{"Punch1", "left_punch", "LeftHand", "RightHand"},
                                           PunchCase{"Punch2", "right_punch", "RightHand", "LeftHand"}));

TEST_F(FighterAnimatorTest, PunchesEveryHalfSecondLandOneEventEach) {
    // the automatic attack pulse punches every 0.5 s, alternating hands at random
    MakeFighter();
    std::vector<std::string> events;
    animator->AddEventListener([&](const std::string& name) { events.push_back(name); });
    const char* triggers[] = {"Punch1", "Punch1", "Punch2", "Punch1", "Punch2", "Punch2"};
    for (const char* trigger : triggers) {
        animator->SetTrigger(trigger);
        // Thirty steps make half a second. The list repeats the same hand twice in a row, so a
        // second trigger must start its punch anew and not be swallowed by the one before.
        Step(30);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"left_punch", "left_punch", "right_punch", "left_punch",
                                                "right_punch", "right_punch"}));
}

// Two fighters get the same calls in the same frames and must stay equal in each bone's local
// rotation and position. State leaking from one animator into the other, or a pose that depended
// on chance, would set them apart.
TEST_F(FighterAnimatorTest, SameInputsGiveBitIdenticalPoses) {
    Animator* first = MakeFighter("First");
    Animator* second = MakeFighter("Second");
    for (int frame = 0; frame < 300; ++frame) {
        // a scripted match: speeding up, turning, punching, a jump and a win
        for (Animator* a : {first, second}) {
            // Velocity climbs to its cap of 1.5 at frame 150, the frame in which the fighter also
            // leaves the ground. It is back on the ground from frame 171, and Victory is set from
            // frame 251 on.
            a->SetFloat("Velocity", std::min(1.5f, frame / 100.f), 1.f / 60.f, 1.f / 60.f);
            a->SetFloat("Direction", std::sin(frame * 0.05f), 1.f / 60.f, 1.f / 60.f);
            // A punch comes every 30 frames: frames 0 and 60 give Punch2, frames 30 and 90 give
            // Punch1.
            if (frame % 30 == 0) a->SetTrigger(frame % 60 ? "Punch1" : "Punch2");
            a->SetBool("OnGround", frame < 150 || frame > 170);
            a->SetBool("Victory", frame > 250);
        }
        Step();
        for (auto name : HumanoidBones::NAMES) {
            const std::string bone(name);
            // ASSERT ends the test at the first bone that differs, since later frames would mostly
            // repeat the same failure.
            ASSERT_TRUE(first->FindBone(bone)->LocalRotation() == second->FindBone(bone)->LocalRotation())
                << bone << " frame " << frame;
            ASSERT_TRUE(first->FindBone(bone)->LocalPosition() == second->FindBone(bone)->LocalPosition())
                << bone << " frame " << frame;
        }
    }
    EXPECT_TRUE(first->IsInState("Victory"));
}

TEST_F(FighterAnimatorTest, PunchingMovesNoLegBone) {
    // two fighters walking in step; only one punches
    Animator* puncher = MakeFighter("Puncher");
    Animator* walker = MakeFighter("Walker");
    for (Animator* a : {puncher, walker})
        a->SetFloat("Velocity", 0.75f);
    Step(5);
    puncher->SetTrigger("Punch2");
    bool armsDiffered = false;
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        // the same computation on both bodies: the legs match exactly
        for (const std::string& leg : HumanoidBones::LegNames())
            EXPECT_TRUE(puncher->FindBone(leg)->LocalRotation() == walker->FindBone(leg)->LocalRotation())
                << leg << " frame " << frame;
        // Shows that the punch really played. Without it the leg comparison would also pass on two
        // fighters that merely walk. One frame with an angle above 20 is enough, as the flag stays
        // set once it is true.
        armsDiffered |= Quat::Angle(puncher->FindBone("RightUpperArm")->LocalRotation(),
                                    walker->FindBone("RightUpperArm")->LocalRotation()) > 20.f;
    }
    EXPECT_TRUE(armsDiffered);
}

TEST_F(FighterAnimatorTest, AttackLayerWeightZeroLeavesTheArmsToTheBody) {
    MakeFighter();
    // At weight 0 the punch may run inside its layer but must not reach the pose.
    animator->SetLayerWeight(FighterAnimatorController::ATTACK_LAYER, 0);
    animator->SetTrigger("Punch2");
    // -1 is the lowest value Forwardness can give, so the first frames can only raise it.
    float maxReach = -1;
    for (int i = 0; i < 30; ++i) {
        Step();
        maxReach = std::max(maxReach, Forwardness(Bone("RightUpperArm")->LocalRotation()));
    }
    EXPECT_LT(maxReach, 0.8f); // the stance's guard, never the straight jab
}

TEST_F(FighterAnimatorTest, WeaponAttackBlendsByAttackType) {
    MakeFighter();
    animator->SetFloat("AttackType", 1.f / 3.f); // melee: the arm goes up over the head
    animator->SetTrigger("Attack");
    // Height of the hand above the head, starting far below what the body can reach, so the
    // maximum comes from a real frame.
    float highest = -10;
    for (int i = 0; i < 20; ++i) {
        Step();
        highest = std::max(highest, (Bone("RightHand")->Position() - Bone("Head")->Position()).y);
    }
    // Twenty frames after the trigger the swing may still be playing or already be over, so both
    // states are accepted. The height reached on the way is what shows that the arm went up.
    EXPECT_TRUE(animator->IsInState("Attack", FighterAnimatorController::ATTACK_LAYER) ||
                animator->IsInState("Empty", FighterAnimatorController::ATTACK_LAYER));
    EXPECT_GT(highest, 0.1f);
}

TEST_F(FighterAnimatorTest, VelocityDrivesTheStrideAndArmsSwingAgainstTheLegs) {
    MakeFighter();
    // Plays the given time and returns how far the left thigh swung, as the range of its
    // forwardness: from -0.3 to 0.4 gives 0.7. The limits start at the wrong ends, lo at 1 and hi
    // at -1, so that the first frame sets both.
    auto strideOver = [&](float seconds) {
        float lo = 1, hi = -1;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Step();
            float f = Forwardness(Bone("LeftUpperLeg")->LocalRotation());
            lo = std::min(lo, f);
            hi = std::max(hi, f);
        }
        return hi - lo;
    };
    animator->SetFloat("Velocity", 0);
    float still = strideOver(1);
    animator->SetFloat("Velocity", 0.75f);
    // The result is dropped on purpose. This half second lets the pose move from the old speed to
    // the new one before the stride is measured.
    strideOver(0.5f);
    float walking = strideOver(1);
    animator->SetFloat("Velocity", 1.5f);
    strideOver(0.5f);
    float running = strideOver(1);
    EXPECT_LT(still, 0.2f); // the stance's bounce only
    EXPECT_GT(walking, 0.6f);
    EXPECT_GT(running, walking);

    // in the walk clip, whenever a leg is clearly forward its own-side arm is back
    auto walk = HumanoidClips::Walk();
    for (float t = 0; t < walk->Length(); t += 0.05f) {
        Quaternion leg, arm;
        ASSERT_TRUE(walk->SampleRotation(walk->FindTrack("LeftUpperLeg"), t, leg));
        ASSERT_TRUE(walk->SampleRotation(walk->FindTrack("LeftUpperArm"), t, arm));
        // Near the vertical the sign of the swing says little, so those moments are skipped. A
        // negative product means opposite sides: a leg at 0.5 and an arm at -0.4 give -0.2.
        if (std::fabs(Forwardness(leg)) > 0.2f) {
            EXPECT_LT(Forwardness(leg) * Forwardness(arm), 0.f) << t;
        }
    }
}

// Only the lower of the two feet is compared, so one may lift as long as the other stands. It must
// stay between 0.04 below and 0.06 above the rest height, which adds up the vertical offsets from
// the hips down to the left foot. The limits are checked on each frame and not on an average, so a
// short dip fails too.
TEST_F(FighterAnimatorTest, StandingClipsKeepAFootOnTheFloorAndNoneBelowIt) {
    // the rest skeleton's ankles stand this high above the floor under the root
    const float ankle = HumanoidBones::RestOffset(HumanoidBone::Hips).y +
                        HumanoidBones::RestOffset(HumanoidBone::LeftUpperLeg).y +
                        HumanoidBones::RestOffset(HumanoidBone::LeftLowerLeg).y +
                        HumanoidBones::RestOffset(HumanoidBone::LeftFoot).y;
    struct Case {
        const char* label;
        float velocity, direction;
        bool crouch;
        const char* trigger;
    } cases[] = {{"stance", 0, 0, false, nullptr},   {"walk", 0.75f, 0, false, nullptr},
                 {"run", 1.5f, 0, false, nullptr},   {"strafe", 0.75f, 0.5f, false, nullptr},
                 {"back", 0.75f, 1, false, nullptr}, {"crouch", 0, 0, true, nullptr},
                 {"punch", 0, 0, false, "Punch2"}};
    for (const Case& k : cases) {
        // Each case gets a fighter of its own, so no pose or parameter carries over from the one
        // before.
        MakeFighter(k.label);
        animator->SetFloat("Velocity", k.velocity);
        animator->SetFloat("Direction", k.direction);
        animator->SetBool("Crouch", k.crouch);
        // Half a second for the blend to settle, which keeps the change from the stance to the
        // case's pose out of the measured frames.
        Step(30);
        // Set after the settling time so that the jab itself falls within the measured frames. A
        // null trigger means that the parameters alone make the pose.
        if (k.trigger) animator->SetTrigger(k.trigger);
        for (int frame = 0; frame < 60; ++frame) {
            Step();
            float left = Bone("LeftFoot")->Position().y, right = Bone("RightFoot")->Position().y;
            EXPECT_GT(std::min(left, right), ankle - 0.04f) << k.label << " frame " << frame;
            EXPECT_LT(std::min(left, right), ankle + 0.06f) << k.label << " frame " << frame;
        }
    }
}

TEST_F(FighterAnimatorTest, VictoryRaisesTheArmsAndJumps) {
    MakeFighter();
    Step(5);
    // Read while the fighter still stands, as the level the jump is measured from.
    const float restHips = Bone("Hips")->LocalPosition().y;
    animator->SetBool("Victory", true);
    // The hands are checked from the first measured frame on, so the change into the victory pose
    // has to be over by then.
    Step(30);
    EXPECT_TRUE(animator->IsInState("Victory"));
    float highestHips = -1;
    for (int i = 0; i < 60; ++i) {
        Step();
        highestHips = std::max(highestHips, Bone("Hips")->LocalPosition().y);
        EXPECT_GT(Bone("LeftHand")->Position().y, Bone("Head")->Position().y);
        EXPECT_GT(Bone("RightHand")->Position().y, Bone("Head")->Position().y);
    }
    EXPECT_GT(highestHips, restHips + 0.1f);
    // Victory is a bool and not a trigger, so the state holds until it is cleared here.
    animator->SetBool("Victory", false);
    Step(30);
    EXPECT_TRUE(animator->IsInState("Move"));
}

TEST_F(FighterAnimatorTest, AirborneCrouchAndLegsFollowTheirParameters) {
    MakeFighter();
    Step();
    animator->SetBool("OnGround", false);
    // Leaving the ground must show within a single step, while landing, crouching and standing up
    // get a quarter of a second each.
    Step();
    EXPECT_TRUE(animator->IsInState("Airborne"));
    animator->SetBool("OnGround", true);
    Step(15);
    animator->SetBool("Crouch", true);
    Step(15);
    EXPECT_TRUE(animator->IsInState("Crouch"));
    animator->SetBool("Crouch", false);
    Step(15);
    EXPECT_TRUE(animator->IsInState("Move"));

    // Legs picks the state of its layer by value: 1 gives OneLeg and 2 gives TwoLegs.
    animator->SetFloat("Legs", 1);
    Step();
    EXPECT_TRUE(animator->IsInState("OneLeg", FighterAnimatorController::LEGS_LAYER));
    // the rebuilt body: two legs again and the base layer restarted in Move
    animator->SetFloat("Legs", 2);
    EXPECT_TRUE(animator->Play("Move", 0));
    Step(20);
    EXPECT_TRUE(animator->IsInState("TwoLegs", FighterAnimatorController::LEGS_LAYER));
    EXPECT_TRUE(animator->IsInState("Move"));
}

TEST_F(FighterAnimatorTest, GetUpClipsStartLyingDownAndEndStandingInMove) {
    struct Case {
        const char* state;
        float forwardOfHead; // sign of where the head lies relative to the hips at the start
    } cases[] = {{"GetUpFromFront", 1}, {"GetUpFromBack", -1}};
    for (const Case& k : cases) {
        MakeFighter(k.state);
        // Play enters the state directly, with no parameter set. If it fails there is nothing to
        // measure, so the test stops.
        ASSERT_TRUE(animator->Play(k.state, 0));
        Step();
        Vector3 hipsToHead = Bone("Head")->Position() - Bone("Hips")->Position();
        EXPECT_LT(hipsToHead.y, 0.15f) << k.state;                  // lying
        // The sign lets one comparison serve both cases. On its back the head lies toward -Z, so a
        // z of -0.6 times -1 gives 0.6, which is above 0.4.
        EXPECT_GT(hipsToHead.z * k.forwardOfHead, 0.4f) << k.state; // face down: head toward +Z
        // A second and a half covers the rest of the clip and the change to Move, which must come
        // by itself.
        Step(90);
        EXPECT_TRUE(animator->IsInState("Move")) << k.state;
        hipsToHead = Bone("Head")->Position() - Bone("Hips")->Position();
        EXPECT_GT(hipsToHead.y, 0.55f) << k.state; // standing up
    }
}

TEST(HumanoidBonesTest, SkeletonHasEveryBoneUnderItsParent) {
    platform::Log::SetConsoleEnabled(false);
    auto root = GameObject::CreateTemplate("Body");
    GameObject* hips = HumanoidBones::BuildSkeleton(*root);
    EXPECT_EQ(hips->Name(), "Hips");
    // The path names each bone on the way down, so a bone hung under the wrong parent gives null.
    EXPECT_NE(root->GetTransform()->Find("Hips/Spine/Chest/RightUpperArm/RightLowerArm/RightHand"), nullptr);
    EXPECT_NE(root->GetTransform()->Find("Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot"), nullptr);
    for (int i = 0; i < HumanoidBones::COUNT; ++i) {
        HumanoidBone bone = static_cast<HumanoidBone>(i), parent;
        EXPECT_EQ(HumanoidBones::Name(bone), HumanoidBones::NAMES[i]);
        // The parent's index must be below the child's, so that a walk in enum order meets each
        // parent first. A bone without a parent returns false, and the variable is then not read.
        if (HumanoidBones::TryGetParent(bone, parent)) {
            EXPECT_LT(static_cast<int>(parent), i);
        }
    }
    HumanoidBone parsed;
    EXPECT_FALSE(HumanoidBones::TryParse("Tail", parsed));
    // The two lists together hold one bone less than the skeleton, so a bone added to the enum
    // must also go into one of them to keep this total.
    EXPECT_EQ(HumanoidBones::UpperBodyNames().size() + HumanoidBones::LegNames().size() + 1,
              static_cast<size_t>(HumanoidBones::COUNT));
    platform::Log::SetConsoleEnabled(true);
}

} // namespace
