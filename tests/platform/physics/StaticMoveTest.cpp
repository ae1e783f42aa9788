// Bullet refreshes the bounds of moving objects only; static colliders that game code moves,
// re-shapes or re-layers must be found at their new place at once, by queries and by bodies.

#include "tests/platform/physics/PhysicsScenes.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr float DT = 0.02f;

struct Change {
    const char* name;
    void (*apply)(PhysicsCollider collider);
    float top; // where the pad's top face is afterwards
    float x;   // where its centre is afterwards
};

// the pad starts as a 2 x 0.2 x 2 box centred at (0, 0.9, 0): top face at y = 1
const Change CHANGES[] = {
    {"moved", [](PhysicsCollider c) { c.SetLocalPose({6, 1.9f, 0}, Quaternion(1, 0, 0, 0)); }, 2.f, 6.f},
    {"grown", [](PhysicsCollider c) { c.SetShape(ColliderShape::Box(Vector3(1, 0.6f, 1))); }, 1.5f, 0.f},
    {"re-layered and moved",
     [](PhysicsCollider c) {
         c.SetLayer(4);
         c.SetLocalPose({6, 1.9f, 0}, Quaternion(1, 0, 0, 0));
     },
     2.f, 6.f},
};

} // namespace

TEST(PhysicsStaticMoves, AStaticColliderChangedByCodeIsFoundAtItsNewPlaceAtOnce) {
    for (const Change& change : CHANGES) {
        SCOPED_TRACE(change.name);
        PhysicsWorld world;
        ColliderSettings s;
        s.shape = ColliderShape::Box(Vector3(1, 0.1f, 1));
        s.localPosition = {0, 0.9f, 0};
        s.layer = 3;
        ColliderId pad = world.CreateStaticCollider(s);
        // long enough for the pad to count as resting in Bullet's broadphase
        for (int i = 0; i < 10; ++i)
            world.Step(DT);
        QueryFilter any;
        auto before = world.Raycast({0, 5, 0}, {0, -1, 0}, 10.f, any);
        ASSERT_TRUE(before.has_value());
        EXPECT_NEAR(before->point.y, 1.f, 1e-4f);

        change.apply(world.Collider(pad));

        // queries, before any step
        auto after = world.Raycast({change.x, 5, 0}, {0, -1, 0}, 10.f, any);
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(after->collider, pad);
        EXPECT_NEAR(after->point.y, change.top, 1e-4f);
        auto sweep = world.SphereCast({change.x, 5, 0}, 0.25f, {0, -1, 0}, 10.f, any);
        ASSERT_TRUE(sweep.has_value());
        EXPECT_EQ(sweep->collider, pad);
        EXPECT_NEAR(sweep->point.y, change.top, 1e-3f);
        EXPECT_EQ(world.OverlapSphere({change.x, change.top, 0}, 0.05f), std::vector<ColliderId>{pad});
        if (change.x != 0.f) {
            EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10.f, any).has_value());
            EXPECT_TRUE(world.OverlapSphere({0, 1, 0}, 0.05f).empty());
        }

        // a body dropped onto the new place lands on it in the first steps
        BodyId ball = physics_scenes::AddBody(world, {change.x, change.top + 0.3f, 0}, ColliderShape::Sphere(0.25f),
                                              1.f);
        bool touched = false;
        for (int i = 0; i < 30; ++i) {
            world.Step(DT);
            for (const CollisionEvent& e : world.CollisionEvents())
                touched |= e.colliderA == pad || e.colliderB == pad;
        }
        EXPECT_TRUE(touched);
        EXPECT_NEAR(world.Body(ball).Position().y, change.top + 0.25f, 0.03f);
    }
}
