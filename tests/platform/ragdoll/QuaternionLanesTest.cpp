#include "platform/ragdoll/QuaternionLanes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace platform;
using namespace platform::QuaternionLanes;

namespace {

/// Quaternions (w, x, y, z) where float rounding shows: unit and non-unit, signed zeros, lengths
/// whose squares underflow or overflow, and a seeded spread of ordinary ones.
std::vector<Quaternion> Cases() {
    std::vector<Quaternion> cases = {
        {1, 0, 0, 0},         {0, 1, 0, 0},          {-0.f, 0.f, -0.f, 1},    {0.5f, -0.5f, 0.5f, -0.5f},
        {0.7071068f, 0.7071068f, 0, 0}, {3, -4, 12, 0.25f}, {1e-4f, 2e-4f, -3e-4f, 1e-4f},
        {1e-25f, -1e-25f, 1e-25f, 0},   {3e19f, -2e19f, 1e19f, 4e19f}, {0.9999999f, 1e-7f, -1e-7f, 3e-4f},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    for (int i = 0; i < 2000; ++i) {
        Quaternion q(unit(random), unit(random), unit(random), unit(random));
        cases.push_back(i % 2 ? q : glm::normalize(q)); // the drive's are unit, give or take rounding
    }
    return cases;
}

// Every helper gives glm's own float, bit for bit, so the drive's targets cannot drift from it.
TEST(QuaternionLanesTest, EachStepHasGlmsBits) {
    const std::vector<Quaternion> cases = Cases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Quaternion& p = cases[i];
        const Quaternion& q = cases[(i * 7 + 3) % cases.size()];
        SCOPED_TRACE(testing::Message() << "case " << i);
        EXPECT_TRUE(SameBits(FromLanes(Lanes(p)), p));
        EXPECT_TRUE(SameBits(FromLanes(Product(Lanes(p), Lanes(q))), p * q));
        EXPECT_TRUE(SameBits(FromLanes(Normalized(Lanes(p))), glm::normalize(p)));
        EXPECT_TRUE(SameBits(_mm_cvtss_f32(SelfDot(Lanes(p))), glm::dot(p, p)));
        if (glm::dot(p, p) > 0) {
            EXPECT_TRUE(SameBits(FromLanes(Inverse(Lanes(p))), glm::inverse(p)));
        }
    }
}

// The drive's whole chain, a joint's target from its parent's, its own and its rest rotation.
TEST(QuaternionLanesTest, TheDriveChainHasGlmsBits) {
    const std::vector<Quaternion> cases = Cases();
    for (size_t i = 0; i + 2 < cases.size(); i += 3) {
        const Quaternion &parent = cases[i], &target = cases[i + 1], &rest = cases[i + 2];
        if (!(glm::dot(parent, parent) > 0)) continue;
        SCOPED_TRACE(testing::Message() << "case " << i);
        Quaternion expected = glm::normalize(rest * (glm::inverse(parent) * target));
        Quaternion got = FromLanes(Normalized(Product(Lanes(rest), Product(Inverse(Lanes(parent)), Lanes(target)))));
        EXPECT_TRUE(SameBits(got, expected));
    }
}

// A zero quaternion normalises to the identity, as glm's does.
TEST(QuaternionLanesTest, ZeroNormalisesToIdentity) {
    EXPECT_TRUE(SameBits(FromLanes(Normalized(Lanes(Quaternion(0, 0, 0, 0)))), Quaternion(1, 0, 0, 0)));
    EXPECT_TRUE(SameBits(FromLanes(Normalized(Lanes(Quaternion(0, -0.f, 0, -0.f)))), glm::normalize(Quaternion(0, -0.f, 0, -0.f))));
}

} // namespace
