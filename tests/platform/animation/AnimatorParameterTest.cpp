/*
 * Checks how an animator stores its controller's parameters and how it answers wrong use of them.
 * The first tests write and read values without stepping a frame, since a set takes effect in the
 * call itself, damping included. The later ones misuse names, types and controllers, and expect a
 * logged message together with a zero, false or unchanged value. Each log capture is opened before
 * the calls whose messages it checks.
 */
#include "AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using animtest::AnimatorFixture;

namespace {

// The float, int and bool defaults differ from zero and false, so a test can tell a default from
// the value an unknown parameter reads as.
std::shared_ptr<AnimatorController> ParameterController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddFloat("Speed", 0.25f);
    c->AddInt("Combo", 2);
    c->AddBool("Grounded", true);
    c->AddTrigger("Hit");
    c->AddEmptyState(0, "Idle");
    return c;
}

class AnimatorParameterTest : public AnimatorFixture {};

TEST_F(AnimatorParameterTest, ParametersStartAtTheirDefaultsAndReadBackByNameOrId) {
    MakeRig(ParameterController());
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.25f);
    EXPECT_EQ(animator->GetInteger("Combo"), 2);
    EXPECT_TRUE(animator->GetBool("Grounded"));
    EXPECT_FALSE(animator->GetTrigger("Hit"));

    // Writing by id and reading by name, and the reverse for "Grounded", shows that both forms
    // reach the same stored value.
    const int speedId = Animator::StringToHash("Speed");
    animator->SetFloat(speedId, 3.5f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 3.5f);
    animator->SetInteger(Animator::StringToHash("Combo"), 7);
    EXPECT_EQ(animator->GetInteger("Combo"), 7);
    animator->SetBool("Grounded", false);
    EXPECT_FALSE(animator->GetBool(Animator::StringToHash("Grounded")));
    animator->SetTrigger("Hit");
    EXPECT_TRUE(animator->GetTrigger("Hit"));
    animator->ResetTrigger("Hit");
    EXPECT_FALSE(animator->GetTrigger("Hit"));
}

TEST_F(AnimatorParameterTest, DampedFloatApproachesItsTargetWithoutOvershoot) {
    MakeRig(ParameterController());
    // Set without damping so that the run starts from 0, not from the default of 0.25.
    animator->SetFloat("Speed", 0);
    const float dt = 1.f / 60.f, dampTime = 0.2f;
    float previous = 0;
    for (int frame = 1; frame <= 120; ++frame) {
        animator->SetFloat("Speed", 1.f, dampTime, dt);
        float v = animator->GetFloat("Speed");
        // Sixty frames are five damp times, during which each step must still gain; later the
        // value is so close to 1 that a step can round to no change.
        if (frame <= 60)
            EXPECT_GT(v, previous) << frame;
        else
            EXPECT_GE(v, previous) << frame;
        EXPECT_LE(v, 1.f) << frame;
        previous = v;
        // a critically damped spring covers 1 - 3e^-2 of the way after one damp time
        if (frame == 12) {
            // Frame 12 is 0.2 s, one damp time, so the expected value is about 1 - 3 * 0.135 =
            // 0.594.
            EXPECT_NEAR(v, 1 - 3 * std::exp(-2.f), 0.03f);
        }
    }
    EXPECT_NEAR(previous, 1.f, 1e-3f);

    // a damp time of zero sets the value at once; a zero step changes nothing
    animator->SetFloat("Speed", -2.f, 0, dt);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), -2.f);
    animator->SetFloat("Speed", 5.f, 0.3f, 0);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), -2.f);
}

TEST_F(AnimatorParameterTest, MisuseIsLoggedOnceAndReturnsSafeValues) {
    LogCapture log;
    MakeRig(ParameterController());
    for (int i = 0; i < 3; ++i)
        animator->SetFloat("Sped", 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "ANIMATION: parameter 'Sped' does not exist"), 1);
    EXPECT_FLOAT_EQ(animator->GetFloat("Sped"), 0.f);

    animator->SetBool("Speed", true); // a float used as a bool
    EXPECT_EQ(log.Count(LogLevel::Warning, "ANIMATION: parameter 'Speed' is a float, not a bool"), 1);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.25f);
    animator->SetTrigger("Grounded");
    EXPECT_TRUE(log.Contains("'Grounded' is a bool, not a trigger"));
    EXPECT_TRUE(animator->GetBool("Grounded"));

    // an animator outside any object, or on an object without the bones, evaluates safely
    auto withClip = ParameterController();
    withClip->AddState(0, "Nod", animtest::PoseClip("Nod", "Head", 20));
    // "Idle" was added first and would otherwise be the starting state.
    withClip->SetDefaultState(0, "Nod");
    Animator loose(withClip);
    loose.Evaluate(0.1f);
    EXPECT_TRUE(loose.IsInState("Nod"));
    EXPECT_EQ(loose.FindBone("Head"), nullptr);

    auto* bare = root->AddComponent<Animator>();
    // This second animator on the same object has no controller, so it reads 0 and not the default
    // of 2 that the first one's controller gives.
    EXPECT_EQ(bare->GetInteger("Combo"), 0);
    EXPECT_TRUE(log.Contains("has no controller"));
    EXPECT_FALSE(bare->Play("Idle"));
}

TEST_F(AnimatorParameterTest, ControllerProblemsAreReportedWhenAssigned) {
    auto c = std::make_shared<AnimatorController>();
    c->AddFloat("Speed");
    c->AddFloat("Speed"); // duplicate
    c->AddEmptyState(0, "A");
    c->AddTransition(0, "A", "Nowhere", 0).If("Speed");        // missing state, float used as bool
    c->AddTransition(0, "A", "A", 0);                          // can never fire
    c->AddTransition(0, "Ghost", "A", 0).If("Speed");          // missing source: not added
    c->AddAnyStateTransition(0, "A", 0).Greater("Missing", 1); // missing parameter
    LogCapture log;
    // Validation goes on past the first problem: one call has to report the missing target, the
    // wrong type, the transition that cannot fire and the missing parameter.
    EXPECT_FALSE(c->Validate());
    EXPECT_TRUE(log.Contains("A -> Nowhere on layer Base Layer leads to a missing state"));
    EXPECT_TRUE(log.Contains("tests 'Speed' in a way its type does not allow"));
    EXPECT_TRUE(log.Contains("A -> A on layer Base Layer has no condition and no exit time"));
    EXPECT_TRUE(log.Contains("tests missing parameter 'Missing'"));
    EXPECT_EQ(c->Parameters().size(), 1u);
}

} // namespace
