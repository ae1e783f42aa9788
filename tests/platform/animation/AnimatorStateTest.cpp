#include "AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using animtest::AnimatorFixture;
using animtest::DegreesFrom;
using animtest::PoseClip;
using animtest::YawClip;

namespace {

class AnimatorStateTest : public AnimatorFixture {};

// Two states holding the head at 0° and 40° (X), joined by triggers, and by a bool with an
// int ("Mode" starts at 3, which keeps B from going back).
std::shared_ptr<AnimatorController> TwoStates(float fadeSeconds = 0) {
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Go");
    c->AddTrigger("Back");
    c->AddBool("Down");
    c->AddInt("Mode", 3);
    c->AddState(0, "A", PoseClip("A", "Head", 0));
    c->AddState(0, "B", PoseClip("B", "Head", 40));
    c->AddTransition(0, "A", "B", fadeSeconds).If("Go");
    c->AddTransition(0, "B", "A", fadeSeconds).If("Back");
    c->AddTransition(0, "A", "B", fadeSeconds).If("Down").Equals("Mode", 3);
    c->AddTransition(0, "B", "A", fadeSeconds).IfNot("Down").NotEqual("Mode", 3).Less("Mode", 10);
    return c;
}

TEST_F(AnimatorStateTest, TriggerFiresOneTransitionThenResets) {
    MakeRig(TwoStates());
    Step();
    EXPECT_TRUE(animator->IsInState("A"));
    EXPECT_LT(DegreesFrom(Bone("Head"), 0, 0, 0), 0.01f);

    animator->SetTrigger("Go");
    Step();
    EXPECT_TRUE(animator->IsInState("B"));
    EXPECT_FALSE(animator->GetTrigger("Go")); // used up by the transition
    EXPECT_LT(DegreesFrom(Bone("Head"), 40, 0, 0), 0.01f);
    Step(10);
    EXPECT_TRUE(animator->IsInState("B")); // no second transition without a new trigger
}

TEST_F(AnimatorStateTest, UnusedTriggerWaitsUntilResetOrUsed) {
    MakeRig(TwoStates());
    animator->SetTrigger("Back"); // A has no transition on Back: it stays set
    Step(5);
    EXPECT_TRUE(animator->IsInState("A"));
    EXPECT_TRUE(animator->GetTrigger("Back"));
    animator->ResetTrigger("Back");
    animator->SetTrigger("Go");
    Step(3);
    EXPECT_TRUE(animator->IsInState("B")); // without the reset, Back would have sent it back to A
}

TEST_F(AnimatorStateTest, BoolAndIntConditionsMustAllHold) {
    MakeRig(TwoStates());
    animator->SetBool("Down", true);
    animator->SetInteger("Mode", 2);
    Step(3);
    EXPECT_TRUE(animator->IsInState("A")); // Mode is not 3
    animator->SetInteger("Mode", 3);
    Step();
    EXPECT_TRUE(animator->IsInState("B"));
    animator->SetBool("Down", false);
    Step();
    EXPECT_TRUE(animator->IsInState("B")); // Mode still 3
    animator->SetInteger("Mode", 4);
    Step();
    EXPECT_TRUE(animator->IsInState("A"));
}

// A state whose transitions find nothing to fire stays put frame after frame, even while its
// parameters are set again to the values they hold; whatever then makes a transition hold (a
// float set or damped across its threshold, an int, a bool, a trigger, a transition added to the
// controller while it plays) fires it on that very frame.
TEST_F(AnimatorStateTest, AQuietStateLeavesOnTheFrameItsConditionComesToHold) {
    struct Case {
        const char* name;
        std::function<void(AnimatorController&)> leave; // the way from A to B
        std::function<void(Animator&)> quiet;           // a frame's calls that change nothing
        std::function<void(Animator&, AnimatorController&)> change;
    } cases[] = {
        {"float set", [](AnimatorController& c) { c.AddTransition(0, "A", "B", 0).Greater("Speed", 0.5f); },
         [](Animator& a) { a.SetFloat("Speed", 0.25f); }, [](Animator& a, AnimatorController&) { a.SetFloat("Speed", 1); }},
        {"float below", [](AnimatorController& c) { c.AddTransition(0, "A", "B", 0).Less("Speed", 0.f); },
         [](Animator& a) { a.SetFloat("Speed", 0.25f, 0, 0.1f); }, [](Animator& a, AnimatorController&) { a.SetFloat("Speed", -1); }},
        {"int", [](AnimatorController& c) { c.AddTransition(0, "A", "B", 0).Equals("Gear", 2); },
         [](Animator& a) { a.SetInteger("Gear", 1); }, [](Animator& a, AnimatorController&) { a.SetInteger("Gear", 2); }},
        {"bool", [](AnimatorController& c) { c.AddTransition(0, "A", "B", 0).IfNot("Armed"); },
         [](Animator& a) { a.SetBool("Armed", true); }, [](Animator& a, AnimatorController&) { a.SetBool("Armed", false); }},
        {"trigger", [](AnimatorController& c) { c.AddAnyStateTransition(0, "B", 0).If("Jump"); },
         [](Animator& a) { a.ResetTrigger("Jump"); }, [](Animator& a, AnimatorController&) { a.SetTrigger("Jump"); }},
        {"added", [](AnimatorController&) {}, [](Animator& a) { a.SetBool("Armed", true); },
         [](Animator&, AnimatorController& c) { c.AddTransition(0, "A", "B", 0).If("Armed"); }},
    };
    for (const Case& test : cases) {
        auto c = std::make_shared<AnimatorController>();
        c->AddFloat("Speed", 0.25f);
        c->AddInt("Gear", 1);
        c->AddBool("Armed", true);
        c->AddTrigger("Jump");
        c->AddState(0, "A", PoseClip("A", "Head", 0));
        c->AddState(0, "B", PoseClip("B", "Head", 40));
        test.leave(*c);
        MakeRig(c);
        for (int frame = 0; frame < 20; ++frame) {
            test.quiet(*animator);
            Step();
        }
        EXPECT_TRUE(animator->IsInState("A")) << test.name;
        test.change(*animator, *c);
        Step();
        EXPECT_TRUE(animator->IsInState("B")) << test.name;
        root->SetActive(false);
    }
}

// A damped float crosses a threshold part way through its damping: the transition fires on
// the first frame the value is past it, not before.
TEST_F(AnimatorStateTest, ADampedFloatFiresItsTransitionOnTheFrameItCrosses) {
    auto c = std::make_shared<AnimatorController>();
    c->AddFloat("Speed");
    c->AddState(0, "A", PoseClip("A", "Head", 0));
    c->AddState(0, "B", PoseClip("B", "Head", 40));
    c->AddTransition(0, "A", "B", 0).Greater("Speed", 0.5f);
    MakeRig(c);
    int frames = 0;
    for (; frames < 200 && !animator->IsInState("B"); ++frames) {
        animator->SetFloat("Speed", 1, 0.3f, 1.f / 60.f);
        Step();
        EXPECT_EQ(animator->IsInState("B"), animator->GetFloat("Speed") > 0.5f) << "frame " << frames;
    }
    EXPECT_GT(frames, 5); // it took the damping some frames
    EXPECT_LT(frames, 200);
}

// Tracks of one clip keyed at different times each find their own keys, also once a key added
// while the clip plays sets one track apart from another it used to share its times with: every
// bone follows its track as the clip itself samples it.
TEST_F(AnimatorStateTest, EachBoneFollowsItsOwnTrackWhateverTheOthersAreKeyedAt) {
    auto clip = std::make_shared<AnimationClip>("Mixed");
    clip->AddRotationKey("Head", 0, Vector3(0, 0, 0));
    clip->AddRotationKey("Head", 1, Vector3(0, 80, 0));
    clip->AddRotationKey("LeftUpperArm", 0, Vector3(0, 0, -30));
    clip->AddRotationKey("LeftUpperArm", 1, Vector3(20, 0, -60)); // the head's times, to begin with
    clip->AddRotationKey("Chest", 0, Vector3(0, 0, 0));
    clip->AddRotationKey("Chest", 0.25f, Vector3(40, 0, 0));
    clip->AddRotationKey("Chest", 1, Vector3(0, 0, 0));
    clip->SetLoop(true);
    auto c = std::make_shared<AnimatorController>();
    c->AddState(0, "Mixed", clip);
    MakeRig(c);
    float time = 0;
    for (int frame = 0; frame < 55; ++frame) {
        if (frame == 30) clip->AddRotationKey("Head", 0.6f, Vector3(0, -60, 0));
        Step();
        time += 1.f / 60.f;
        for (const char* bone : {"Head", "LeftUpperArm", "Chest"}) {
            Quaternion expected;
            ASSERT_TRUE(clip->SampleRotation(clip->FindTrack(bone), time, expected));
            EXPECT_LT(Quat::Angle(Bone(bone)->LocalRotation(), expected), 0.25f) << bone << " frame " << frame;
        }
    }
}

// A bone destroyed while the animator plays is left out from then on; the others go on.
TEST_F(AnimatorStateTest, ABoneDestroyedMidPlayIsLeftOutAndTheRestPlayOn) {
    auto clip = std::make_shared<AnimationClip>("Turn");
    for (const char* bone : {"Head", "LeftLowerArm", "LeftHand"}) {
        clip->AddRotationKey(bone, 0, Vector3(0, 0, 0));
        clip->AddRotationKey(bone, 1, Vector3(0, 90, 0));
    }
    auto c = std::make_shared<AnimatorController>();
    c->AddState(0, "Turn", clip);
    MakeRig(c);
    Step(3, 0.1f);
    EXPECT_LT(DegreesFrom(Bone("Head"), 0, 27, 0), 0.01f);
    DestroyImmediate(Bone("LeftLowerArm")->GetGameObject()); // the hand goes with it
    EXPECT_EQ(Bone("LeftHand"), nullptr);
    Step(3, 0.1f);
    EXPECT_LT(DegreesFrom(Bone("Head"), 0, 54, 0), 0.01f);
}

TEST_F(AnimatorStateTest, CrossFadeBlendsBothStatesOverItsDuration) {
    MakeRig(TwoStates(0.5f));
    Step(1, 0.1f);
    animator->SetTrigger("Go");
    Step(1, 0.1f); // the transition starts at the end of this frame
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_TRUE(animator->IsInState("B"));
    Step(1, 0.25f); // half-way: 20° of the 40°
    EXPECT_NEAR(Quat::Angle(Bone("Head")->LocalRotation(), Quat::Identity()), 20.f, 0.1f);
    Step(1, 0.3f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_LT(DegreesFrom(Bone("Head"), 40, 0, 0), 0.01f);

    // the same blend asked for by name
    ASSERT_TRUE(animator->CrossFade("A", 1.f));
    Step(1, 0.25f);
    EXPECT_NEAR(Quat::Angle(Bone("Head")->LocalRotation(), Quat::Identity()), 30.f, 0.1f);
}

TEST_F(AnimatorStateTest, CrossFadeFromCurrentPoseBlendsFromWhatTheBonesHeld) {
    MakeRig(TwoStates());
    Step();
    // something else (a limp ragdoll) leaves the head turned
    const Quaternion held = Quat::Euler(0, 80, 0);
    Bone("Head")->SetLocalRotation(held);
    ASSERT_TRUE(animator->CrossFadeFromCurrentPose("B", 0.5f));
    EXPECT_TRUE(animator->IsInState("B"));
    Step(1, 0.25f);
    EXPECT_LT(Quat::Angle(Bone("Head")->LocalRotation(), Quat::Slerp(held, Quat::Euler(40, 0, 0), 0.5f)),
              0.1f);
    Step(1, 0.25f);
    EXPECT_LT(DegreesFrom(Bone("Head"), 40, 0, 0), 0.01f);
    EXPECT_FALSE(animator->CrossFadeFromCurrentPose("Missing", 0.5f));
}

TEST_F(AnimatorStateTest, ExitTimeWaitsForTheSourceToFinish) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState(0, "Once", YawClip("Once", "Head", 0, 90, 1.f, false));
    c->AddState(0, "After", PoseClip("After", "Head", 10));
    c->AddTransition(0, "Once", "After", 0).ExitTime(0.75f);
    MakeRig(c);
    Step(7, 0.1f);
    EXPECT_TRUE(animator->IsInState("Once"));
    EXPECT_NEAR(animator->NormalizedTime(), 0.7f, 1e-4f);
    Step(1, 0.1f);
    EXPECT_TRUE(animator->IsInState("After"));
}

TEST_F(AnimatorStateTest, AnyStateTransitionRestartsItsStateOnlyWhenAllowed) {
    for (bool toSelf : {false, true}) {
        auto c = std::make_shared<AnimatorController>();
        c->AddTrigger("Again");
        c->AddState(0, "Turn", YawClip("Turn", "Head", 0, 90, 1.f, true));
        c->AddAnyStateTransition(0, "Turn", 0).If("Again").ToSelf(toSelf);
        MakeRig(c);
        Step(5, 0.1f);
        animator->SetTrigger("Again");
        Step(1, 0.1f);
        EXPECT_NEAR(animator->NormalizedTime(), toSelf ? 0.f : 0.6f, 1e-5f) << toSelf;
        EXPECT_EQ(animator->GetTrigger("Again"), !toSelf) << toSelf;
    }
}

TEST_F(AnimatorStateTest, PlayRestartsAStateFromItsStart) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState(0, "Turn", YawClip("Turn", "Head", 0, 90, 1.f, false));
    c->AddState(0, "Other", PoseClip("Other", "Head", 0));
    MakeRig(c);
    Step(6, 0.1f);
    EXPECT_NEAR(Quat::Angle(Bone("Head")->LocalRotation(), Quat::Identity()), 54.f, 0.1f);

    ASSERT_TRUE(animator->Play("Turn", 0));
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.f);
    Step(1, 0.1f);
    EXPECT_NEAR(animator->NormalizedTime(), 0.1f, 1e-5f);
    EXPECT_NEAR(Quat::Angle(Bone("Head")->LocalRotation(), Quat::Identity()), 9.f, 0.1f);

    // another layer-less call finds the state by name; a normalised start time is honoured
    ASSERT_TRUE(animator->Play("Turn", -1, 0.5f));
    Step(1, 0);
    EXPECT_NEAR(Quat::Angle(Bone("Head")->LocalRotation(), Quat::Identity()), 45.f, 0.1f);

    LogCapture log;
    EXPECT_FALSE(animator->Play("Nope", 0));
    EXPECT_TRUE(log.Contains("ANIMATION: state 'Nope' not found on layer 0"));
    EXPECT_TRUE(animator->IsInState("Turn"));
}

TEST_F(AnimatorStateTest, BlendTreeStateMixesClipsByParameter) {
    auto c = std::make_shared<AnimatorController>();
    c->AddFloat("Velocity");
    auto tree = std::make_shared<BlendTree>(BlendTreeType::Simple1D, "Velocity");
    tree->AddChild(PoseClip("Slow", "Chest", 0), 0.f);
    tree->AddChild(PoseClip("Fast", "Chest", 60), 1.f);
    c->AddState(0, "Move", std::shared_ptr<const BlendTree>(tree));
    MakeRig(c);
    struct Case {
        float velocity, degrees;
    } cases[] = {{0, 0}, {0.25f, 15}, {0.5f, 30}, {1, 60}, {2, 60}};
    for (const Case& k : cases) {
        animator->SetFloat("Velocity", k.velocity);
        Step();
        // clips mix as a normalised weighted sum of quaternions: within half a degree of an
        // even spread over 60°
        EXPECT_LT(DegreesFrom(Bone("Chest"), k.degrees, 0, 0), 0.5f) << k.velocity;
    }
}

// Base layer bends a thigh and an arm to 30°; an upper-body layer bends both to -60°.
std::shared_ptr<AnimatorController> LayeredController(bool upperLayerEmpty = false) {
    auto base = std::make_shared<AnimationClip>("Base");
    base->AddRotationKey("LeftUpperLeg", 0, Vector3(30, 0, 0));
    base->AddRotationKey("RightUpperArm", 0, Vector3(30, 0, 0));
    auto upper = std::make_shared<AnimationClip>("Upper");
    upper->AddRotationKey("LeftUpperLeg", 0, Vector3(-60, 0, 0));
    upper->AddRotationKey("RightUpperArm", 0, Vector3(-60, 0, 0));
    auto c = std::make_shared<AnimatorController>();
    c->AddState(0, "Base", base);
    int layer = c->AddLayer("Upper", 1.f, HumanoidBones::UpperBodyNames());
    if (upperLayerEmpty) c->AddEmptyState(layer, "Nothing");
    c->AddState(layer, "Upper", upper);
    return c;
}

TEST_F(AnimatorStateTest, UpperBodyLayerOverridesByWeightAndNeverTouchesTheLegs) {
    MakeRig(LayeredController());
    EXPECT_EQ(animator->LayerIndex("Upper"), 1);
    struct Case {
        float weight, armDeg;
    } cases[] = {{1, -60}, {0.5f, -15}, {0, 30}};
    for (const Case& k : cases) {
        animator->SetLayerWeight(1, k.weight);
        Step();
        EXPECT_LT(DegreesFrom(Bone("RightUpperArm"), k.armDeg, 0, 0), 0.05f) << k.weight;
        EXPECT_LT(DegreesFrom(Bone("LeftUpperLeg"), 30, 0, 0), 0.05f) << k.weight;
    }
    animator->SetLayerWeight(0, 0.2f); // the base layer always counts fully
    EXPECT_FLOAT_EQ(animator->LayerWeight(0), 1.f);
}

TEST_F(AnimatorStateTest, EmptyStateOnALayerLeavesTheLayersBelow) {
    MakeRig(LayeredController(true));
    Step();
    EXPECT_TRUE(animator->IsInState("Nothing", 1));
    EXPECT_LT(DegreesFrom(Bone("RightUpperArm"), 30, 0, 0), 0.05f);
    animator->Play("Upper", 1);
    Step();
    EXPECT_LT(DegreesFrom(Bone("RightUpperArm"), -60, 0, 0), 0.05f);
}

TEST_F(AnimatorStateTest, TimeScaleZeroFreezesTimeTransitionsAndPose) {
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Go");
    c->AddState(0, "Turn", YawClip("Turn", "Head", 0, 90, 1.f, true));
    c->AddState(0, "Other", PoseClip("Other", "Head", 0));
    c->AddTransition(0, "Turn", "Other", 0).If("Go");
    MakeRig(c);
    Step(3, 0.1f);
    const float time = animator->NormalizedTime();
    const Quaternion pose = Bone("Head")->LocalRotation();

    Time::SetTimeScale(0);
    animator->SetTrigger("Go");
    Step(20, 0.1f);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), time);
    EXPECT_LT(Quat::Angle(Bone("Head")->LocalRotation(), pose), 1e-3f);
    EXPECT_TRUE(animator->IsInState("Turn"));
    EXPECT_TRUE(animator->GetTrigger("Go"));

    // an animator on unscaled time keeps playing through the pause
    animator->ResetTrigger("Go");
    animator->SetUnscaledTime(true);
    Step(1, 0.1f);
    EXPECT_NEAR(animator->NormalizedTime(), time + 0.1f, 1e-5f);
    animator->SetUnscaledTime(false);
    animator->SetTrigger("Go");

    // half speed: a 0.1 s frame moves the clip 0.05 s; then the waiting trigger fires
    Time::SetTimeScale(0.5f);
    Step(1, 0.1f);
    EXPECT_TRUE(animator->IsInState("Other"));
    Time::SetTimeScale(1);
    animator->Play("Turn");
    animator->SetSpeed(2);
    Step(1, 0.1f);
    EXPECT_NEAR(animator->NormalizedTime(), 0.2f, 1e-5f);
}

TEST_F(AnimatorStateTest, CopiesAnimateTheirOwnSkeleton) {
    auto tmpl = GameObject::CreateTemplate("FighterTemplate");
    HumanoidBones::BuildSkeleton(*tmpl);
    tmpl->AddComponent<Animator>(TwoStates());
    GameObject* a = Instantiate(tmpl.get());
    GameObject* b = Instantiate(tmpl.get());
    auto* animA = a->GetComponent<Animator>();
    auto* animB = b->GetComponent<Animator>();
    animA->SetTrigger("Go");
    Step(2);
    EXPECT_TRUE(animA->IsInState("B"));
    EXPECT_TRUE(animB->IsInState("A"));
    EXPECT_EQ(animA->FindBone("Head")->GetGameObject()->Parent()->Parent()->Parent()->Parent(), a);
    EXPECT_LT(DegreesFrom(animA->FindBone("Head"), 40, 0, 0), 0.01f);
    EXPECT_LT(DegreesFrom(animB->FindBone("Head"), 0, 0, 0), 0.01f);
    EXPECT_LT(DegreesFrom(tmpl->GetTransform()->Find("Hips/Spine/Chest/Head"), 0, 0, 0), 0.01f);
}

TEST_F(AnimatorStateTest, ACopyOfAPosedBodyKeepsTheRestPoseAndPlaysInStep) {
    // hips raised by an offset clip: a copy made mid-pose must not add the offset twice
    auto lift = std::make_shared<AnimationClip>("Lift");
    lift->SetPositionMode(ClipPositionMode::OffsetFromRest);
    lift->AddPositionKey("Hips", 0, {0, 0, 0});
    lift->AddPositionKey("Hips", 1, {0, 0.5f, 0});
    lift->SetLoop(true);
    auto c = std::make_shared<AnimatorController>();
    c->AddState(0, "Lift", lift);
    MakeRig(c);
    const float rest = HumanoidBones::RestOffset(HumanoidBone::Hips).y;
    Step(5, 0.1f);
    EXPECT_NEAR(Bone("Hips")->LocalPosition().y, rest + 0.25f, 1e-4f);

    GameObject* copy = Instantiate(root);
    auto* copied = copy->GetComponent<Animator>();
    Step(1, 0.1f);
    EXPECT_NEAR(Bone("Hips")->LocalPosition().y, rest + 0.3f, 1e-4f);
    EXPECT_NEAR(copied->FindBone("Hips")->LocalPosition().y, Bone("Hips")->LocalPosition().y, 1e-4f);

    // a new controller on the posed body starts from the same rest pose
    animator->SetController(c);
    Step(1, 0.1f);
    EXPECT_NEAR(Bone("Hips")->LocalPosition().y, rest + 0.05f, 1e-4f);
}

} // namespace
