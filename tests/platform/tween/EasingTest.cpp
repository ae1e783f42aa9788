#include "platform/tween/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace platform;

namespace {

constexpr Ease ALL_EASES[] = {Ease::Linear,  Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,
                              Ease::InCubic, Ease::OutCubic,  Ease::InOutCubic, Ease::InBack,
                              Ease::OutBack, Ease::OutBounce, Ease::OutElastic, Ease::InSine,
                              Ease::OutSine, Ease::InOutSine};

TEST(EasingTests, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease ease : ALL_EASES) {
        SCOPED_TRACE(Easing::Name(ease));
        EXPECT_EQ(Easing::Evaluate(ease, 0.f), 0.f);
        EXPECT_EQ(Easing::Evaluate(ease, 1.f), 1.f);
        // progress outside 0..1 is clamped
        EXPECT_EQ(Easing::Evaluate(ease, -0.5f), 0.f);
        EXPECT_EQ(Easing::Evaluate(ease, 2.f), 1.f);
    }
}

struct EaseCase {
    Ease ease;
    float t;
    float expected; // worked out by hand from the curve's formula
};

TEST(EasingTests, CurvesFollowTheirFormulas) {
    const float halfRoot2 = std::sqrt(2.f) / 2.f;
    const EaseCase cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},  // t²
        {Ease::OutQuad, 0.5f, 0.75f}, // t (2 - t)
        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::InOutQuad, 0.25f, 0.125f},                // 2 t² on the first half
        {Ease::InOutQuad, 0.75f, 0.875f},                // 1 - 2 (1 - t)² on the second
        {Ease::InCubic, 0.5f, 0.125f},                   // t³
        {Ease::OutCubic, 0.5f, 0.875f},                  // 1 - (1 - t)³
        {Ease::InOutCubic, 0.25f, 0.0625f},              // 4 t³
        {Ease::InOutCubic, 0.75f, 0.9375f},              // 1 - 4 (1 - t)³
        {Ease::InBack, 0.5f, -0.0876975f},               // 2.70158 t³ - 1.70158 t²: dips below 0
        {Ease::OutBack, 0.5f, 1.0876975f},               // mirror image: overshoots 1
        {Ease::OutBounce, 0.25f, 0.47265625f},           // first arc: 7.5625 t²
        {Ease::OutBounce, 0.5f, 0.765625f},              // second arc: 7.5625 (t - 1.5/2.75)² + 0.75
        {Ease::OutBounce, 0.9f, 0.988125f},              // third arc: 7.5625 (t - 2.25/2.75)² + 0.9375
        {Ease::OutElastic, 0.1f, 1.25f},                 // 2^-1 sin(π/6) + 1
        {Ease::OutElastic, 0.5f, 1.015625f},             // 2^-5 sin(5π/6) + 1
        {Ease::InSine, 0.5f, 1.f - halfRoot2},           // 1 - cos(π/4)
        {Ease::OutSine, 0.5f, halfRoot2},                // sin(π/4)
        {Ease::InOutSine, 0.25f, (1.f - halfRoot2) / 2}, // (1 - cos(π/4)) / 2
        {Ease::InOutSine, 0.5f, 0.5f},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(std::string(Easing::Name(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

} // namespace
