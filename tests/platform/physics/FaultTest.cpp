// Bad input and blow-ups: NaN and infinite values never reach a body, absurd forces and spins
// are capped, and a body that the step leaves non-finite is put back at rest.

#include "tests/platform/physics/PhysicsScenes.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace platform;
using physics_scenes::AddBody;
using physics_scenes::AddFloor;

namespace {

constexpr float DT = 0.02f;
const float NaN = std::numeric_limits<float>::quiet_NaN();
const float INF = std::numeric_limits<float>::infinity();

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

/// One call that hands a body a bad value.
struct BadCall {
    // It is also the suffix of the generated test name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;     // the call, as its warning names it
    // A plain function pointer accepts only lambdas without captures, which is why NaN and INF
    // live at namespace scope.
    void (*call)(PhysicsBody&);
};

class PhysicsBadInput : public ::testing::TestWithParam<BadCall> {};

} // namespace

// Each bad call gets its own world. The exact comparisons work because no step runs between the
// snapshot and the checks; the steps afterwards show that the body still simulates normally.
TEST_P(PhysicsBadInput, IsLoggedAndLeavesTheBodyAsItWas) {
    Log::SetConsoleEnabled(false);
    PhysicsWorld world;
    AddFloor(world);
    BodyId id = AddBody(world, {0, 1, 0}, ColliderShape::Sphere(0.25f), 2.f);
    PhysicsBody body = world.Body(id);
    body.SetAllowSleep(false);
    body.SetVelocity({1, 0, 0});
    Vector3 position = body.Position();
    Vector3 velocity = body.Velocity();

    LogCapture log;
    GetParam().call(body);
    EXPECT_EQ(log.Count(LogLevel::Warning, std::string("PHYSICS: ") + GetParam().name + " with a non-finite value"),
              1);
    EXPECT_EQ(body.Position(), position);
    EXPECT_EQ(body.Velocity(), velocity);
    // In 0.2 s the ball falls about 0.2 m from a clearance of 0.75 m, so it never meets the floor
    // and friction cannot slow its run along x.
    for (int i = 0; i < 10; ++i)
        world.Step(DT);
    EXPECT_TRUE(Finite(body.Position()));
    EXPECT_TRUE(Finite(body.Rotation()));
    EXPECT_NEAR(body.Position().x, 0.2f, 0.05f) << "it carried on as before: 1 m/s for 0.2 s";
    Log::SetConsoleEnabled(true);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, PhysicsBadInput,
    ::testing::Values(
        BadCall{"SetPosition", [](PhysicsBody& b) { b.SetPosition({NaN, 0, 0}); }},
        BadCall{"SetRotation", [](PhysicsBody& b) { b.SetRotation(Quaternion(NaN, 0, 0, 0)); }},
        BadCall{"SetVelocity", [](PhysicsBody& b) { b.SetVelocity({0, INF, 0}); }},
        BadCall{"SetAngularVelocity", [](PhysicsBody& b) { b.SetAngularVelocity({0, 0, -INF}); }},
        BadCall{"AddForce", [](PhysicsBody& b) { b.AddForce({NaN, NaN, NaN}, ForceMode::Impulse); }},
        BadCall{"AddTorque", [](PhysicsBody& b) { b.AddTorque({INF, 0, 0}, ForceMode::Force); }},
        BadCall{"AddForceAtPosition",
                [](PhysicsBody& b) { b.AddForceAtPosition({0, 10, 0}, {NaN, 0, 0}, ForceMode::Force); }},
        BadCall{"MovePosition", [](PhysicsBody& b) { b.MovePosition({0, NaN, 0}); }}),
    [](const ::testing::TestParamInfo<BadCall>& info) { return std::string(info.param.name); });

TEST(PhysicsFault, AnAbsurdForceThrowsABodyNoFasterThanTheTopSpeed) {
    PhysicsWorld world;
    AddFloor(world);
    BodyId id = AddBody(world, {0, 1, 0}, ColliderShape::Sphere(0.25f), 5.f);
    PhysicsBody body = world.Body(id);
    const float top = world.MaxLinearSpeed();
    // The bounds below are relative to this value, so the test stops here if a default world does
    // not use the default limit.
    ASSERT_EQ(top, PhysicsWorldSettings{}.maxLinearSpeed);
    // Uncapped, 1e9 N for 0.02 s on 5 kg would give 4e6 m/s along each of the two axes.
    body.AddForce({1e9f, 1e9f, 0}, ForceMode::Force);
    world.Step(DT);
    EXPECT_NEAR(glm::length(body.Velocity()), top, 0.05f * top);
    // velocity handed over directly is capped before it moves the body
    body.SetVelocity({0, 0, 1e6f});
    Vector3 before = body.Position();
    world.Step(DT);
    // The distance shows when the cap acts: a speed cut only after the move would already have
    // carried the ball 1e6 · 0.02 = 20000 m.
    EXPECT_LE(glm::length(body.Position() - before), top * DT * 1.05f);
    EXPECT_LE(glm::length(body.Velocity()), top * 1.001f);
}

TEST(PhysicsFault, ABodyTheStepLeavesNonFiniteIsPutBackAtRest) {
    Log::SetConsoleEnabled(false);
    PhysicsWorld world;
    // Without gravity the body hangs still, so any later distance from the rest position comes
    // from the fault or its repair.
    world.SetGravity({0, 0, 0});
    BodyId id = AddBody(world, {0, 1, 0}, ColliderShape::Box(Vector3(0.2f)), 1.f);
    PhysicsBody body = world.Body(id);
    body.SetAllowSleep(false);
    for (int i = 0; i < 3; ++i)
        world.Step(DT);
    Vector3 rest = body.Position();
    // a torque of 3e38 N·m is finite, but the spin it gives overflows
    LogCapture log;
    // Being finite, the torque gets past the input check. The box's inertia is about 0.027 kg·m²,
    // so the angular acceleration would be near 1.1e40, beyond the float limit of about 3.4e38.
    body.AddTorque({3e38f, 3e38f, 3e38f}, ForceMode::Force);
    world.Step(DT);
    world.Step(DT);
    EXPECT_TRUE(Finite(body.Position()));
    EXPECT_TRUE(Finite(body.Rotation()));
    EXPECT_TRUE(Finite(body.AngularVelocity()));
    EXPECT_LT(glm::length(body.Position() - rest), 1e-3f);
    // Two steps ran but one repair is counted, so the body put back at rest stayed finite in the
    // step that followed.
    EXPECT_EQ(world.NonFiniteBodyCount(), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "non-finite pose or velocity; put back at rest"), 1);
    Log::SetConsoleEnabled(true);
}
