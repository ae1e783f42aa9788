// Sphere and capsule sweeps in closed form against Bullet's continuous caster, and through the
// world's shape casts against walking-body-like bodies.
#include "platform/physics/Physics.h"
#include "platform/physics/internal/RoundedSweep.h"

#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace platform;
using namespace platform::detail;

namespace {

std::unique_ptr<btConvexShape> MakeShape(int kind, std::mt19937& random) {
    std::uniform_real_distribution<float> radius(0.05f, 0.6f), height(0.1f, 1.5f);
    switch (kind) {
    case 0:
        return std::make_unique<btSphereShape>(radius(random));
    case 1:
        return std::make_unique<btCapsuleShape>(radius(random), height(random));
    case 2:
        return std::make_unique<btCapsuleShapeX>(radius(random), height(random));
    default:
        return std::make_unique<btCapsuleShapeZ>(radius(random), height(random));
    }
}

btTransform RandomPose(std::mt19937& random, float spread) {
    std::uniform_real_distribution<float> at(-spread, spread), angle(-3.1f, 3.1f);
    btQuaternion q(btVector3(at(random), at(random), at(random) + 0.01f).normalized(), angle(random));
    return btTransform(q, btVector3(at(random), at(random), at(random)));
}

} // namespace

TEST(RoundedSweep, AgreesWithBulletsContinuousCaster) {
    std::mt19937 random(7);
    int hits = 0, misses = 0, compared = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        auto movingShape = MakeShape(trial % 4, random);
        auto stillShape = MakeShape((trial / 4) % 4, random);
        btTransform from = RandomPose(random, 1.5f);
        btTransform still = RandomPose(random, 0.5f);
        // aimed roughly at the still shape, from some way off
        btVector3 aim = still.getOrigin() - from.getOrigin();
        btVector3 motion = aim * 2.f + btVector3(1.1f, -0.7f, 0.9f) * static_cast<float>(trial % 5 - 2);
        btTransform to(from.getBasis(), from.getOrigin() + motion);

        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver epa;
        btContinuousConvexCollision caster(movingShape.get(), stillShape.get(), &simplex, &epa);
        btConvexCast::CastResult expected;
        expected.m_allowedPenetration = 0;
        bool bulletHit = caster.calcTimeOfImpact(from, to, still, still, expected);

        RoundedSweepHit hit;
        RoundedSweepResult ours = SweepRounded(*AsRoundedSegment(*movingShape, from), motion,
                                               *AsRoundedSegment(*stillShape, still), hit);
        if (ours == RoundedSweepResult::Undecided) continue;
        ++compared;
        ASSERT_EQ(ours == RoundedSweepResult::Hit, bulletHit) << "trial " << trial;
        if (!bulletHit) {
            ++misses;
            continue;
        }
        ++hits;
        // both stop within a millimetre of the touch: fractions agree to that distance
        EXPECT_NEAR(hit.fraction, expected.m_fraction, 0.002f / motion.length() + 1e-4f) << "trial " << trial;
        EXPECT_GT(hit.normal.dot(expected.m_normal.normalized()), 0.99f) << "trial " << trial;
        EXPECT_LT((hit.point - expected.m_hitPoint).length(), 0.01f) << "trial " << trial;
    }
    // the table holds plenty of both answers
    EXPECT_GT(hits, 500);
    EXPECT_GT(misses, 300);
    EXPECT_GT(compared, 2900);
}

TEST(RoundedSweep, CrossingCoresAreLeftToTheGeneralMethod) {
    RoundedSegment moving{btVector3(-1, 0, 0), btVector3(1, 0, 0), 0.2f};
    RoundedSegment still{btVector3(0, -1, 0), btVector3(0, 1, 0), 0.2f};
    RoundedSweepHit hit;
    EXPECT_EQ(SweepRounded(moving, btVector3(0, 0, 1), still, hit), RoundedSweepResult::Undecided);
    // parallel, apart and moving away: a miss, not a touch behind the start
    RoundedSegment beside{btVector3(-1, 0, 1), btVector3(1, 0, 1), 0.2f};
    EXPECT_EQ(SweepRounded(beside, btVector3(0, 0, 1), moving, hit), RoundedSweepResult::Miss);
    EXPECT_EQ(SweepRounded(beside, btVector3(0, 0, -1), moving, hit), RoundedSweepResult::Hit);
    EXPECT_NEAR(hit.fraction, 0.6f, 0.002f);
    EXPECT_NEAR(hit.point.z(), 0.2f, 1e-4f);
}

TEST(RoundedSweep, WorldCastsStopAtWalkingBodiesAndTheirOffsetCapsules) {
    PhysicsWorld world;
    // a kinematic body with one upright capsule whose centre sits 0.9 m above the body's pivot
    BodySettings body;
    body.kinematic = true;
    body.position = {2, 0, 0};
    BodyId walker = world.CreateBody(body);
    ColliderSettings capsule;
    capsule.shape = ColliderShape::Capsule(0.3f, 1.8f, CapsuleDirection::Y);
    capsule.localPosition = {0, 0.9f, 0};
    ColliderId capsuleId = world.AddCollider(walker, capsule);
    world.Step(0.02f);

    struct Case {
        const char* what;
        Vector3 from;
        Vector3 direction;
        float expectedDistance; // -1: no hit
    };
    const Case cases[] = {
        {"sphere at chest height", {0, 1.2f, 0}, {1, 0, 0}, 2.f - 0.3f - 0.25f},
        {"sphere passing above the head", {0, 2.2f, 0}, {1, 0, 0}, -1.f},
        {"sphere coming down on the head", {2, 3.f, 0}, {0, -1, 0}, 3.f - 1.8f - 0.25f},
        {"sphere moving away", {1, 1.f, 0}, {-1, 0, 0}, -1.f},
    };
    for (const Case& c : cases) {
        auto hit = world.SphereCast(c.from, 0.25f, c.direction, 5.f);
        if (c.expectedDistance < 0) {
            EXPECT_FALSE(hit.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(hit.has_value()) << c.what;
        EXPECT_EQ(hit->collider, capsuleId) << c.what;
        EXPECT_NEAR(hit->distance, c.expectedDistance, 0.003f) << c.what;
        EXPECT_NEAR(glm::dot(hit->normal, -c.direction), 1.f, 1e-3f) << c.what;
    }
    // a capsule cast (another walking body) stops short of it by both radii
    auto hit = world.CapsuleCast({-1, 0.5f, 0}, {-1, 1.5f, 0}, 0.3f, {1, 0, 0}, 5.f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 3.f - 0.6f, 0.003f);
}

TEST(RoundedSweep, WorldCastsStopAtBoxesCylindersAndHullsWhereTheirSurfacesAre) {
    // a wall, a pillar and a hexagonal block, each with its near face 3 m along +x from a cast
    // that starts at the origin (a box's and a cylinder's margin lie inside them; a hull is grown
    // by the engine's 1 cm hull margin)
    std::vector<Vector3> hexagon;
    for (int i = 0; i < 6; ++i) {
        float a = Mathf::Deg2Rad * (60.f * static_cast<float>(i) + 30.f);
        for (float y : {-1.f, 1.f})
            hexagon.emplace_back(std::cos(a), y, std::sin(a)); // flat faces at x = ±cos 30°
    }
    const float flat = std::cos(Mathf::Deg2Rad * 30.f);
    const struct {
        const char* what;
        ColliderShape shape;
        float centreX; // where the shape's centre stands for its near face to be at x = 3
    } cases[] = {
        {"box", ColliderShape::Box(Vector3(0.5f, 1, 1)), 3.5f},
        {"cylinder", ColliderShape::Cylinder(0.4f, 2.f), 3.4f},
        {"hull", ColliderShape::ConvexHull(hexagon), 3.f + flat + 0.01f},
    };
    for (const auto& c : cases) {
        PhysicsWorld world;
        ColliderSettings s;
        s.shape = c.shape;
        s.localPosition = {c.centreX, 0, 0};
        world.CreateStaticCollider(s);
        world.Step(0.02f);
        auto sphere = world.SphereCast({0, 0, 0}, 0.25f, {1, 0, 0}, 5.f);
        ASSERT_TRUE(sphere.has_value()) << c.what;
        EXPECT_NEAR(sphere->distance, 3.f - 0.25f, 0.002f) << c.what;
        EXPECT_NEAR(sphere->normal.x, -1.f, 1e-3f) << c.what;
        EXPECT_NEAR(sphere->point.x, 3.f, 0.002f) << c.what;
        // a capsule reaching past the top and bottom of nothing: its side meets the face
        auto capsule = world.CapsuleCast({0, -0.4f, 0}, {0, 0.4f, 0}, 0.3f, {1, 0, 0}, 5.f);
        ASSERT_TRUE(capsule.has_value()) << c.what;
        EXPECT_NEAR(capsule->distance, 3.f - 0.3f, 0.002f) << c.what;
        // aimed beside it, or away from it: nothing
        EXPECT_FALSE(world.SphereCast({0, 0, 2.5f}, 0.25f, {1, 0, 0}, 5.f).has_value()) << c.what;
        EXPECT_FALSE(world.SphereCast({0, 0, 0}, 0.25f, {-1, 0, 0}, 5.f).has_value()) << c.what;
    }
}
