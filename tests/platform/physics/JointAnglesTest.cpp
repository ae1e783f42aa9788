// The servo angles a joint works out from its target rotation against Bullet's own measurement
// (a matrix from the quaternion, transposed, then the constraint's Euler extraction): the same
// floats, bit for bit, in every Euler order, on both sides of the middle axis's ±90° end.

#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/JointSetup.h"
#include "platform/physics/internal/PhysicsState.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace platform::detail {
namespace {

using Extraction = bool (*)(const btMatrix3x3&, btVector3&);

/// Bullet's extraction per order, indexed by RotateOrder.
const Extraction EXTRACTIONS[6] = {
    &btGeneric6DofSpring2Constraint::matrixToEulerXYZ, &btGeneric6DofSpring2Constraint::matrixToEulerXZY,
    &btGeneric6DofSpring2Constraint::matrixToEulerYXZ, &btGeneric6DofSpring2Constraint::matrixToEulerYZX,
    &btGeneric6DofSpring2Constraint::matrixToEulerZXY, &btGeneric6DofSpring2Constraint::matrixToEulerZYX};
const char* const ORDER_NAMES[6] = {"XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX"};
/// The axis each order caps at ±90°, and the two others.
const int MIDDLE[6] = {1, 2, 0, 2, 0, 1};

/// What the constraint reads for a target: its transpose goes through Bullet's extraction.
/// Also gives the element that holds the middle angle's sine (-2, 0 or 2: below -1, inside,
/// at or above 1), to see which branch a case took.
btVector3 MeasuredAngles(const Quaternion& target, RotateOrder order, int& branch) {
    btMatrix3x3 measured = btMatrix3x3(ToBullet(glm::normalize(target))).transpose();
    btVector3 angles(0, 0, 0);
    branch = EXTRACTIONS[order](measured, angles) ? 0 : 2;
    if (branch == 2 && angles[MIDDLE[order]] < 0) branch = -2;
    return angles;
}

Quaternion AboutAxis(int axis, float radians) {
    Vector3 v(0);
    v[axis] = 1;
    return glm::angleAxis(radians, v);
}

class JointAngles : public ::testing::TestWithParam<int> {
protected:
    RotateOrder Order() const { return static_cast<RotateOrder>(GetParam()); }

    /// Checks one target against Bullet for every choice of worked-out axes; counts branches.
    void Check(const Quaternion& target) {
        int branch = 0;
        btVector3 expected = MeasuredAngles(target, Order(), branch);
        ++branches[branch + 2];
        for (int axes = 1; axes < 8; ++axes) {
            btVector3 got = JointSetup::AnglesOf(target, Order(), axes);
            for (int i = 0; i < 3; ++i) {
                if (!(axes & (1 << i))) continue;
                ASSERT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(expected[i]))
                    << "axis " << i << " of " << ORDER_NAMES[Order()] << ": " << got[i] << " vs " << expected[i]
                    << " for (" << target.w << ", " << target.x << ", " << target.y << ", " << target.z << ")";
            }
        }
    }

    std::mt19937 rng{77};
    int branches[5] = {0, 0, 0, 0, 0}; // [0]: middle at -90°, [2]: inside, [4]: at +90°
};

TEST_P(JointAngles, RandomRotationsMatchBulletsMeasurement) {
    std::normal_distribution<float> gauss;
    std::uniform_real_distribution<float> scale(0.25f, 4.f);
    for (int n = 0; n < 20000; ++n) {
        // uniform over rotations, and not always of unit length (targets are normalized first)
        Quaternion q(gauss(rng), gauss(rng), gauss(rng), gauss(rng));
        if (n % 2) q *= scale(rng);
        Check(q);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(branches[2], 20000);
}

TEST_P(JointAngles, NearTheMiddleAxisEndMatchesBulletOnBothSides) {
    // the middle turn at ±90° and a few float steps either side, wrapped in turns about the two
    // outer axes (both ways round: one of them keeps the middle angle where it was put)
    int middle = MIDDLE[Order()];
    int first = (middle + 1) % 3, last = (middle + 2) % 3;
    std::uniform_real_distribution<float> outer(-3.1f, 3.1f);
    const float quarter = 1.5707964f;
    for (float sign : {-1.f, 1.f})
        for (int step = -40; step <= 40; ++step) {
            float angle = quarter;
            for (int k = 0; k < std::abs(step); ++k)
                angle = std::nextafter(angle, step < 0 ? 0.f : 4.f);
            Quaternion mid = AboutAxis(middle, sign * angle);
            Check(mid);
            for (int n = 0; n < 20; ++n) {
                Quaternion a = AboutAxis(first, outer(rng)), b = AboutAxis(last, outer(rng));
                Check(a * mid * b);
                Check(b * mid * a);
                if (HasFatalFailure()) return;
            }
        }
    // the cases reach Bullet's three branches: inside the range and at either end
    EXPECT_GT(branches[0], 0);
    EXPECT_GT(branches[2], 0);
    EXPECT_GT(branches[4], 0);
}

TEST_P(JointAngles, ServoTargetsLandAsBulletsOwnSetterWouldStoreThem) {
    // the joint writes its servo targets straight into the motors: they must hold the very
    // floats that setServoTarget would have stored for the measured angles
    btSphereShape shape(0.1f);
    btRigidBody body(1.f, nullptr, &shape);
    btGeneric6DofSpring2Constraint ours(body, btTransform::getIdentity(), Order());
    btGeneric6DofSpring2Constraint bullets(body, btTransform::getIdentity(), Order());
    JointSettings settings;
    settings.angularX.motion = settings.angularY.motion = settings.angularZ.motion = JointMotion::Free;
    std::normal_distribution<float> gauss;
    for (int n = 0; n < 5000; ++n) {
        settings.targetRotation = glm::normalize(Quaternion(gauss(rng), gauss(rng), gauss(rng), gauss(rng)));
        JointSetup::ApplyTarget(ours, settings, Order());
        btVector3 angles = JointSetup::AnglesOf(settings.targetRotation, Order());
        for (int i = 0; i < 3; ++i) {
            bullets.setServoTarget(3 + i, angles[i]);
            ASSERT_EQ(std::bit_cast<uint32_t>(ours.getRotationalLimitMotor(i)->m_servoTarget),
                      std::bit_cast<uint32_t>(bullets.getRotationalLimitMotor(i)->m_servoTarget))
                << "axis " << i << " at " << angles[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, JointAngles, ::testing::Range(0, 6),
                         [](const auto& info) { return std::string(ORDER_NAMES[info.param]); });

TEST(ServoTarget, WrapsEveryAngleToTheFloatBulletStores) {
    btSphereShape shape(0.1f);
    btRigidBody body(1.f, nullptr, &shape);
    btGeneric6DofSpring2Constraint constraint(body, btTransform::getIdentity(), RO_XYZ);
    auto expectSame = [&](float angle) {
        constraint.setServoTarget(3, angle);
        float stored = constraint.getRotationalLimitMotor(0)->m_servoTarget;
        EXPECT_EQ(std::bit_cast<uint32_t>(JointSetup::WrappedServoTarget(angle)),
                  std::bit_cast<uint32_t>(stored))
            << "at " << angle << ": Bullet stores " << stored;
    };
    // the ends of ±π and ±π/2 and a few float steps either side, both zeros, the first turns
    // beyond, far angles and the values no angle should be
    const float inf = std::numeric_limits<float>::infinity();
    for (float edge :
         {SIMD_PI, -SIMD_PI, SIMD_HALF_PI, -SIMD_HALF_PI, SIMD_2_PI, -SIMD_2_PI, 3 * SIMD_PI, -3 * SIMD_PI}) {
        float below = edge, above = edge;
        for (int k = 0; k < 8; ++k) {
            expectSame(below);
            expectSame(above);
            below = std::nextafter(below, -inf);
            above = std::nextafter(above, inf);
        }
    }
    for (float angle : {0.f, -0.f, 1e-8f, -1e-8f, 1e-30f, 12.5f, -100.f, 1e6f, -3e9f, 1e30f, inf, -inf,
                        std::numeric_limits<float>::quiet_NaN()})
        expectSame(angle);
    // angles whose wrap rounds below 0 (about 9π, 19π, 33π) or onto 2π itself (about 707π),
    // found by trying every float
    for (float angle : {0x1.c463acp+4f, 0x1.dd85a6p+5f, 0x1.9eb0b2p+6f, 0x1.15a364p+11f, 0x1.20a242p+11f}) {
        expectSame(angle);
        expectSame(-angle);
    }
    std::mt19937 rng{5};
    std::uniform_real_distribution<float> wide(-20.f, 20.f);
    std::uniform_real_distribution<float> exponent(-20.f, 20.f);
    for (int n = 0; n < 20000; ++n) {
        expectSame(wide(rng));
        expectSame(std::exp(exponent(rng)) * (n % 2 ? -1.f : 1.f));
    }
}

TEST(ServoTargets, SettingManyJointsAtOnceGivesEachWhatSettingItAloneWould) {
    // twin joints, one set after another and one set in a batch: 40 joints (more than one
    // chunk) of every order, locking different axes, some given the target they already hold
    btSphereShape shape(0.1f);
    btRigidBody body(1.f, nullptr, &shape);
    auto makeJoint = [&body](int k) {
        auto joint = std::make_unique<JointRecord>();
        joint->order = static_cast<RotateOrder>(k % 6);
        joint->constraint = std::make_unique<btGeneric6DofSpring2Constraint>(body, btTransform::getIdentity(), joint->order);
        JointAxisLimits* axes[3] = {&joint->settings.angularX, &joint->settings.angularY, &joint->settings.angularZ};
        for (int i = 0; i < 3; ++i)
            axes[i]->motion = (k / 6) % 8 & (1 << i) ? JointMotion::Locked : JointMotion::Free;
        return joint;
    };
    std::vector<std::unique_ptr<JointRecord>> alone, batched;
    std::vector<JointRecord*> batch;
    for (int k = 0; k < 40; ++k) {
        alone.push_back(makeJoint(k));
        batched.push_back(makeJoint(k));
        batch.push_back(batched.back().get());
    }
    std::mt19937 rng{11};
    std::normal_distribution<float> gauss;
    std::vector<Quaternion> targets(40);
    for (int round = 0; round < 50; ++round) {
        for (int k = 0; k < 40; ++k)
            if (round == 0 || (k + round) % 5 != 0) // the others keep last round's target
                targets[k] = Quaternion(gauss(rng), gauss(rng), gauss(rng), gauss(rng));
        for (int k = 0; k < 40; ++k)
            JointSetup::SetTargetRotation(*alone[k], targets[k]);
        JointSetup::SetTargetRotations(batch.data(), targets.data(), 40);
        for (int k = 0; k < 40; ++k) {
            ASSERT_TRUE(SameBits(batched[k]->settings.targetRotation, alone[k]->settings.targetRotation)) << k;
            for (int i = 0; i < 3; ++i)
                ASSERT_EQ(std::bit_cast<uint32_t>(batched[k]->constraint->getRotationalLimitMotor(i)->m_servoTarget),
                          std::bit_cast<uint32_t>(alone[k]->constraint->getRotationalLimitMotor(i)->m_servoTarget))
                    << "joint " << k << " axis " << i << " round " << round;
        }
    }
}

} // namespace
} // namespace platform::detail
