/*
 * Checks the clocks, the random generator and the noise function. The time tests feed frames of
 * chosen lengths to a world and count fixed steps, while the random and noise tests need no world.
 * Random keeps one shared state that InitState resets, so equal seeds must repeat the same values.
 */
#include "tests/support/WorldTest.h"

#include <map>

using namespace platform;

namespace {

struct StepCounter : Component {
    PLATFORM_COMPONENT(StepCounter)
    int fixed = 0, frames = 0;
    float lastFixedDelta = 0;
    void FixedUpdate() override {
        ++fixed;
        // Inside FixedUpdate, DeltaTime gives the fixed step and not the length of the frame.
        lastFixedDelta = Time::DeltaTime();
    }
    void Update() override { ++frames; }
};

using TimeTests = WorldTest;

TEST_F(TimeTests, FixedStepsFollowScaledTime) {
    auto* c = GameObject::Create("C")->AddComponent<StepCounter>();
    // A frame of zero length gets the component started without moving any clock.
    Step(1, 0.f); // start
    RunFor(1.f, 1.f / 60.f);
    // One second holds 50 steps of 0.02. The second at half scale adds 25, and the one at scale 0
    // adds none.
    EXPECT_EQ(c->fixed, 50);
    EXPECT_FLOAT_EQ(c->lastFixedDelta, 0.02f);
    Time::SetTimeScale(0.5f);
    RunFor(1.f, 1.f / 60.f);
    EXPECT_EQ(c->fixed, 75);
    Time::SetTimeScale(0.f);
    RunFor(1.f);
    EXPECT_EQ(c->fixed, 75);
    // Three runs of one second make 3 unscaled, while game time is 1 + 0.5 + 0 = 1.5.
    EXPECT_NEAR(Time::UnscaledTime(), 3.f, 1e-3f);
    EXPECT_NEAR(Time::TimeSinceStart(), 1.5f, 1e-3f);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 3.f, 1e-3f);
}

TEST_F(TimeTests, StallIsClampedToTheMaximumFrame) {
    auto* c = GameObject::Create("C")->AddComponent<StepCounter>();
    Step(1, 0.f);
    Step(1, 5.f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::MaximumDeltaTime());
    // The extra 1 allows for rounding in the division and for time left over from before.
    EXPECT_LE(c->fixed, static_cast<int>(Time::MaximumDeltaTime() / 0.02f) + 1);
    EXPECT_EQ(Time::FrameCount(), 2);
}

TEST(RandomTests, RangesAndDeterminism) {
    Random::InitState(42);
    std::vector<float> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::Value());
    Random::InitState(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Value(), first[i]);

    std::map<int, int> counts;
    for (int i = 0; i < 30000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3); // the upper end is excluded
        ++counts[v];
        float f = Random::Range(-2.f, 2.f);
        ASSERT_GE(f, -2.f);
        ASSERT_LE(f, 2.f);
    }
    // 30000 draws over three values average 10000 each; 400 is nearly five standard deviations.
    for (auto& [v, n] : counts) EXPECT_NEAR(n, 10000, 400) << v;
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    // Both ends of a float range can come out.
    RandomStream s(1);
    // Both start at the opposite end, so the first draw replaces them.
    float lo = 1, hi = 0;
    // With two million draws, about 20 are expected within 0.00001 of each end.
    for (int i = 0; i < 2000000; ++i) {
        float v = s.Value();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 1e-5f);
    EXPECT_GT(hi, 1.f - 1e-5f);
}

TEST(NoiseTests, PerlinIsSmoothAndAboutZeroToOne) {
    float lo = 1, hi = 0, maxStep = 0;
    float prev = Mathf::PerlinNoise(0.f, 0.3f);
    // Walks along one row in steps of 0.01, so a jump between neighbours would show up in maxStep.
    for (int i = 1; i < 5000; ++i) {
        float x = i * 0.01f;
        float v = Mathf::PerlinNoise(x, 0.3f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        maxStep = std::max(maxStep, std::fabs(v - prev));
        prev = v;
    }
    EXPECT_GT(lo, -0.1f);
    EXPECT_LT(hi, 1.1f);
    EXPECT_GT(hi - lo, 0.4f); // it actually varies
    EXPECT_LT(maxStep, 0.05f);
}

} // namespace
