/*
 * Runs one physics scene twice, each time in a fresh world, and demands the same final floats down
 * to the bit. RunScene builds the scene, steps it while a hook drives the joints, then flattens
 * the body states and an event tally into one vector. The step counter is shared with the hook, so
 * the drive depends on the step number alone and not on time or chance.
 */
#include "tests/platform/physics/PhysicsScenes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace platform;

namespace {

constexpr float DT = 0.02f;

/// Every body's pose and motion as raw floats, plus a count of the notifications seen.
std::vector<float> RunScene(int steps) {
    PhysicsWorld world;
    physics_scenes::AddFloor(world);
    physics_scenes::AddPile(world, 30);
    physics_scenes::Rig rig = physics_scenes::AddRig(world, {0, 0, 2});
    std::vector<BodyId> bodies;
    for (uint32_t i = 0; i < 64; ++i)
        if (world.IsValid(BodyId{i, 1})) bodies.push_back(BodyId{i, 1});

    // a ragdoll-like drive in the pre-step hook, and a shove halfway through
    int step = 0;
    // Captures the counter by reference, so each step sees a new angle: at step 10 joint 5 aims at
    // 20·sin(1.5), about 19.9 degrees.
    world.SetPreStepCallback([&](float) {
        for (size_t j = 0; j < rig.joints.size(); ++j)
            world.Joint(rig.joints[j])
                .SetTargetRotation(Quat::AngleAxis(
                    20.f * std::sin(0.1f * static_cast<float>(step + static_cast<int>(j))), {1, 0, 0}));
    });
    float events = 0;
    for (step = 0; step < steps; ++step) {
        if (step == steps / 2) world.Body(rig.bodies[0]).AddForce({0, 0, -3000}, ForceMode::Force);
        world.Step(DT);
        events += static_cast<float>(world.CollisionEvents().size() + world.TriggerEvents().size());
    }
    std::vector<float> state;
    for (BodyId id : bodies) {
        PhysicsBody b = world.Body(id);
        Vector3 p = b.Position(), v = b.Velocity(), w = b.AngularVelocity();
        Quaternion q = b.Rotation();
        state.insert(state.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z});
    }
    state.push_back(events);
    return state;
}

} // namespace

TEST(PhysicsDeterminism, SameSceneStepsToBitIdenticalState) {
    std::vector<float> first = RunScene(200);
    std::vector<float> second = RunScene(200);
    ASSERT_EQ(first.size(), second.size());
    ASSERT_EQ(first.size(), 41u * 13u + 1u);
    // Comparing bytes is stricter than comparing floats: 0 and -0 would count as different. The
    // size check above keeps the read inside both vectors.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // and the scene did something: bodies fell and touched
    EXPECT_GT(first.back(), 1000.f);
}
