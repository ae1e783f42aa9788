// The vector constraint rows against Bullet's own scalar rows: bit for bit the same impulses,
// velocity changes and residuals, whichever limit clamps the impulse and whether a side is the
// fixed body.

#include "platform/physics/internal/VectorRowSolver.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace platform::detail {
namespace {

// Random solver bodies and constraint rows are solved twice from identical copies, once by
// Bullet's scalar function and once by the vector one, and everything the two write or return is
// compared as raw bits. The fixture makes the inputs from one fixed seed, and gtest builds a new
// fixture for each test, so neither test depends on the other's draws. Tallies of how each row
// ended make sure that both limits and the unclamped path were really reached.
class VectorRowSolverTest : public ::testing::Test {
protected:
    std::mt19937 rng{1234};
    btSphereShape shape{0.5f};
    // Serves only as a non-null original body for the moving sides. It takes the address of shape,
    // which must therefore be declared first.
    btRigidBody body{btRigidBody::btRigidBodyConstructionInfo(1.f, nullptr, &shape)};

    float Any(float range) { return std::uniform_real_distribution<float>(-range, range)(rng); }
    btVector3 AnyVector(float range) { return {Any(range), Any(range), Any(range)}; }

    btSolverBody AnyBody(bool fixed) {
        btSolverBody b{};
        b.m_deltaLinearVelocity = AnyVector(3.f);
        b.m_deltaAngularVelocity = AnyVector(3.f);
        // One component is random, here and in the linear factor, so a factor that is dropped or
        // put on the wrong axis changes the result.
        b.m_angularFactor = fixed ? btVector3(0, 0, 0) : btVector3(1, Any(1.f), 1);
        b.m_linearFactor = btVector3(1, 1, Any(1.f));
        b.m_invMass = fixed ? btVector3(0, 0, 0) : btVector3(1, 1, 1) * (0.2f + Any(0.1f));
        // Bullet marks a fixed side by a null original body. Its velocity changes above are still
        // random, so any write to them shows.
        b.m_originalBody = fixed ? nullptr : &body;
        return b;
    }

    btSolverConstraint AnyRow(float clamp) {
        btSolverConstraint c{};
        c.m_relpos1CrossNormal = AnyVector(1.f);
        c.m_contactNormal1 = AnyVector(1.f).normalized();
        c.m_relpos2CrossNormal = AnyVector(1.f);
        c.m_contactNormal2 = -c.m_contactNormal1;
        c.m_angularComponentA = AnyVector(2.f);
        c.m_angularComponentB = AnyVector(2.f);
        c.m_appliedImpulse = Any(5.f);
        // Kept at 0.05 or more, so its reciprocal stays finite.
        c.m_jacDiagABInv = 0.05f + std::abs(Any(2.f));
        c.m_rhs = Any(10.f);
        c.m_cfm = std::abs(Any(0.1f));
        // The lower limit is never above zero and the upper never below, so the two can't cross.
        // The impulse so far may already lie outside them.
        c.m_lowerLimit = -clamp * std::abs(Any(1.f));
        c.m_upperLimit = clamp * std::abs(Any(1.f));
        return c;
    }
};

// Compares x, y and z only, as the fourth float is padding. Unlike ==, memcmp tells -0 from 0 and
// accepts identical NaNs.
bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(float)) == 0; }
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

TEST_F(VectorRowSolverTest, RowsMatchBulletsScalarRowsBitForBit) {
    btSequentialImpulseConstraintSolver bullet;
    // Both tables share one index: 0 is the row with two limits, 1 the row with a lower limit
    // only.
    const btSingleConstraintRowSolver scalarRows[] = {bullet.getScalarConstraintRowSolverGeneric(),
                                                      bullet.getScalarConstraintRowSolverLowerLimit()};
    const btSingleConstraintRowSolver vectorRows[] = {&VectorRowSolver::SolveRow, &VectorRowSolver::SolveRowLowerLimit};
    int clampedLow = 0, clampedHigh = 0, free = 0;
    for (int kind = 0; kind < 2; ++kind) {
        for (int i = 0; i < 4000; ++i) {
            SCOPED_TRACE(testing::Message() << "row kind " << kind << " case " << i);
            // small limits clamp often, large ones seldom; every fourth row has the fixed body on one side
            const btSolverBody a = AnyBody(i % 4 == 1), b = AnyBody(i % 4 == 2);
            // Odd cases get the small limits, so a fixed first body always meets those and a fixed
            // second body the wide ones. Moving pairs meet both.
            const btSolverConstraint row = AnyRow(i % 2 ? 0.5f : 50.f);
            btSolverBody a1 = a, b1 = b, a2 = a, b2 = b;
            btSolverConstraint row1 = row, row2 = row;
            const float expected = scalarRows[kind](a1, b1, row1);
            const float got = vectorRows[kind](a2, b2, row2);
            ASSERT_TRUE(SameBits(expected, got)) << expected << " vs " << got;
            ASSERT_TRUE(SameBits(row1.m_appliedImpulse, row2.m_appliedImpulse));
            ASSERT_TRUE(SameBits(a1.m_deltaLinearVelocity, a2.m_deltaLinearVelocity));
            ASSERT_TRUE(SameBits(a1.m_deltaAngularVelocity, a2.m_deltaAngularVelocity));
            ASSERT_TRUE(SameBits(b1.m_deltaLinearVelocity, b2.m_deltaLinearVelocity));
            ASSERT_TRUE(SameBits(b1.m_deltaAngularVelocity, b2.m_deltaAngularVelocity));
            // Exact equality works because clamping stores the limit itself.
            if (row1.m_appliedImpulse == row.m_lowerLimit) ++clampedLow;
            else if (row1.m_appliedImpulse == row.m_upperLimit) ++clampedHigh;
            else ++free;
        }
    }
    // the cases cover every branch
    EXPECT_GT(clampedLow, 100);
    // Only row kind 0 clamps at the upper limit, so it has to supply these cases.
    EXPECT_GT(clampedHigh, 100);
    EXPECT_GT(free, 100);
}

TEST_F(VectorRowSolverTest, FixedBodyKeepsItsVelocityChanges) {
    btSolverBody fixed = AnyBody(true), moving = AnyBody(false);
    const btSolverBody before = fixed;
    btSolverConstraint row = AnyRow(50.f);
    VectorRowSolver::SolveRow(fixed, moving, row);
    EXPECT_TRUE(SameBits(fixed.m_deltaLinearVelocity, before.m_deltaLinearVelocity));
    EXPECT_TRUE(SameBits(fixed.m_deltaAngularVelocity, before.m_deltaAngularVelocity));
}

} // namespace
} // namespace platform::detail
