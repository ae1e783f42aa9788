/*
 * Drives a PhysicsWorld directly and compares single calls and runs of 0.02 s steps with values
 * worked out by hand. A test keeps a BodyId and reads the body through a PhysicsBody view, which
 * shows the live state, so a view taken before a step can be read after it. The parameterized
 * suites run one scene over a table of cases. The last of them takes two equal scenes through two
 * routes and demands identical state, so both must receive matching calls in the same order.
 */
#include "tests/platform/physics/PhysicsScenes.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace platform;
using physics_scenes::AddBody;
using physics_scenes::AddFloor;

namespace {

// The expected velocities in the tables below are worked out for this step length, so a change
// here means new table values.
constexpr float DT = 0.02f;

/// A body with gravity and drag off, so that only the calls under test move it.
BodyId FreeBody(PhysicsWorld& world, float mass, float massScale = 1.f) {
    // Only the angular drag is set to zero here; the linear drag keeps its default, which the
    // velocity checks expect not to slow the body.
    BodySettings s;
    s.mass = mass;
    s.massScale = massScale;
    s.useGravity = false;
    s.angularDrag = 0;
    BodyId id = world.CreateBody(s);
    ColliderSettings c;
    // The radius enters the expected spins: with r² = 0.25 a 2 kg ball has an inertia of
    // 0.4·2·0.25 = 0.2.
    c.shape = ColliderShape::Sphere(0.5f);
    world.AddCollider(id, c);
    return id;
}

// The tolerance holds for each axis on its own, not for the length of the difference. A failure is
// reported at a line in here, so the caller has to be found from the test's name.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

TEST(PhysicsBody, BoxFallsAndRestsOnTheFloorAtItsHalfHeight) {
    PhysicsWorld world;
    AddFloor(world, 0.f);
    // The shape takes half extents: this box is 0.5 m high, so at rest on a floor at y = 0 its
    // centre lies at 0.25.
    BodyId box = AddBody(world, {0, 3, 0}, ColliderShape::Box(Vector3(0.5f, 0.25f, 0.5f)), 2.f);

    // free fall first: after 0.3 s it has dropped g·t²/2 (Bullet integrates semi-implicitly)
    for (int i = 0; i < 15; ++i)
        world.Step(DT);
    float dropped = 3.f - world.Body(box).Position().y;
    // The formula gives 0.441 m, while semi-implicit steps sum to 9.81·0.02²·(15·16/2) ≈ 0.471 m.
    // The tolerance of 0.05 has to cover that gap of 0.03.
    EXPECT_NEAR(dropped, 0.5f * 9.81f * 0.3f * 0.3f, 0.05f);

    // The bottom of the box has 2.75 m to fall, which takes about 0.75 s in all, so these 3 s
    // leave more than two for the landing to settle.
    for (int i = 0; i < 150; ++i)
        world.Step(DT);
    PhysicsBody body = world.Body(box);
    EXPECT_NEAR(body.Position().y, 0.25f, 0.01f);
    EXPECT_NEAR(body.Position().x, 0.f, 1e-3f);
    EXPECT_LT(glm::length(body.Velocity()), 0.01f);
    // upright still: its up axis points up
    Vector3 up = body.Rotation() * Vector3(0, 1, 0);
    EXPECT_GT(up.y, 0.999f);
}

// Shared by the force and the torque suite: the expected values are metres per second along X in
// the first and radians per second about Z in the second. Two values are needed because Force and
// Acceleration show nothing until the step, while Impulse and VelocityChange act at once.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float mass;
    float massScale;
    float expectedBeforeStep; // velocity change visible at once
    float expectedAfterStep;  // velocity after one 0.02 s step
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityAsTheModeSays) {
    const ForceCase& c = GetParam();
    PhysicsWorld world;
    BodyId id = FreeBody(world, c.mass, c.massScale);
    PhysicsBody body = world.Body(id);
    body.AddForce(Vector3(4, 0, 0), c.mode);
    // Read before any step: an impulse of 4 on 2 kg already shows 2 here, while a force of 4 still
    // shows 0.
    EXPECT_NEAR(body.Velocity().x, c.expectedBeforeStep, 1e-5f);
    world.Step(DT);
    // The force of 4 on 2 kg gives 4/2·0.02 = 0.04. As an acceleration the mass drops out, which
    // leaves 4·0.02 = 0.08.
    EXPECT_NEAR(body.Velocity().x, c.expectedAfterStep, 1e-5f);
    EXPECT_NEAR(body.Velocity().y, 0.f, 1e-6f);
    // forces last one step only
    world.Step(DT);
    // A force carried over into the second step would show 0.08 here in the Force case instead of
    // 0.04.
    EXPECT_NEAR(body.Velocity().x, c.expectedAfterStep, 1e-5f);
}

// a value of 4 on a 2 kg body: F/m·dt, a·dt, J/m, Δv; the mass scale never changes what forces do
INSTANTIATE_TEST_SUITE_P(Table, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 2, 1, 0, 0.04f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 2, 1, 0, 0.08f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 2, 1, 2, 2},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 2, 1, 4, 4},
                                           ForceCase{"ForceScaled", ForceMode::Force, 2, 3, 0, 0.04f},
                                           ForceCase{"AccelerationScaled", ForceMode::Acceleration, 2, 3, 0,
                                                     0.08f},
                                           ForceCase{"ImpulseScaled", ForceMode::Impulse, 2, 3, 2, 2},
                                           ForceCase{"ImpulseHeavy", ForceMode::Impulse, 8, 1, 0.5f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

class TorqueModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(TorqueModes, ChangeSpinAsTheModeSays) {
    const ForceCase& c = GetParam();
    PhysicsWorld world;
    BodyId id = FreeBody(world, c.mass, c.massScale);
    PhysicsBody body = world.Body(id);
    // a solid ball: I = 2/5·m·r²
    float inertia = 0.4f * c.mass * 0.25f;
    // The reported tensor is divided by the mass scale, so multiplying by it must give the plain
    // inertia back: with a scale of 4 the 2 kg ball reports 0.05, and 0.05·4 = 0.2.
    ExpectNear(body.InertiaTensor() * c.massScale, Vector3(inertia), 1e-5f);
    body.AddTorque(Vector3(0, 0, 1), c.mode);
    // The scale changes the reported tensor but not the spin: ImpulseScaled expects 1/0.2 = 5 just
    // like Impulse, where the scaled tensor would give 1/0.05 = 20.
    EXPECT_NEAR(body.AngularVelocity().z, c.expectedBeforeStep, 1e-4f);
    world.Step(DT);
    EXPECT_NEAR(body.AngularVelocity().z, c.expectedAfterStep, 1e-4f);
}

// a torque of 1 on a 2 kg ball of radius 0.5 (I = 0.2): τ/I·dt, α·dt, L/I, Δω
INSTANTIATE_TEST_SUITE_P(Table, TorqueModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 2, 1, 0, 0.1f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 2, 1, 0, 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 2, 1, 5, 5},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 2, 1, 1, 1},
                                           ForceCase{"ImpulseScaled", ForceMode::Impulse, 2, 4, 5, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsBody, ImpulseAtAPointPushesAndSpins) {
    PhysicsWorld world;
    BodyId id = FreeBody(world, 2.f);
    PhysicsBody body = world.Body(id);
    // Moving the body off the origin shows that the point of attack is in world space: the arm is
    // (2,2,3) - (1,2,3) = (1,0,0).
    body.SetPosition({1, 2, 3});
    // J = (0,0,1) at r = (1,0,0): v = J/m, ω = (r × J)/I = (0,-1,0)/0.2
    body.AddForceAtPosition(Vector3(0, 0, 1), Vector3(2, 2, 3), ForceMode::Impulse);
    ExpectNear(body.Velocity(), Vector3(0, 0, 0.5f), 1e-5f);
    ExpectNear(body.AngularVelocity(), Vector3(0, -5, 0), 1e-4f);
    // the struck point moves at v + ω × r
    ExpectNear(body.PointVelocity(Vector3(2, 2, 3)), Vector3(0, 0, 0.5f + 5.f), 1e-4f);
}

TEST(PhysicsBody, DragSlowsByOneOverOnePlusDragTimesStep) {
    PhysicsWorld world;
    BodyId id = FreeBody(world, 1.f);
    PhysicsBody body = world.Body(id);
    body.SetLinearDrag(5.f);
    body.SetAngularDrag(10.f);
    body.SetVelocity({2, 0, 0});
    body.SetAngularVelocity({0, 3, 0});
    world.Step(DT);
    // The tolerance is tight enough to tell the drag formulas apart: 2/1.1 ≈ 1.818, whereas a
    // factor of 1 - 0.1 would give 1.8 and exp(-0.1) about 1.810.
    EXPECT_NEAR(body.Velocity().x, 2.f / (1.f + 5.f * DT), 1e-5f);
    EXPECT_NEAR(body.AngularVelocity().y, 3.f / (1.f + 10.f * DT), 1e-5f);
}

TEST(PhysicsBody, KinematicBodyReachesItsTargetAndPushesWhatIsInTheWay) {
    PhysicsWorld world;
    world.SetGravity({0, 0, 0});
    BodySettings paddleSettings;
    paddleSettings.kinematic = true;
    BodyId paddle = world.CreateBody(paddleSettings);
    ColliderSettings wide;
    wide.shape = ColliderShape::Box(Vector3(0.1f, 1, 1));
    world.AddCollider(paddle, wide);
    // The ball's near side starts at x = 0.2 and the paddle's face at 0.1, so the first move of
    // 0.1 m just closes the gap and the later ones push.
    BodyId ball = AddBody(world, {0.7f, 0, 0}, ColliderShape::Sphere(0.5f), 1.f);

    // 0.1 m per step is 5 m/s; gravity is off, so only the paddle moves the ball
    PhysicsBody kinematic = world.Body(paddle);
    for (int i = 1; i <= 5; ++i) {
        kinematic.MovePosition(Vector3(0.1f * static_cast<float>(i), 0, 0));
        // MovePosition only stores a target, so before the step the body still stands where the
        // previous step left it.
        EXPECT_NEAR(kinematic.Position().x, 0.1f * static_cast<float>(i - 1), 1e-6f)
            << "moves only in the step";
        world.Step(DT);
        EXPECT_NEAR(kinematic.Position().x, 0.1f * static_cast<float>(i), 1e-5f);
    }
    // A kinematic body's velocity follows from the distance covered in the step: 0.1 m / 0.02 s =
    // 5 m/s.
    EXPECT_NEAR(kinematic.Velocity().x, 5.f, 1e-3f);
    // the ball was shoved ahead of the paddle at least as fast as the paddle moves
    for (int i = 0; i < 5; ++i)
        world.Step(DT);
    EXPECT_GT(world.Body(ball).Velocity().x, 4.5f);
    // The paddle's face ended at 0.6, which puts the ball's centre near 1.1 or beyond, and another
    // 0.1 s at 4.5 m/s or more adds at least 0.45.
    EXPECT_GT(world.Body(ball).Position().x, 1.3f);
}

TEST(PhysicsBody, KinematicBodiesIgnoreGravityAndForces) {
    PhysicsWorld world;
    BodySettings s;
    s.kinematic = true;
    s.position = {0, 5, 0};
    BodyId id = world.CreateBody(s);
    PhysicsBody body = world.Body(id);
    // On a dynamic body this impulse would show as velocity at once; here the position must not
    // change over ten steps.
    body.AddForce({100, 0, 0}, ForceMode::Impulse);
    for (int i = 0; i < 10; ++i)
        world.Step(DT);
    ExpectNear(body.Position(), Vector3(0, 5, 0), 1e-6f);
    // switching to dynamic hands it back to gravity
    body.SetKinematic(false);
    for (int i = 0; i < 10; ++i)
        world.Step(DT);
    // Ten steps from rest drop the body about 9.81·0.02²·55 ≈ 0.22 m, to roughly 4.78.
    EXPECT_LT(body.Position().y, 4.9f);
}

TEST(PhysicsBody, FrozenRotationAxesDoNotSpin) {
    PhysicsWorld world;
    BodyId id = FreeBody(world, 1.f);
    PhysicsBody body = world.Body(id);
    body.SetFreezeRotation(true, false, true);
    // A velocity change does not depend on the inertia, so the free Y axis must end at exactly the
    // 5 asked for, while X and Z stay at 0.
    body.AddTorque({5, 5, 5}, ForceMode::VelocityChange);
    world.Step(DT);
    ExpectNear(body.AngularVelocity(), Vector3(0, 5, 0), 1e-5f);
    // The frozen axes come back as a vector with 1 for frozen and 0 for free.
    EXPECT_EQ(body.FreezeRotation(), Vector3(1, 0, 1));
}

TEST(PhysicsBody, BodiesThatMaySleepFallAsleepAndLiveFightersDoNot) {
    PhysicsWorld world;
    AddFloor(world);
    // With a half height of 0.25 both boxes start touching the floor, so their time at rest begins
    // almost at once.
    BodyId sleeper = AddBody(world, {-2, 0.25f, 0}, ColliderShape::Box(Vector3(0.25f)), 1.f);
    BodyId awake = AddBody(world, {2, 0.25f, 0}, ColliderShape::Box(Vector3(0.25f)), 1.f);
    world.Body(awake).SetAllowSleep(false);
    // Bullet puts a body to sleep after two seconds at rest
    for (int i = 0; i < 200; ++i)
        world.Step(DT);
    // 200 steps are 4 s, twice the time a resting body needs to fall asleep.
    EXPECT_TRUE(world.Body(sleeper).IsSleeping());
    EXPECT_FALSE(world.Body(awake).IsSleeping());
    world.Body(sleeper).AddForce({0, 50, 0}, ForceMode::Impulse);
    // The impulse itself wakes the body; no step is needed first.
    EXPECT_FALSE(world.Body(sleeper).IsSleeping());
}

struct CcdCase {
    const char* name;
    CollisionDetection detection;
    bool stopsAtWall;
};

class ContinuousDetection : public ::testing::TestWithParam<CcdCase> {};

TEST_P(ContinuousDetection, DecidesWhetherAFastBallPassesAThinWall) {
    PhysicsWorld world;
    world.SetGravity({0, 0, 0});
    ColliderSettings wall;
    wall.shape = ColliderShape::Box(Vector3(0.02f, 2, 2));
    // The wall reaches from x = 2.88 to 2.92. The ball, 0.1 in radius, ends one step at x = 2 and
    // the next at 4, so it never overlaps the wall at the end of a step and only a sweep between
    // the two can find it.
    wall.localPosition = {2.9f, 0, 0};
    world.CreateStaticCollider(wall);
    BodySettings s;
    s.collisionDetection = GetParam().detection;
    s.velocity = {100, 0, 0}; // 2 m per step: ten times the ball's size, from x = 2 to x = 4
    BodyId ball = world.CreateBody(s);
    ColliderSettings c;
    c.shape = ColliderShape::Sphere(0.1f);
    world.AddCollider(ball, c);
    for (int i = 0; i < 5; ++i)
        world.Step(DT);
    // Unhindered, five steps carry the ball to x = 10, so the limits 2.9 and 5 separate the two
    // outcomes clearly.
    float x = world.Body(ball).Position().x;
    if (GetParam().stopsAtWall)
        EXPECT_LT(x, 2.9f);
    else
        EXPECT_GT(x, 5.f);
}

INSTANTIATE_TEST_SUITE_P(Table, ContinuousDetection,
                         ::testing::Values(CcdCase{"Discrete", CollisionDetection::Discrete, false},
                                           CcdCase{"Continuous", CollisionDetection::Continuous, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsBody, ContinuousBallsStopAtThinSlabsOfEveryShape) {
    // a floor 4 cm thick and a ball falling 2 m a step onto it, its centre 1 m above the slab
    std::vector<Vector3> slabPoints;
    // The eight corners of the same slab that the box case describes by its half extents.
    for (float x : {-2.f, 2.f})
        for (float y : {-0.02f, 0.02f})
            for (float z : {-2.f, 2.f})
                slabPoints.emplace_back(x, y, z);
    // The slabs are equally thick though given differently: the box by its half height of 0.02,
    // the cylinder by its full height of 0.04.
    const struct {
        const char* name;
        ColliderShape slab;
        bool withBody; // the ball has a second, offset collider (a body of several colliders)
    } cases[] = {
        {"box", ColliderShape::Box(Vector3(2, 0.02f, 2)), false},
        {"cylinder", ColliderShape::Cylinder(2.f, 0.04f), false},
        {"hull", ColliderShape::ConvexHull(slabPoints), false},
        {"box under a body of two colliders", ColliderShape::Box(Vector3(2, 0.02f, 2)), true},
    };
    for (const auto& c : cases) {
        PhysicsWorld world;
        world.SetGravity({0, 0, 0});
        ColliderSettings slab;
        slab.shape = c.slab;
        world.CreateStaticCollider(slab);
        BodySettings s;
        s.collisionDetection = CollisionDetection::Continuous;
        s.position = {0.3f, 1.f, -0.2f};
        // Without a sweep the centre would go from y = 1 to -1 in one step and skip the slab,
        // which reaches only from -0.02 to 0.02.
        s.velocity = {0, -100, 0};
        BodyId ball = world.CreateBody(s);
        ColliderSettings sphere;
        sphere.shape = ColliderShape::Sphere(0.1f);
        world.AddCollider(ball, sphere);
        if (c.withBody) {
            // The same settings are used again, so the second collider is an equal sphere, 0.15 m
            // above the first.
            sphere.localPosition = {0, 0.15f, 0};
            world.AddCollider(ball, sphere);
        }
        for (int i = 0; i < 5; ++i)
            world.Step(DT);
        // A ball that passed through would be at y = 1 - 10 = -9 by now.
        EXPECT_GT(world.Body(ball).Position().y, 0.f) << c.name;
    }
}

TEST(PhysicsBody, CompoundCollidersAddMassAtTheirOffsets) {
    PhysicsWorld world;
    BodySettings s;
    s.mass = 2.f;
    BodyId id = world.CreateBody(s);
    // two equal balls at ±1 on X share the mass: I_y = I_z = 2·(2/5·1·r² + 1·1²)
    ColliderSettings c;
    c.shape = ColliderShape::Sphere(0.1f);
    c.localPosition = {1, 0, 0};
    world.AddCollider(id, c);
    c.localPosition = {-1, 0, 0};
    world.AddCollider(id, c);
    Vector3 inertia = world.Body(id).InertiaTensor();
    // One ball's own inertia, with 1 kg and r² = 0.01, is 0.004. About X that is all there is,
    // 0.008 for the pair, while about Y and Z the offset of 1 m adds 1 per ball, 2.008 together.
    float ball = 0.4f * 1.f * 0.01f;
    ExpectNear(inertia, Vector3(2 * ball, 2 * (ball + 1), 2 * (ball + 1)), 1e-4f);
    EXPECT_EQ(world.Body(id).Colliders().size(), 2u);
}

TEST(PhysicsBody, DestroyedBodyViewLogsAndReturnsDefaultsWhileOthersLiveOn) {
    PhysicsWorld world;
    AddFloor(world);
    BodyId gone = AddBody(world, {0, 1, 0}, ColliderShape::Sphere(0.5f), 1.f);
    BodyId kept = AddBody(world, {3, 1, 0}, ColliderShape::Sphere(0.5f), 1.f);
    // The view is taken while the body still lives, so that the calls below go through a view that
    // has outlived its body.
    PhysicsBody stale = world.Body(gone);
    world.DestroyBody(gone);

    LogCapture log;
    // The console switch is global and not undone by leaving the scope, so it is set back below.
    // The capture still counts messages while the console is off.
    Log::SetConsoleEnabled(false);
    EXPECT_FALSE(stale.IsValid());
    EXPECT_EQ(stale.Position(), Vector3(0));
    stale.AddForce({1, 0, 0});
    EXPECT_EQ(log.Count(LogLevel::Warning, "PHYSICS: Position on a destroyed body"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "PHYSICS: AddForce on a destroyed body"), 1);
    Log::SetConsoleEnabled(true);

    // the freed slot is reused by a new body without reviving the old handle
    BodyId next = AddBody(world, {-3, 1, 0}, ColliderShape::Sphere(0.5f), 1.f);
    // The index alone does not identify a body: the new one has the same index, yet the old id
    // must stay invalid.
    EXPECT_EQ(next.index, gone.index);
    EXPECT_FALSE(world.IsValid(gone));
    for (int i = 0; i < 60; ++i)
        world.Step(DT);
    // Falling the 0.5 m to rest takes about 0.32 s of the 1.2 s run, so the untouched ball has
    // long landed at its radius.
    EXPECT_NEAR(world.Body(kept).Position().y, 0.5f, 0.02f);
    // Only the kept ball and the new one count; the floor is not among the bodies.
    EXPECT_EQ(world.BodyCount(), 2);
}

namespace {

/// A kinematic paddle carrying a sensor, with a long box turning near it: what a teleport must
/// leave right is the pose, the kinematic targets, the inertia, the sensor and the query bounds.
struct TeleportScene {
    PhysicsWorld world;
    BodyId paddle;
    BodyId spinner;
    // Summed over the steps taken through Step(); events from the step in the constructor are not
    // included.
    size_t triggerEvents = 0;

    TeleportScene() {
        world.SetGravity({0, 0, 0});
        BodySettings kinematic;
        kinematic.kinematic = true;
        paddle = world.CreateBody(kinematic);
        ColliderSettings solid;
        solid.shape = ColliderShape::Box(Vector3(0.3f, 0.2f, 0.4f));
        // Off the body's origin by 0.1 in X; the ray in the test below is shifted by the same
        // amount.
        solid.localPosition = Vector3(0.1f, 0, 0);
        world.AddCollider(paddle, solid);
        ColliderSettings sensor;
        sensor.shape = ColliderShape::Sphere(0.8f);
        sensor.isTrigger = true;
        world.AddCollider(paddle, sensor);
        BodySettings spinning;
        spinning.position = Vector3(1.2f, 0.4f, 0);
        // The rod's three half extents differ and the spin lies along none of its axes, so its
        // motion depends on the inertia being turned with the body. An inertia left over from
        // before a teleport would show up in later steps.
        spinning.angularVelocity = Vector3(0.3f, 2.f, -0.7f);
        spinning.angularDrag = 0;
        spinner = world.CreateBody(spinning);
        ColliderSettings rod;
        rod.shape = ColliderShape::Box(Vector3(0.6f, 0.1f, 0.2f));
        world.AddCollider(spinner, rod);
        world.Step(DT);
        // targets left pending: a teleport drops those of the parts it sets
        world.Body(paddle).MovePosition({-0.5f, 0, 0});
        world.Body(paddle).MoveRotation(Quat::AngleAxis(25, {0, 0, 1}));
    }

    void Step() {
        world.Step(DT);
        triggerEvents += world.TriggerEvents().size();
    }
};

// Compares exactly, without tolerance. As NaN equals nothing, not even itself, this also fails if
// a non-finite value was stored in either body.
void ExpectSameBody(PhysicsBody a, PhysicsBody b) {
    EXPECT_EQ(a.Position(), b.Position());
    EXPECT_EQ(a.Rotation(), b.Rotation());
    EXPECT_EQ(a.Velocity(), b.Velocity());
    EXPECT_EQ(a.AngularVelocity(), b.AngularVelocity());
}

struct PoseCase {
    const char* name;
    Vector3 position;
    Quaternion rotation;
};

class PoseTeleports : public ::testing::TestWithParam<PoseCase> {};

} // namespace

TEST_P(PoseTeleports, SetPoseLeavesWhatSetPositionThenSetRotationLeave) {
    const PoseCase& c = GetParam();
    Log::SetConsoleEnabled(false);
    TeleportScene apart;
    TeleportScene together;
    // The member pointer picks the same body in both scenes. Paddle and spinner are sent to the
    // same pose with no step in between.
    for (BodyId TeleportScene::*which : {&TeleportScene::paddle, &TeleportScene::spinner}) {
        SCOPED_TRACE(which == &TeleportScene::paddle ? "paddle" : "spinner");
        PhysicsBody one = apart.world.Body(apart.*which);
        one.SetPosition(c.position);
        one.SetRotation(c.rotation);
        PhysicsBody both = together.world.Body(together.*which);
        LogCapture log;
        both.SetPose(c.position, c.rotation);
        // Only NaN differs from itself. Looking at x and w is enough because the table puts its
        // NaN values there.
        const bool finite = c.position.x == c.position.x && c.rotation.w == c.rotation.w;
        // One bad part gives one warning for the whole call, and the comparison below then shows
        // what became of both parts.
        EXPECT_EQ(log.Count(LogLevel::Warning, "PHYSICS: SetPose with a non-finite value"), finite ? 0 : 1);
        ExpectSameBody(one, both);
    }
    // the queries find the paddle where it was put before any step
    Vector3 above = apart.world.Body(apart.paddle).Position() + Vector3(0.1f, 2, 0);
    auto seen = apart.world.Raycast(above, {0, -1, 0}, 4);
    auto seenToo = together.world.Raycast(above, {0, -1, 0}, 4);
    ASSERT_EQ(seen.has_value(), seenToo.has_value());
    // With a NaN position the ray need not hit anything; the two scenes only have to agree on
    // whether it does.
    if (c.position.x == c.position.x) {
        ASSERT_TRUE(seen.has_value());
        EXPECT_EQ(seen->body, apart.paddle);
        EXPECT_EQ(seen->distance, seenToo->distance);
    }
    // Running on for 0.8 s brings out differences that the pose alone hides, such as a leftover
    // target, a stale inertia or a sensor that missed an overlap.
    for (int i = 0; i < 40; ++i) {
        apart.Step();
        together.Step();
    }
    ExpectSameBody(apart.world.Body(apart.paddle), together.world.Body(together.paddle));
    ExpectSameBody(apart.world.Body(apart.spinner), together.world.Body(together.spinner));
    // Equal poses do not prove equal sensors, so the number of trigger events is compared as well.
    EXPECT_EQ(apart.triggerEvents, together.triggerEvents);
    Log::SetConsoleEnabled(true);
}

// The NaN cases spoil one part and keep the other valid, so the handling of each part is tested
// apart from the other.
INSTANTIATE_TEST_SUITE_P(
    Parts, PoseTeleports,
    ::testing::Values(PoseCase{"Both", {0.4f, 0.5f, -0.2f}, Quat::AngleAxis(40, {0.3f, 1, 0.2f})},
                      PoseCase{"NonFinitePosition", {std::numeric_limits<float>::quiet_NaN(), 0, 0},
                               Quat::AngleAxis(-65, {1, 0.4f, 0})},
                      PoseCase{"NonFiniteRotation", {0.9f, -0.3f, 0.1f},
                               Quaternion(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0)}),
    [](const ::testing::TestParamInfo<PoseCase>& info) { return std::string(info.param.name); });
