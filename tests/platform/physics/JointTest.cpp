#include "tests/platform/physics/PhysicsScenes.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;
using physics_scenes::AddBody;

namespace {

constexpr float DT = 0.02f;

JointAxisLimits Limited(float low, float high) {
    JointAxisLimits l;
    l.motion = JointMotion::Limited;
    l.low.limitDegrees = low;
    l.high.limitDegrees = high;
    return l;
}

JointAxisLimits Locked() {
    JointAxisLimits l;
    l.motion = JointMotion::Locked;
    return l;
}

/// A 1 kg rod, 1 m long, hanging from a world joint at the origin (the rod's axes are the
/// joint's). A rod rather than a ball on a string: the solver holds joints well when a body's
/// inertia is of the order of its mass times its lever, as with limbs.
struct Pendulum {
    BodyId bob;
    JointId joint;
};

Pendulum MakePendulum(PhysicsWorld& world, const JointSettings& base) {
    Pendulum p;
    p.bob = AddBody(world, {0, -0.5f, 0}, ColliderShape::Box({0.05f, 0.5f, 0.05f}), 1.f);
    world.Body(p.bob).SetAngularDrag(0);
    JointSettings s = base;
    s.body = p.bob;
    s.anchor = {0, 0.5f, 0}; // the pivot, in the rod's local space
    p.joint = world.CreateJoint(s);
    return p;
}

} // namespace

struct DriveCase {
    const char* name;
    Vector3 axis;
    float degrees;
};

class JointDriveSign : public ::testing::TestWithParam<DriveCase> {};

TEST_P(JointDriveSign, SingleJointTurnsItsBodyTowardTheTarget) {
    const DriveCase& c = GetParam();
    PhysicsWorld world;
    world.SetGravity({0, 0, 0});
    JointSettings s;
    s.angularX = s.angularY = s.angularZ = Limited(-90, 90);
    s.drive.enabled = true;
    s.drive.maxTorque = 50;
    s.targetRotation = Quat::AngleAxis(c.degrees, c.axis);
    Pendulum p = MakePendulum(world, s);
    for (int i = 0; i < 100; ++i)
        world.Step(DT);

    // the joint's frame is the world's at creation, so the body turns the same way in the world
    Quaternion expected = Quat::AngleAxis(c.degrees, c.axis);
    EXPECT_LT(Quat::Angle(world.Body(p.bob).Rotation(), expected), 1.f);
    EXPECT_LT(Quat::Angle(world.Joint(p.joint).CurrentRotation(), expected), 1.f);
    // and swings on the pivot: the rod's centre ends at pivot + rotation · (0, -0.5, 0)
    Vector3 bob = expected * Vector3(0, -0.5f, 0);
    EXPECT_NEAR(glm::length(world.Body(p.bob).Position() - bob), 0.f, 0.02f);
    // the joint reads the same angle back on that axis
    Vector3 angles = world.Joint(p.joint).CurrentAngles();
    float onAxis = glm::dot(angles, c.axis);
    EXPECT_NEAR(onAxis, c.degrees, 1.f);
}

INSTANTIATE_TEST_SUITE_P(Table, JointDriveSign,
                         ::testing::Values(DriveCase{"PlusX", {1, 0, 0}, 30},
                                           DriveCase{"MinusX", {1, 0, 0}, -30},
                                           DriveCase{"PlusY", {0, 1, 0}, 40},
                                           DriveCase{"MinusZ", {0, 0, 1}, -25},
                                           DriveCase{"PlusZ", {0, 0, 1}, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsJoint, DriveHoldsTheChildRelativeToAMovingParent) {
    PhysicsWorld world;
    world.SetGravity({0, 0, 0});
    BodySettings parentSettings;
    parentSettings.kinematic = true;
    BodyId parent = world.CreateBody(parentSettings);
    BodyId child = AddBody(world, {0, -0.5f, 0}, ColliderShape::Box({0.05f, 0.5f, 0.05f}), 1.f);
    JointSettings s;
    s.body = child;
    s.connectedBody = parent;
    s.anchor = {0, 0.5f, 0};
    s.angularX = s.angularY = s.angularZ = Limited(-90, 90);
    s.drive.enabled = true;
    s.drive.maxTorque = 50;
    s.targetRotation = Quat::AngleAxis(20, {1, 0, 0});
    JointId joint = world.CreateJoint(s);

    // the parent turns 45° around Y over a second; the child keeps 20° around X relative to it
    for (int i = 1; i <= 100; ++i) {
        world.Body(parent).MoveRotation(
            Quat::AngleAxis(45.f * std::min(1.f, static_cast<float>(i) / 50.f), {0, 1, 0}));
        world.Step(DT);
    }
    Quaternion expected = Quat::AngleAxis(45, {0, 1, 0}) * Quat::AngleAxis(20, {1, 0, 0});
    EXPECT_LT(Quat::Angle(world.Body(child).Rotation(), expected), 1.5f);
    EXPECT_NEAR(world.Joint(joint).CurrentAngles().x, 20.f, 1.f);
}

struct TorqueCase {
    const char* name;
    float maxTorque;
    float expectedSagDegrees;
};

class JointDriveTorque : public ::testing::TestWithParam<TorqueCase> {};

TEST_P(JointDriveTorque, MaxTorqueIsInNewtonMetres) {
    // a 1 kg rod held out sideways from its end: gravity turns it with m·g·d·cos(sag), d = 0.5 m,
    // so a drive of at most T settles where cos(sag) = T / 4.905 (or holds level when T exceeds it)
    PhysicsWorld world;
    BodyId arm = AddBody(world, {0.5f, 0, 0}, ColliderShape::Box({0.5f, 0.05f, 0.05f}), 1.f);
    world.Body(arm).SetAngularDrag(5); // settles within the run
    JointSettings s;
    s.body = arm;
    s.anchor = {-0.5f, 0, 0};
    s.angularX = s.angularY = Locked();
    s.angularZ = Limited(-120, 120);
    s.drive.enabled = true;
    s.drive.maxTorque = GetParam().maxTorque;
    JointId joint = world.CreateJoint(s);
    for (int i = 0; i < 250; ++i)
        world.Step(DT);
    float sag = -world.Joint(joint).CurrentAngles().z; // gravity turns it clockwise about +Z
    // ten solver iterations leave a few degrees of residual; a unit mix-up would be 50× off
    EXPECT_NEAR(sag, GetParam().expectedSagDegrees, GetParam().expectedSagDegrees > 0 ? 10.f : 3.f);
}

INSTANTIATE_TEST_SUITE_P(Table, JointDriveTorque,
                         ::testing::Values(TorqueCase{"HoldsLevel", 6.f, 0.f}, TorqueCase{"Weak", 4.f, 35.3f},
                                           TorqueCase{"Weaker", 2.5f, 59.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsJoint, LimitsHoldASwingingPendulumWithinItsRange) {
    PhysicsWorld world;
    JointSettings s;
    s.angularX = Limited(-20, 35);
    s.angularY = s.angularZ = Locked();
    Pendulum p = MakePendulum(world, s);
    // a hard kick around X: unlimited, it would swing over the top
    world.Body(p.bob).SetAngularVelocity({12, 0, 0});
    world.Body(p.bob).SetVelocity({0, 0, -6}); // ω × r for the rod's centre 0.5 m below
    float lowest = 0, highest = 0, maxStretch = 0;
    for (int i = 0; i < 150; ++i) {
        world.Step(DT);
        float angle = world.Joint(p.joint).CurrentAngles().x;
        lowest = std::min(lowest, angle);
        highest = std::max(highest, angle);
        // the first steps of so violent a kick drift a centimetre off the circle, then recover
        if (i >= 5)
            maxStretch = std::max(maxStretch, std::fabs(glm::length(world.Body(p.bob).Position()) - 0.5f));
    }
    // positive spin around X (right-hand rule) runs into the high limit first. Bullet's limits
    // act ahead of time (a body closing on a limit may cover 80 % of the gap per step), so a
    // fast swing stops somewhat short of the limit rather than past it.
    EXPECT_LE(highest, 36.f);
    EXPECT_GT(highest, 25.f);
    EXPECT_GE(lowest, -21.f);
    EXPECT_LT(lowest, -15.f) << "it swings back to the other side";
    EXPECT_LT(maxStretch, 0.005f) << "the linear axes stay locked";
}

TEST(PhysicsJoint, ChangingALimitAtRunTimeKeepsBouncinessAndApplies) {
    PhysicsWorld world;
    JointSettings s;
    s.angularX = Limited(-45, 45);
    s.angularX.low.bounciness = 0.3f;
    s.angularX.low.contactDistance = 5.f;
    s.angularY = s.angularZ = Locked();
    Pendulum p = MakePendulum(world, s);
    PhysicsJoint joint = world.Joint(p.joint);
    JointAxisLimits x = joint.AxisLimits(0);
    x.low.limitDegrees = -10;
    joint.SetAxisLimits(0, x);
    EXPECT_FLOAT_EQ(joint.AxisLimits(0).low.limitDegrees, -10);
    EXPECT_FLOAT_EQ(joint.AxisLimits(0).low.bounciness, 0.3f);
    EXPECT_FLOAT_EQ(joint.AxisLimits(0).low.contactDistance, 5.f);
    world.Body(p.bob).SetVelocity({0, 0, 4}); // toward negative angles
    float lowest = 0;
    for (int i = 0; i < 100; ++i) {
        world.Step(DT);
        lowest = std::min(lowest, joint.CurrentAngles().x);
    }
    EXPECT_GT(lowest, -13.f);
    EXPECT_LT(lowest, -7.f);
}

TEST(PhysicsJoint, AnAxisUnlockedAtRunTimeTurnsToTheTargetSetWhileItWasLocked) {
    // the target comes while X is locked, and again unchanged after X is freed: the drive must
    // still know where X should go
    PhysicsWorld world;
    world.SetGravity({0, 0, 0});
    JointSettings s;
    s.angularX = s.angularY = s.angularZ = Locked();
    s.drive.enabled = true;
    s.drive.maxTorque = 50;
    Pendulum p = MakePendulum(world, s);
    PhysicsJoint joint = world.Joint(p.joint);
    Quaternion target = Quat::AngleAxis(30, {1, 0, 0});
    joint.SetTargetRotation(target);
    for (int i = 0; i < 20; ++i)
        world.Step(DT);
    EXPECT_NEAR(joint.CurrentAngles().x, 0.f, 0.5f);
    joint.SetAxisLimits(0, Limited(-90, 90));
    for (int i = 0; i < 100; ++i) {
        joint.SetTargetRotation(target);
        world.Step(DT);
    }
    EXPECT_NEAR(joint.CurrentAngles().x, 30.f, 1.f);
}

TEST(PhysicsJoint, BreakForceBreaksAnOverloadedJointOnce) {
    for (float breakForce : {50.f, 500.f}) {
        PhysicsWorld world;
        // 10 kg hanging from the world weighs 98 N
        BodyId weight = AddBody(world, {0, -1, 0}, ColliderShape::Sphere(0.2f), 10.f);
        JointSettings s;
        s.body = weight;
        s.anchor = {0, 1, 0};
        s.breakForce = breakForce;
        JointId joint = world.CreateJoint(s);
        int breaks = 0;
        for (int i = 0; i < 50; ++i) {
            world.Step(DT);
            for (JointId broken : world.BrokenJoints())
                breaks += broken == joint;
        }
        bool shouldBreak = breakForce < 98.f;
        EXPECT_EQ(breaks, shouldBreak ? 1 : 0) << breakForce;
        EXPECT_EQ(world.Joint(joint).IsBroken(), shouldBreak);
        EXPECT_TRUE(world.IsValid(joint));
        if (shouldBreak)
            EXPECT_LT(world.Body(weight).Position().y, -2.f) << "it falls free";
        else
            EXPECT_NEAR(world.Body(weight).Position().y, -1.f, 0.01f);
    }
}

TEST(PhysicsJoint, DestroyingABodyTakesItsJointsWithIt) {
    PhysicsWorld world;
    BodyId a = AddBody(world, {0, 0, 0}, ColliderShape::Sphere(0.2f), 1.f);
    BodyId b = AddBody(world, {1, 0, 0}, ColliderShape::Sphere(0.2f), 1.f);
    JointSettings s;
    s.body = b;
    s.connectedBody = a;
    JointId joint = world.CreateJoint(s);
    world.DestroyBody(a);
    EXPECT_FALSE(world.IsValid(joint));
    for (int i = 0; i < 10; ++i)
        world.Step(DT);
    EXPECT_LT(world.Body(b).Position().y, -0.05f) << "b falls free";

    // a joint to itself or to a stale body is refused with an error
    Log::SetConsoleEnabled(false);
    LogCapture log;
    JointSettings bad;
    bad.body = b;
    bad.connectedBody = b;
    EXPECT_FALSE(world.CreateJoint(bad).IsSet());
    bad.connectedBody = a;
    EXPECT_FALSE(world.CreateJoint(bad).IsSet());
    EXPECT_EQ(log.Count(LogLevel::Error, "PHYSICS: a joint's connected body must be another live body"), 2);
    Log::SetConsoleEnabled(true);
}

TEST(PhysicsJoint, AutoOrderPutsTheNarrowestAxisInTheMiddle) {
    PhysicsWorld world;
    BodyId body = AddBody(world, {0, 0, 0}, ColliderShape::Sphere(0.2f), 1.f);
    struct Case {
        JointAxisLimits x, y, z;
        JointRotationOrder expected;
    };
    for (const Case& c :
         {Case{Limited(-90, 90), Limited(-10, 10), Limited(-60, 60), JointRotationOrder::XYZ},
          Case{Limited(-90, 90), Limited(-60, 60), Locked(), JointRotationOrder::XZY},
          Case{Limited(-5, 5), Limited(-60, 60), Limited(-60, 60), JointRotationOrder::YXZ}}) {
        JointSettings s;
        s.body = body;
        s.angularX = c.x;
        s.angularY = c.y;
        s.angularZ = c.z;
        JointId joint = world.CreateJoint(s);
        EXPECT_EQ(world.Joint(joint).RotationOrder(), c.expected);
        world.DestroyJoint(joint);
    }
}
