// The joint constraint's rows against Bullet's own 6-DoF-spring-2 rows for the same bodies and
// set-up: bit for bit the same Jacobians, errors, bounds and mixing, and the same motor state
// left behind, over random poses, spins, limits, servos and flags (those the lean rows cover
// and those that go through Bullet's code).

#include "platform/physics/internal/JointConstraint.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace platform::detail {
namespace {

constexpr int MAX_ROWS = 18; // two limit rows, a motor and a spring per angular axis, linear rows
constexpr int ROWSKIP = 5;   // not 3, so that a row written at the wrong stride shows

/// One getInfo2's output, every slot starting from the same marker.
struct Rows {
    std::vector<btScalar> j1Linear, j1Angular, j2Linear, j2Angular, error, cfm, lower, upper;
    btTypedConstraint::btConstraintInfo2 info{};

    explicit Rows(btScalar defaultCfm) {
        for (auto* v : {&j1Linear, &j1Angular, &j2Linear, &j2Angular, &error, &cfm, &lower, &upper})
            v->assign(MAX_ROWS * ROWSKIP, btScalar(-7.25f));
        cfm[0] = defaultCfm; // as the solver hands it over
        info.fps = 50;
        info.erp = 0.2f;
        info.m_J1linearAxis = j1Linear.data();
        info.m_J1angularAxis = j1Angular.data();
        info.m_J2linearAxis = j2Linear.data();
        info.m_J2angularAxis = j2Angular.data();
        info.rowskip = ROWSKIP;
        info.m_constraintError = error.data();
        info.cfm = cfm.data();
        info.m_lowerLimit = lower.data();
        info.m_upperLimit = upper.data();
        info.m_numIterations = 8;
        info.m_damping = 1;
    }
    /// Where two outputs part ("" when every slot holds the same bits).
    std::string FirstDifference(const Rows& o) const {
        const std::vector<btScalar>* mine[8] = {&j1Linear, &j1Angular, &j2Linear, &j2Angular,
                                                &error, &cfm, &lower, &upper};
        const std::vector<btScalar>* theirs[8] = {&o.j1Linear, &o.j1Angular, &o.j2Linear, &o.j2Angular,
                                                  &o.error, &o.cfm, &o.lower, &o.upper};
        const char* names[8] = {"J1 linear", "J1 angular", "J2 linear", "J2 angular",
                                "error", "cfm", "lower", "upper"};
        for (int k = 0; k < 8; ++k)
            for (size_t i = 0; i < mine[k]->size(); ++i)
                if (std::bit_cast<uint32_t>((*mine[k])[i]) != std::bit_cast<uint32_t>((*theirs[k])[i]))
                    return std::string(names[k]) + " slot " + std::to_string(i) + ": " +
                           std::to_string((*mine[k])[i]) + " vs " + std::to_string((*theirs[k])[i]);
        return "";
    }
};

uint32_t Bits(btScalar v) {
    return std::bit_cast<uint32_t>(v);
}

bool SameMotor(const btRotationalLimitMotor2& a, const btRotationalLimitMotor2& b) {
    return Bits(a.m_stopCFM) == Bits(b.m_stopCFM) && Bits(a.m_stopERP) == Bits(b.m_stopERP) &&
           Bits(a.m_motorCFM) == Bits(b.m_motorCFM) && Bits(a.m_motorERP) == Bits(b.m_motorERP);
}

class JointConstraintRows : public ::testing::Test {
protected:
    std::mt19937 rng{2024};
    btBoxShape shape{btVector3(0.1f, 0.3f, 0.1f)};

    float Any(float low, float high) { return std::uniform_real_distribution<float>(low, high)(rng); }
    bool Chance(float p) { return Any(0, 1) < p; }
    btVector3 AnyVector(float range) { return {Any(-range, range), Any(-range, range), Any(-range, range)}; }
    btQuaternion AnyRotation() {
        std::normal_distribution<float> g;
        btQuaternion q(g(rng), g(rng), g(rng), g(rng));
        return q.normalized();
    }

    std::unique_ptr<btRigidBody> MakeBody(bool fixed) {
        btVector3 inertia(0, 0, 0);
        float mass = fixed ? 0.f : Any(0.5f, 8.f);
        if (!fixed) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform = btTransform(AnyRotation(), AnyVector(1.f));
        auto body = std::make_unique<btRigidBody>(info);
        if (!fixed) {
            body->setLinearVelocity(AnyVector(3.f));
            body->setAngularVelocity(AnyVector(6.f));
        }
        return body;
    }

    /// The same random set-up on both constraints, the way the physics module sets joints up
    /// (and now and then something it never does, which must still come out the same).
    void SetUp(btGeneric6DofSpring2Constraint& a, btGeneric6DofSpring2Constraint& b) {
        bool looseLinear = Chance(0.05f);
        for (int i = 0; i < 3; ++i) {
            float lo = looseLinear && i == 1 ? -0.1f : 0.f;
            a.setLimit(i, lo, 0);
            b.setLimit(i, lo, 0);
        }
        for (int i = 3; i < 6; ++i) {
            float lo = 0, hi = 0;
            switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
            case 0: // locked
                break;
            case 1: // free
                lo = 1;
                hi = -1;
                break;
            default: // a range, often narrow so that the angle sits outside it
                lo = Any(-2.5f, 0.2f);
                hi = lo + Any(0.01f, 2.5f);
                break;
            }
            bool motor = Chance(0.8f), servo = !Chance(0.05f), spring = Chance(0.03f);
            float target = Any(-3.1f, 3.1f), speed = Any(0, 20), torque = Any(0, 200), bounce = Chance(0.3f) ? Any(0, 1) : 0;
            for (btGeneric6DofSpring2Constraint* c : {&a, &b}) {
                c->setLimit(i, lo, hi);
                c->setBounce(i, bounce);
                c->enableMotor(i, motor);
                c->setServo(i, servo);
                c->setServoTarget(i, target);
                c->setTargetVelocity(i, speed);
                c->setMaxMotorForce(i, torque);
                if (spring) {
                    c->enableSpring(i, true);
                    c->setStiffness(i, 40);
                    c->setDamping(i, 2);
                }
            }
        }
        // stop ERP on every axis and motor ERP on some, as the module sets them; CFM rarely
        for (int axis = 0; axis < 6; ++axis) {
            bool stopErp = Chance(0.9f), motorErp = Chance(0.5f), stopCfm = Chance(0.1f);
            float e1 = Any(0.1f, 1), e2 = Any(0.1f, 1), c1 = Any(0, 0.01f);
            for (btGeneric6DofSpring2Constraint* c : {&a, &b}) {
                if (stopErp) c->setParam(BT_CONSTRAINT_STOP_ERP, e1, axis);
                if (motorErp) c->setParam(BT_CONSTRAINT_ERP, e2, axis);
                if (stopCfm) c->setParam(BT_CONSTRAINT_STOP_CFM, c1, axis);
            }
        }
    }
};

TEST_F(JointConstraintRows, MatchBulletsRowsBitForBit) {
    int lean = 0;
    for (int n = 0; n < 3000; ++n) {
        bool fixedParent = Chance(0.1f);
        auto child = MakeBody(false), parent = MakeBody(fixedParent);
        btTransform frameA(AnyRotation(), AnyVector(0.3f)), frameB(AnyRotation(), AnyVector(0.3f));
        auto order = static_cast<RotateOrder>(std::uniform_int_distribution<int>(0, 5)(rng));
        btGeneric6DofSpring2Constraint bullet(*child, *parent, frameA, frameB, order);
        JointConstraint ours(*child, *parent, frameA, frameB, order);
        SetUp(bullet, ours);

        btTypedConstraint::btConstraintInfo1 info1a{}, info1b{};
        bullet.getInfo1(&info1a);
        ours.getInfo1(&info1b);
        ASSERT_EQ(info1a.m_numConstraintRows, info1b.m_numConstraintRows);
        ASSERT_LE(info1a.m_numConstraintRows, MAX_ROWS);
        btScalar defaultCfm = Chance(0.2f) ? 0.001f : 0.f;
        Rows expected(defaultCfm), got(defaultCfm);
        bullet.getInfo2(&expected.info);
        ours.getInfo2(&got.info);
        ASSERT_EQ(expected.FirstDifference(got), "")
            << "case " << n << ", order " << order << ", rows " << info1a.m_numConstraintRows;
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(SameMotor(*bullet.getRotationalLimitMotor(i), *ours.getRotationalLimitMotor(i)))
                << "case " << n << ", axis " << i;
        // count the cases the lean rows took: the module's own set-up, two moving bodies
        bool spring = false, plainMotor = false, locked = true;
        for (int i = 0; i < 3; ++i) {
            const btRotationalLimitMotor2& m = *bullet.getRotationalLimitMotor(i);
            spring = spring || m.m_enableSpring;
            plainMotor = plainMotor || (m.m_enableMotor && !m.m_servoMotor);
            locked = locked && bullet.getTranslationalLimitMotor()->m_currentLimit[i] == 3;
        }
        if (!fixedParent && !spring && !plainMotor && locked) ++lean;
    }
    // most cases are the module's own set-up
    EXPECT_GT(lean, 1500);
}

} // namespace
} // namespace platform::detail
