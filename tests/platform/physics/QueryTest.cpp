#include "platform/engine/Log.h"
#include "tests/platform/physics/PhysicsScenes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace platform;
using physics_scenes::AddBody;
using physics_scenes::AddFloor;

namespace {

constexpr float DT = 0.02f;

ColliderId AddStatic(PhysicsWorld& world, const Vector3& at, const ColliderShape& shape, int layer = 0,
                     bool trigger = false) {
    ColliderSettings s;
    s.shape = shape;
    s.localPosition = at;
    s.layer = layer;
    s.isTrigger = trigger;
    return world.CreateStaticCollider(s);
}

/// A capsule sweep (radius 0.2, 1 m between cap centres, upright) and what it should meet.
struct CapsuleSweepCase {
    const char* name;
    Vector3 bottom; // the lower cap centre
    Vector3 direction;
    float distance;
    bool hit;
    float expectedDistance;
    Vector3 expectedNormal; // zero: any
};

void ExpectCapsuleSweeps(const PhysicsWorld& world, ColliderId target, std::initializer_list<CapsuleSweepCase> cases) {
    for (const CapsuleSweepCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = world.CapsuleCast(c.bottom, c.bottom + Vector3(0, 1, 0), 0.2f, c.direction, c.distance);
        ASSERT_EQ(hit.has_value(), c.hit);
        if (!c.hit) continue;
        EXPECT_EQ(hit->collider, target);
        EXPECT_NEAR(hit->distance, c.expectedDistance, 0.01f);
        if (c.expectedNormal != Vector3(0)) {
            EXPECT_NEAR(glm::dot(hit->normal, c.expectedNormal), 1.f, 0.01f);
        }
    }
}

} // namespace

TEST(PhysicsQueries, OverlapSphereReturnsOverlappingCollidersInCreationOrderFilteredByMask) {
    PhysicsWorld world;
    world.SetGravity({0, 0, 0});
    // made out of position order on purpose; layers 1, 2, 1, 3 and one trigger on layer 1
    ColliderId far = AddStatic(world, {3, 0, 0}, ColliderShape::Sphere(0.5f), 1);
    BodyId bodyB = AddBody(world, {0.9f, 0, 0}, ColliderShape::Sphere(0.5f), 1.f, 2);
    ColliderId b = world.Body(bodyB).Colliders()[0];
    ColliderId c = AddStatic(world, {-0.5f, 0.5f, 0}, ColliderShape::Box(Vector3(0.2f)), 1);
    BodyId bodyD =
        AddBody(world, {0, -1.2f, 0}, ColliderShape::Capsule(0.3f, 1.f, CapsuleDirection::X), 1.f, 3);
    ColliderId d = world.Body(bodyD).Colliders()[0];
    ColliderId zone = AddStatic(world, {0, 0, 0.5f}, ColliderShape::Box(Vector3(0.3f)), 1, true);

    // a unit sphere at the origin reaches b, c and d (d's top is at -0.9) and the zone
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1.f), (std::vector<ColliderId>{b, c, d}));
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1.f, ALL_LAYERS, true),
              (std::vector<ColliderId>{b, c, d, zone}));
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1.f, 1u << 1), (std::vector<ColliderId>{c}));
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1.f, (1u << 2) | (1u << 3)), (std::vector<ColliderId>{b, d}));
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 1.f, 1u << 1, true), (std::vector<ColliderId>{c, zone}));
    // nothing just short of touching: d's top is 0.9 below, a 0.85 sphere misses it
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, 0.85f, 1u << 3), std::vector<ColliderId>{});
    EXPECT_EQ(world.OverlapSphere({3, 0, 0}, 0.1f), (std::vector<ColliderId>{far}));
    EXPECT_TRUE(world.OverlapSphere({0, 0, 0}, 0.f).empty());
}

TEST(PhysicsQueries, OverlapSphereSeesBodiesWhereTheStepLeftThem) {
    PhysicsWorld world;
    world.SetGravity({0, 0, 0});
    BodySettings s;
    s.velocity = {50, 0, 0}; // one metre per step
    BodyId body = world.CreateBody(s);
    ColliderSettings c;
    c.shape = ColliderShape::Sphere(0.2f);
    ColliderId collider = world.AddCollider(body, c);
    for (int i = 0; i < 5; ++i)
        world.Step(DT);
    EXPECT_EQ(world.OverlapSphere({5, 0, 0}, 0.1f), (std::vector<ColliderId>{collider}));
    EXPECT_TRUE(world.OverlapSphere({4, 0, 0}, 0.1f).empty());
}

// A query refreshes the bounds of the layers it looks at only; the other layers' bodies are
// still found where the step left them by the queries that look at them later.
TEST(PhysicsQueries, QueriesOnOneLayerLeaveNoOtherLayerStale) {
    PhysicsWorld world;
    world.SetGravity({0, 0, 0});
    BodyId a = AddBody(world, {0, 0, 0}, ColliderShape::Sphere(0.2f), 1.f, 1);
    BodyId b = AddBody(world, {0, 0, 3}, ColliderShape::Sphere(0.2f), 1.f, 2);
    world.Body(a).SetAllowSleep(false);
    world.Body(b).SetAllowSleep(false);
    world.Body(a).SetVelocity({50, 0, 0}); // one metre per step
    world.Body(b).SetVelocity({50, 0, 0});
    for (int i = 1; i <= 4; ++i) {
        world.Step(DT);
        float x = static_cast<float>(i);
        // layer 1 first, then layer 2, then both: each finds its body at the new place
        EXPECT_EQ(world.OverlapSphere({x, 0, 0}, 0.1f, 1u << 1), world.Body(a).Colliders()) << "step " << i;
        EXPECT_EQ(world.OverlapSphere({x, 0, 3}, 0.1f, 1u << 2), world.Body(b).Colliders()) << "step " << i;
        QueryFilter both;
        both.layerMask = (1u << 1) | (1u << 2);
        auto hit = world.Raycast({x, 5, 3}, {0, -1, 0}, 10.f, both);
        ASSERT_TRUE(hit.has_value()) << "step " << i;
        EXPECT_EQ(hit->body, b);
    }
}

TEST(PhysicsQueries, RaycastHitsTheNearestColliderThatCounts) {
    PhysicsWorld world;
    ColliderId farthest = AddStatic(world, {6, 0, 0}, ColliderShape::Box(Vector3(0.5f)), 0);
    ColliderId nearest = AddStatic(world, {2, 0, 0}, ColliderShape::Box(Vector3(0.5f)), 4);
    ColliderId middle = AddStatic(world, {4, 0, 0}, ColliderShape::Sphere(0.5f), 0);
    ColliderId zone = AddStatic(world, {1, 0, 0}, ColliderShape::Box(Vector3(0.2f)), 0, true);

    auto hit = world.Raycast({0, 0, 0}, {1, 0, 0}, 100.f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, nearest);
    EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 1.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.f, 1e-3f);
    EXPECT_FALSE(hit->body.IsSet());

    // masking out the nearest layer finds the sphere; triggers count only when asked
    QueryFilter noFour;
    noFour.layerMask = ALL_LAYERS & ~(1u << 4);
    hit = world.Raycast({0, 0, 0}, {2, 0, 0}, 100.f, noFour);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, middle);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);
    QueryFilter triggers;
    triggers.includeTriggers = true;
    EXPECT_EQ(world.Raycast({0, 0, 0}, {1, 0, 0}, 100.f, triggers)->collider, zone);

    // too short, or pointing away: nothing
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {1, 0, 0}, 1.4f).has_value());
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {-1, 0, 0}, 100.f).has_value());

    auto all = world.RaycastAll({0, 0, 0}, {1, 0, 0}, 100.f);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, nearest);
    EXPECT_EQ(all[1].collider, middle);
    EXPECT_EQ(all[2].collider, farthest);
    EXPECT_NEAR(all[2].distance, 5.5f, 1e-3f);
}

TEST(PhysicsQueries, RaycastReportsWhichColliderOfACompoundBodyItHit) {
    PhysicsWorld world;
    BodySettings s;
    s.useGravity = false;
    s.position = {0, 0, 5};
    BodyId body = world.CreateBody(s);
    ColliderSettings c;
    c.shape = ColliderShape::Sphere(0.3f);
    c.localPosition = {-1, 0, 0};
    ColliderId left = world.AddCollider(body, c);
    c.localPosition = {1, 0, 0};
    ColliderId right = world.AddCollider(body, c);
    auto hit = world.Raycast({1, 0, 0}, {0, 0, 1}, 10.f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, right);
    EXPECT_EQ(hit->body, body);
    EXPECT_NEAR(hit->distance, 4.7f, 1e-3f);
    EXPECT_EQ(world.Raycast({-1, 0, 0}, {0, 0, 1}, 10.f)->collider, left);
}

TEST(PhysicsQueries, CapsuleSweepStopsAtTheFirstWallAndIgnoresItsOwnBody) {
    PhysicsWorld world;
    AddFloor(world);
    ColliderId wall = AddStatic(world, {3, 1, 0}, ColliderShape::Box(Vector3(0.1f, 1, 2)));
    // a walking body: capsule of radius 0.3 between cap centres at 0.3 and 1.5 m
    BodySettings walker;
    walker.kinematic = true;
    walker.position = {0, 0.9f, 0};
    BodyId self = world.CreateBody(walker);
    ColliderSettings body;
    body.shape = ColliderShape::Capsule(0.3f, 1.8f);
    world.AddCollider(self, body);
    ColliderSettings shield; // carried ahead of the walker
    shield.shape = ColliderShape::Box(Vector3(0.1f, 0.5f, 0.5f));
    shield.localPosition = {1.5f, 0, 0};
    ColliderId shieldId = world.AddCollider(self, shield);

    QueryFilter filter;
    filter.ignoreBody = self;
    // lifted a centimetre off the floor so that only the wall is in the way
    auto hit = world.CapsuleCast({0, 0.31f, 0}, {0, 1.51f, 0}, 0.3f, {1, 0, 0}, 10.f, filter);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, wall);
    // the wall's face is at 2.9, the capsule's front at 0.3 ahead of its axis
    EXPECT_NEAR(hit->distance, 2.6f, 0.02f);
    EXPECT_NEAR(hit->normal.x, -1.f, 0.01f);
    EXPECT_NEAR(hit->point.x, 2.9f, 0.02f);

    // without the filter the walker's own shield is in the way: its face is at 1.4
    auto own = world.CapsuleCast({0, 0.31f, 0}, {0, 1.51f, 0}, 0.3f, {1, 0, 0}, 10.f);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->collider, shieldId);
    EXPECT_EQ(own->body, self);
    EXPECT_NEAR(own->distance, 1.1f, 0.02f);

    // a sphere cast down lands on the floor
    auto down = world.SphereCast({5, 2, 0}, 0.25f, {0, -1, 0}, 5.f);
    ASSERT_TRUE(down.has_value());
    EXPECT_NEAR(down->distance, 1.75f, 0.02f);
    EXPECT_NEAR(down->normal.y, 1.f, 0.01f);
}

TEST(PhysicsQueries, ShapeSweepsNearATurnedBoxHitItOnlyWhereTheyReachIt) {
    // a 2 x 1 x 2 box turned 45 degrees about the vertical, its top at 1 m: its corners reach
    // 1.41 m out along x and z, its faces lie 1 m from the centre along the diagonals
    PhysicsWorld world;
    ColliderSettings box;
    box.shape = ColliderShape::Box(Vector3(1, 0.5f, 1));
    box.localPosition = {0, 0.5f, 0};
    box.localRotation = Quat::AngleAxis(45.f, {0, 1, 0});
    ColliderId target = world.CreateStaticCollider(box);
    const Vector3 diagonal = Vec::Normalized(Vector3(1, 0, 1));

    ExpectCapsuleSweeps(
        world, target,
        {
            // gliding a centimetre above the top, across the whole box: nothing
            {"slide over the top", {-2, 1.21f, 0}, {1, 0, 0}, 4.f, false, 0, {}},
            // starting a millimetre and a half above the top and going down: touching at once
            {"barely above the top", {0, 1.2015f, 0}, {0, -1, 0}, 0.5f, true, 0.f, {0, 1, 0}},
            // past a face along it, inside the box's world bounds but clear of the box itself
            {"beside a face", diagonal * 1.25f + Vector3(-1, 0.3f, 1), Vec::Normalized(Vector3(1, 0, -1)), 2.8f,
             false, 0, {}},
            // straight at a face from 2 m off the centre: it stops 0.8 m on
            {"onto a face", diagonal * 2.f + Vector3(0, 0.3f, 0), -diagonal, 3.f, true, 0.8f, diagonal},
            // from one side of the box to the other: the ends are both clear, the middle is not;
            // it meets the vertical edge, which Bullet rounds by the box's 4 cm margin (0.04 *
            // 0.414 in)
            {"through the middle", {-3, 0.3f, 0}, {1, 0, 0}, 6.f, true, 3.f - 1.41421f - 0.2f + 0.0166f, {}},
        });

    // a sphere slid just above the top, as a sensor probing the level, passes too
    EXPECT_FALSE(world.SphereCast({-2, 1.26f, 0.3f}, 0.25f, {1, 0, 0}, 4.f).has_value());
    auto down = world.SphereCast({0, 3, 0}, 0.25f, {0, -1, 0}, 3.f);
    ASSERT_TRUE(down.has_value());
    EXPECT_NEAR(down->distance, 1.75f, 0.01f);
}

TEST(PhysicsQueries, ShapeSweepsNearAnUnturnedBoxHitItOnlyWhereTheyReachIt) {
    // a 2 x 1 x 2 box standing on the ground unturned, as a level's floor or crate: its top at
    // 1 m, its faces 1 m from its centre along x and z
    PhysicsWorld world;
    ColliderId target = AddStatic(world, {0, 0.5f, 0}, ColliderShape::Box(Vector3(1, 0.5f, 1)));
    ExpectCapsuleSweeps(
        world, target,
        {
            // gliding a centimetre above the top, as a walking body does: nothing
            {"slide over the top", {-2, 1.21f, 0}, {1, 0, 0}, 4.f, false, 0, {}},
            {"slide over the top along z", {0.5f, 1.21f, -2}, {0, 0, 1}, 4.f, false, 0, {}},
            // starting a millimetre and a half above the top and going down: touching at once
            {"barely above the top", {0, 1.2015f, 0}, {0, -1, 0}, 0.5f, true, 0.f, {0, 1, 0}},
            // from 30 cm above the top down onto it
            {"onto the top", {0.3f, 1.5f, -0.3f}, {0, -1, 0}, 1.f, true, 0.3f, {0, 1, 0}},
            // a centimetre off a face, along it: nothing
            {"beside a face", {-3, 0.3f, 1.21f}, {1, 0, 0}, 6.f, false, 0, {}},
            // straight at a face: it stops where its side reaches the face
            {"onto a face", {-3, 0.3f, 0}, {1, 0, 0}, 3.f, true, 1.8f, {-1, 0, 0}},
        });

    // a box sweep (no rounded shape) the same way: over the top it passes, down onto it it stops
    const ColliderShape cube = ColliderShape::Box(Vector3(0.2f));
    const Quaternion unturned(1, 0, 0, 0);
    EXPECT_FALSE(world.ConvexSweep(cube, unturned, {-2, 1.21f, 0}, {2, 1.21f, 0}).has_value());
    auto down = world.ConvexSweep(cube, unturned, {0, 1.5f, 0}, {0, 0.5f, 0});
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->collider, target);
    EXPECT_NEAR(down->distance, 0.3f, 0.01f);
    EXPECT_NEAR(down->normal.y, 1.f, 0.01f);
}

TEST(PhysicsQueries, QueriesSeeABodyWhereItWasMovedWithoutAStep) {
    // Moving a body between steps must refresh its bounds before the next query, or queries
    // keep finding it where it was.
    PhysicsWorld world;
    AddFloor(world);
    BodySettings s;
    s.kinematic = true;
    s.position = {0, 1, 0};
    BodyId body = world.CreateBody(s);
    ColliderSettings c;
    c.shape = ColliderShape::Sphere(0.3f);
    ColliderId ball = world.AddCollider(body, c);
    world.Step();
    ASSERT_EQ(world.OverlapSphere({0, 1, 0}, 0.1f), (std::vector<ColliderId>{ball}));
    for (int move = 1; move <= 3; ++move) {
        Vector3 to(move * 4.f, 1, 0);
        world.Body(body).SetPosition(to);
        EXPECT_TRUE(world.OverlapSphere({0, 1, 0}, 0.1f).empty()) << move;
        EXPECT_EQ(world.OverlapSphere(to, 0.1f), (std::vector<ColliderId>{ball})) << move;
        auto hit = world.Raycast({to.x, 5, 0}, {0, -1, 0}, 10.f);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, ball) << move;
    }
}

TEST(PhysicsQueries, ShapeSweepsAnswerAsInAFreshWorldWhateverWasSweptBefore) {
    // the world keeps the shapes its sweeps use: a sweep must answer to the bit as it would in a
    // world that never swept anything, after sweeps of other sizes and rotations and of more
    // shapes than it keeps
    auto level = [](PhysicsWorld& world) {
        AddFloor(world);
        // a post beside the sweeps' line: only a shape that reaches out sideways meets it
        AddStatic(world, {3, 0.5f, 0.9f}, ColliderShape::Box(Vector3(0.1f, 0.5f, 0.1f)));
    };
    struct Sweep {
        ColliderShape shape;
        Quaternion rotation;
        Vector3 from, to;
    };
    std::vector<Sweep> sweeps;
    const Quaternion lying = Quat::AngleAxis(90.f, {1, 0, 0}); // a capsule along z
    for (int i = 0; i < 6; ++i) {
        // two radii of three heights each: the same capsule upright (down onto the floor) and
        // lying (along x, its end reaching the post)
        ColliderShape capsule = ColliderShape::Capsule(0.15f + 0.05f * static_cast<float>(i % 2),
                                                       1.6f + 0.2f * static_cast<float>(i / 2));
        sweeps.push_back({capsule,
                          Quat::Identity(),
                          {0.5f * static_cast<float>(i), 3, -2},
                          {0.5f * static_cast<float>(i), -1, -2}});
        sweeps.push_back({capsule, lying, {0, 0.5f, 0}, {6, 0.5f, 0}});
    }
    for (int i = 0; i < 4; ++i)
        sweeps.push_back({ColliderShape::Sphere(0.1f + 0.05f * static_cast<float>(i)),
                          Quat::Identity(),
                          {0, 0.4f, 0.7f},
                          {6, 0.4f, 0.7f}});

    auto sweep = [](PhysicsWorld& world, const Sweep& s) {
        return world.ConvexSweep(s.shape, s.rotation, s.from, s.to);
    };
    std::vector<std::optional<SweepHit>> fresh;
    int hits = 0;
    for (const Sweep& s : sweeps) {
        PhysicsWorld world;
        level(world);
        fresh.push_back(sweep(world, s));
        hits += fresh.back().has_value() ? 1 : 0;
    }
    EXPECT_EQ(hits, static_cast<int>(sweeps.size())); // every one meets the floor or the post

    PhysicsWorld world;
    level(world);
    for (int pass = 0; pass < 3; ++pass)
        for (size_t k = 0; k < sweeps.size(); ++k) {
            size_t i = pass == 1 ? sweeps.size() - 1 - k : k;
            SCOPED_TRACE("pass " + std::to_string(pass) + ", sweep " + std::to_string(i));
            std::optional<SweepHit> hit = sweep(world, sweeps[i]);
            ASSERT_EQ(hit.has_value(), fresh[i].has_value());
            if (!hit) continue;
            EXPECT_EQ(hit->collider, fresh[i]->collider);
            EXPECT_EQ(hit->distance, fresh[i]->distance);
            EXPECT_EQ(hit->normal, fresh[i]->normal);
            EXPECT_EQ(hit->point, fresh[i]->point);
        }
}

TEST(PhysicsQueries, SweepOfATooSmallShapeIsLoggedEveryTime) {
    PhysicsWorld world;
    AddFloor(world);
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(world.SphereCast({0, 1, 0}, 0.0001f, {0, -1, 0}, 2.f).has_value());
    EXPECT_EQ(log.Count(LogLevel::Warning, "PHYSICS: collider radius is too small"), 3);
}

TEST(PhysicsQueries, AColliderIsAsSeenUntilItIsChangedMovedOrGone) {
    // a turned static box, and a box offset on a turned body, on layer 3
    struct Case {
        const char* name;
        std::function<void(PhysicsWorld&, ColliderId, BodyId)> change;
        uint32_t mask;
        bool asSeen;
    };
    const Case cases[] = {
        {"untouched", [](PhysicsWorld&, ColliderId, BodyId) {}, 1u << 3, true},
        {"other layers asked for", [](PhysicsWorld&, ColliderId, BodyId) {}, ~(1u << 3), false},
        {"disabled", [](PhysicsWorld& w, ColliderId c, BodyId) { w.Collider(c).SetEnabled(false); }, 1u << 3, false},
        {"a trigger", [](PhysicsWorld& w, ColliderId c, BodyId) { w.Collider(c).SetTrigger(true); }, 1u << 3, false},
        {"reshaped",
         [](PhysicsWorld& w, ColliderId c, BodyId) {
             w.Collider(c).SetShape(ColliderShape::Box(Vector3(0.5f, 0.3f, 0.41f)));
         },
         1u << 3, false},
        {"moved", [](PhysicsWorld& w, ColliderId c, BodyId) {
             PhysicsCollider collider = w.Collider(c);
             collider.SetLocalPose(collider.LocalPosition() + Vector3(0, 1e-3f, 0), collider.LocalRotation());
         }, 1u << 3, false},
        {"turned", [](PhysicsWorld& w, ColliderId c, BodyId) {
             PhysicsCollider collider = w.Collider(c);
             collider.SetLocalPose(collider.LocalPosition(), Quat::AngleAxis(1, {0, 1, 0}) * collider.LocalRotation());
         }, 1u << 3, false},
        {"its body moved", [](PhysicsWorld& w, ColliderId, BodyId b) {
             if (b.IsSet()) w.Body(b).SetPosition(w.Body(b).Position() + Vector3(0.2f, 0, 0));
         }, 1u << 3, false},
        {"destroyed", [](PhysicsWorld& w, ColliderId c, BodyId) { w.DestroyCollider(c); }, 1u << 3, false},
    };
    for (bool onBody : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (onBody ? " (on a body)" : " (static)"));
            PhysicsWorld world;
            world.SetGravity({0, 0, 0});
            ColliderSettings box;
            box.shape = ColliderShape::Box(Vector3(0.5f, 0.3f, 0.4f));
            box.localPosition = Vector3(0.3f, 1.1f, -0.6f);
            box.localRotation = Quat::AngleAxis(27, {0.2f, 1, 0.1f});
            box.layer = 3;
            BodyId body;
            ColliderId id;
            if (onBody) {
                BodySettings s;
                s.position = Vector3(2, 0.5f, 1);
                s.rotation = Quat::AngleAxis(-50, {1, 0.3f, 0});
                body = world.CreateBody(s);
                id = world.AddCollider(body, box);
            } else {
                id = world.CreateStaticCollider(box);
            }
            PhysicsCollider view = world.Collider(id);
            const Vector3 position = view.Position();
            const Quaternion rotation = view.Rotation();
            const ColliderShape shape = view.Shape();
            ASSERT_TRUE(world.IsColliderAsSeen(id, 1u << 3, position, rotation, shape));
            c.change(world, id, body);
            // a static collider has no body to move
            const bool expected = c.asSeen || (!onBody && std::string(c.name) == "its body moved");
            EXPECT_EQ(world.IsColliderAsSeen(id, c.mask, position, rotation, shape), expected);
        }
    }
}
