#include "platform/physics/internal/ShapeBuilder.h"
#include "tests/platform/physics/PhysicsScenes.h"
#include "tests/support/WorldTest.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using physics_scenes::AddBody;
using physics_scenes::AddFloor;

namespace {

constexpr float DT = 0.02f;

/// A static upright cylinder whose bottom stands at `base` (an arena pillar or, wide and thin, a
/// round floor).
ColliderId AddPillar(PhysicsWorld& world, const Vector3& base, float radius, float height, int layer = 0) {
    ColliderSettings s;
    s.shape = ColliderShape::Cylinder(radius, height);
    s.localPosition = base + Vector3(0, 0.5f * height, 0);
    s.material.friction = 0.8f;
    s.layer = layer;
    return world.CreateStaticCollider(s);
}

/// A round floor 12 m across, 0.5 m thick, its top at y = 0 (as the round arenas build it).
ColliderId AddRoundFloor(PhysicsWorld& world) { return AddPillar(world, {0, -0.5f, 0}, 6.f, 0.5f); }

} // namespace

TEST(CylinderCollider, MassPropertiesAreThoseOfASolidCylinder) {
    const ColliderShape shape = ColliderShape::Cylinder(0.5f, 2.f);
    EXPECT_NEAR(detail::ShapeBuilder::Volume(shape), Mathf::PI * 0.25f * 2.f, 1e-5f);
    EXPECT_FLOAT_EQ(detail::ShapeBuilder::InnerRadius(shape), 0.5f);
    EXPECT_FLOAT_EQ(detail::ShapeBuilder::InnerRadius(ColliderShape::Cylinder(3.f, 0.4f)), 0.2f);

    // a 6 kg cylinder r 0.5, h 2: Iy = m r²/2, Ix = Iz = m (3r² + h²)/12
    PhysicsWorld world;
    world.SetGravity({0, 0, 0});
    BodyId body = AddBody(world, {0, 0, 0}, shape, 6.f);
    Vector3 inertia = world.Body(body).InertiaTensor();
    EXPECT_NEAR(inertia.y, 6.f * 0.25f / 2.f, 1e-3f);
    EXPECT_NEAR(inertia.x, 6.f * (3.f * 0.25f + 4.f) / 12.f, 1e-3f);
    EXPECT_NEAR(inertia.z, inertia.x, 1e-5f);

    // with a box of the same volume on the same body the mass splits evenly: the inertia about
    // the cylinder's axis is its half share plus the box's
    float side = std::cbrt(Mathf::PI * 0.5f);
    BodyId twin = AddBody(world, {0, 0, 0}, shape, 12.f);
    ColliderSettings box;
    box.shape = ColliderShape::Box(Vector3(0.5f * side));
    world.AddCollider(twin, box);
    world.Step(DT);
    float boxIy = 6.f * (side * side + side * side) / 12.f;
    EXPECT_NEAR(world.Body(twin).InertiaTensor().y, 6.f * 0.25f / 2.f + boxIy, 0.02f);
}

TEST(CylinderCollider, BoxComesToRestOnACylinderFloorWhereItRestsOnABoxFloor) {
    // the same box dropped on a round floor and on a flat box floor, both with their top at 0
    auto restHeight = [](bool round) {
        PhysicsWorld world;
        if (round)
            AddRoundFloor(world);
        else
            AddFloor(world);
        BodyId box = AddBody(world, {1.f, 0.6f, -0.5f}, ColliderShape::Box(Vector3(0.25f)), 2.f);
        for (int i = 0; i < 150; ++i)
            world.Step(DT);
        PhysicsBody b = world.Body(box);
        EXPECT_LT(glm::length(b.Velocity()), 0.01f) << (round ? "round" : "flat");
        EXPECT_GT(glm::dot(b.Rotation() * Axis::up, Axis::up), 0.9999f) << "the box stays level";
        return b.Position().y;
    };
    float onCylinder = restHeight(true);
    EXPECT_NEAR(onCylinder, 0.25f, 0.01f);
    EXPECT_NEAR(onCylinder, restHeight(false), 0.002f);
}

TEST(CylinderCollider, UprightCylinderStandsOnItsFlatBottomAndAFallingOneRolls) {
    PhysicsWorld world;
    AddFloor(world);
    BodyId standing = AddBody(world, {0, 1.02f, 0}, ColliderShape::Cylinder(0.3f, 2.f), 4.f);
    BodyId lying = AddBody(world, {3, 0.5f, 0}, ColliderShape::Cylinder(0.3f, 1.f), 4.f);
    // the second lies on its side (axis along x) and is given a spin about that axis
    world.Body(lying).SetRotation(Quat::Euler(0.f, 0.f, 90.f));
    world.Body(lying).SetAngularVelocity({4.f, 0, 0});
    for (int i = 0; i < 100; ++i)
        world.Step(DT);
    PhysicsBody up = world.Body(standing);
    EXPECT_NEAR(up.Position().y, 1.f, 0.01f);
    EXPECT_GT(glm::dot(up.Rotation() * Axis::up, Axis::up), 0.999f);
    // a round side rolls along the floor: it has left its place along z with its centre at its radius
    PhysicsBody rolled = world.Body(lying);
    EXPECT_NEAR(rolled.Position().y, 0.3f, 0.01f);
    EXPECT_GT(std::fabs(rolled.Position().z), 0.5f);
}

TEST(CylinderCollider, RaysHitTheFlatTopAndTheRoundSide) {
    PhysicsWorld world;
    // a pillar r 0.5 from y 0 to 2 at (3, 0, 0)
    ColliderId pillar = AddPillar(world, {3, 0, 0}, 0.5f, 2.f);
    struct Case {
        const char* name;
        Vector3 origin, direction;
        bool hit;
        Vector3 point, normal;
    };
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {"down onto the top", {3.2f, 5, -0.1f}, {0, -1, 0}, true, {3.2f, 2, -0.1f}, {0, 1, 0}},
        {"down near the top's edge", {3.45f, 5, 0}, {0, -1, 0}, true, {3.45f, 2, 0}, {0, 1, 0}},
        {"along x onto the side", {0, 1, 0}, {1, 0, 0}, true, {2.5f, 1, 0}, {-1, 0, 0}},
        {"diagonally onto the side",
         {3 + 4 * s, 0.5f, 4 * s}, {-1, 0, -1}, true, {3 + 0.5f * s, 0.5f, 0.5f * s}, {s, 0, s}},
        {"up from under the floor", {3, -3, 0.3f}, {0, 1, 0}, true, {3, 0, 0.3f}, {0, -1, 0}},
        // a square pillar's corner would be at z 0.5·√2: a round one is missed at z 0.55
        {"past the side", {0, 1, 0.55f}, {1, 0, 0}, false, {}, {}},
        {"over the top", {0, 2.05f, 0}, {1, 0, 0}, false, {}, {}},
    };
    // Bullet's ray against a round convex shape (capsules alike) stops up to a centimetre short
    // of the surface, its normal a few degrees off
    constexpr float POINT_TOLERANCE = 0.012f;
    constexpr float NORMAL_COSINE = 0.998f;
    for (const Case& c : cases) {
        std::optional<RayHit> hit = world.Raycast(c.origin, c.direction, 20.f);
        ASSERT_EQ(hit.has_value(), c.hit) << c.name;
        if (!hit) continue;
        EXPECT_EQ(hit->collider, pillar) << c.name;
        EXPECT_NEAR(glm::distance(hit->point, c.point), 0.f, POINT_TOLERANCE) << c.name;
        EXPECT_GT(glm::dot(hit->normal, c.normal), NORMAL_COSINE) << c.name;
        EXPECT_NEAR(hit->distance, glm::distance(c.origin, c.point), POINT_TOLERANCE) << c.name;
    }
}

TEST(CylinderCollider, CapsuleSweepStopsAtThePillarsSideAndPushOutLeavesIt) {
    PhysicsWorld world;
    AddRoundFloor(world);
    ColliderId pillar = AddPillar(world, {3, 0, 0}, 0.5f, 1.f, 2);
    QueryFilter pillarsOnly;
    pillarsOnly.layerMask = 1u << 2;
    // a walking body's capsule (r 0.3, caps from 0.35 to 1.25) moving along +x meets the side at
    // x = 3 − 0.5 − 0.3
    std::optional<SweepHit> hit =
        world.CapsuleCast({0, 0.35f, 0}, {0, 1.25f, 0}, 0.3f, {1, 0, 0}, 10.f, pillarsOnly);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, pillar);
    EXPECT_NEAR(hit->distance, 2.2f, 0.01f);
    EXPECT_NEAR(hit->point.x, 2.5f, 0.01f);
    EXPECT_GT(glm::dot(hit->normal, Vector3(-1, 0, 0)), 0.999f);
    // off centre by 0.6 along z it still grazes the round side (0.6 < 0.5 + 0.3), hitting
    // where the centres are 0.8 apart, with the normal pointing from the axis to the capsule
    hit = world.CapsuleCast({0, 0.35f, 0.6f}, {0, 1.25f, 0.6f}, 0.3f, {1, 0, 0}, 10.f, pillarsOnly);
    ASSERT_TRUE(hit.has_value());
    const float along = 3.f - std::sqrt(0.8f * 0.8f - 0.6f * 0.6f);
    EXPECT_NEAR(hit->distance, along, 0.01f);
    EXPECT_GT(glm::dot(hit->normal, glm::normalize(Vector3(along - 3.f, 0, 0.6f))), 0.999f);
    // and past the side it misses
    EXPECT_FALSE(
        world.CapsuleCast({0, 0.35f, 0.85f}, {0, 1.25f, 0.85f}, 0.3f, {1, 0, 0}, 10.f, pillarsOnly).has_value());
    // a capsule 0.1 into the side is pushed straight out, radially
    Vector3 out = world.CapsulePushOut({2.3f, 0.35f, 0}, {2.3f, 1.25f, 0}, 0.3f, pillarsOnly);
    EXPECT_NEAR(out.x, -0.1f, 0.01f);
    EXPECT_NEAR(out.y, 0.f, 0.01f);
    EXPECT_NEAR(out.z, 0.f, 0.01f);
}

TEST(CylinderCollider, OverlapSphereFollowsTheRoundOutline) {
    PhysicsWorld world;
    ColliderId pillar = AddPillar(world, {0, 0, 0}, 1.f, 2.f);
    struct Case {
        const char* name;
        Vector3 center;
        float radius;
        bool overlaps;
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {"beside the side", {1.15f, 1, 0}, 0.2f, true},
        {"clear of the side", {1.25f, 1, 0}, 0.2f, false},
        // inside a square pillar's corner, outside the round one
        {"by the missing corner", {1.05f * d + 0.1f * d, 1, 1.05f * d + 0.1f * d}, 0.1f, false},
        {"on the top", {0.5f, 2.15f, 0}, 0.2f, true},
        {"above the top", {0.5f, 2.25f, 0}, 0.2f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(world.OverlapSphere(c.center, c.radius) == std::vector<ColliderId>{pillar}, c.overlaps) << c.name;
}

namespace {

class CylinderColliderComponent : public WorldTest {};

} // namespace

TEST_F(CylinderColliderComponent, ShapeFollowsTheSettersAndTheObjectsScale) {
    GameObject* object = GameObject::Create("Pillar");
    object->GetTransform()->SetLocalScale({2.f, 3.f, 1.f});
    auto* collider = object->AddComponent<CylinderCollider>();
    EXPECT_FLOAT_EQ(collider->Radius(), 0.5f);
    EXPECT_FLOAT_EQ(collider->Height(), 2.f);
    collider->SetRadius(-0.4f); // sizes are kept positive
    collider->SetHeight(1.5f);
    EXPECT_FLOAT_EQ(collider->Radius(), 0.4f);
    Step(1, DT);
    // the radius scales with the wider of x and z, the height with y
    ASSERT_TRUE(collider->Id().IsSet());
    ColliderShape shape = PhysicsSystem::Current()->GetWorld().Collider(collider->Id()).Shape();
    EXPECT_EQ(shape.type, ShapeType::Cylinder);
    EXPECT_FLOAT_EQ(shape.radius, 0.8f);
    EXPECT_FLOAT_EQ(shape.height, 4.5f);
    // a ray down at x 0.7 hits the scaled top, 2.25 above the object's origin
    std::optional<RayHit> hit = PhysicsSystem::Current()->GetWorld().Raycast({0.7f, 10, 0}, {0, -1, 0}, 20.f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 2.25f, 0.012f); // see the tolerance of the ray test above
    // a clone carries the sizes
    GameObject* copy = Instantiate(object);
    auto* copied = copy->GetComponent<CylinderCollider>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FLOAT_EQ(copied->Radius(), 0.4f);
    EXPECT_FLOAT_EQ(copied->Height(), 1.5f);
}
