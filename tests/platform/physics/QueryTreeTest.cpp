// Queries walk per-layer trees of bounds instead of Bullet's broadphase: they must give exactly
// what the broadphase path gives, whatever happens to the colliders between queries.

#include "platform/physics/internal/PhysicsState.h"
#include "tests/platform/physics/PhysicsScenes.h"

#include <gtest/gtest.h>

#include <random>

using namespace platform;

namespace {

// A seeded random scene goes through rounds of stepping and editing, and after each edit the same
// questions are put to the world twice, with its tree switch on and then off. The two answers must
// be exactly equal, with no float tolerance. All random values come from the scene's one
// generator, so adding or moving a single draw changes everything after it. A second, hand-built
// world reads the trees' object counts to check which layers an object is filed under.
constexpr float DT = 0.02f;
constexpr int LAYERS = 6; // layers 0-5 in use; 5 holds the triggers

class MixedScene {
public:
    MixedScene() : random_(1234) {
        // The floor's id is not kept, so no later change can move, re-layer or destroy it.
        physics_scenes::AddFloor(world_, 0.f, 0);
        for (int i = 0; i < 30; ++i)
            statics_.push_back(AddStatic());
        for (int i = 0; i < 10; ++i)
            AddMovingBody();
        // a kinematic body carrying a trigger, swept every step
        BodySettings k;
        // This body is left out of bodies_, so Filter never ignores it and Change never teleports
        // it; only Step moves it.
        k.kinematic = true;
        k.position = {0, 1, 0};
        kinematic_ = world_.CreateBody(k);
        ColliderSettings zone;
        zone.shape = ColliderShape::Box(Vector3(0.6f));
        zone.isTrigger = true;
        zone.layer = 5;
        world_.AddCollider(kinematic_, zone);
        ColliderSettings solid;
        solid.shape = ColliderShape::Sphere(0.3f);
        solid.layer = 2;
        world_.AddCollider(kinematic_, solid);
    }

    PhysicsWorld& World() { return world_; }

    // The standard leaves the algorithm of its distributions to each library, so one seed can give
    // different scenes on different platforms. Checks may rely on both paths agreeing and on loose
    // totals, not on particular values.
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }
    // Both ends of the distribution are inclusive, hence count - 1. The count must be at least 1,
    // so picking from an empty list is not allowed.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    Vector3 Point() { return {Uniform(-6, 6), Uniform(0, 3), Uniform(-6, 6)}; }
    Quaternion Turn() {
        return glm::normalize(Quaternion(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)));
    }
    ColliderShape Shape() {
        switch (Pick(4)) {
        case 0:
            return ColliderShape::Box(Vector3(Uniform(0.1f, 0.8f), Uniform(0.1f, 0.8f), Uniform(0.1f, 0.8f)));
        case 1:
            return ColliderShape::Sphere(Uniform(0.1f, 0.7f));
        case 2:
            // The height includes both caps: at least 0.7 against a largest diameter of 0.6, so a
            // straight part always remains.
            return ColliderShape::Capsule(Uniform(0.1f, 0.3f), Uniform(0.7f, 1.5f));
        default: {
            std::vector<Vector3> points;
            for (int i = 0; i < 10; ++i)
                points.push_back({Uniform(-0.5f, 0.5f), Uniform(-0.5f, 0.5f), Uniform(-0.5f, 0.5f)});
            return ColliderShape::ConvexHull(points);
        }
        }
    }
    uint32_t Mask() {
        switch (Pick(4)) {
        case 0:
            return ALL_LAYERS;
        case 1:
            return 1u << Pick(LAYERS);
        default:
            // Half of all masks come from here, ranging over 0 to 63. Zero is a wanted case: a
            // filter that asks for no layer must find nothing on either path.
            return static_cast<uint32_t>(std::uniform_int_distribution<int>(0, (1 << LAYERS) - 1)(random_));
        }
    }

    ColliderId AddStatic() {
        ColliderSettings s;
        s.shape = Shape();
        s.localPosition = Point();
        s.localRotation = Turn();
        s.layer = Pick(LAYERS);
        // A new solid never lands on layer 5, and SetLayer below picks from 0-4 only, so that
        // layer holds nothing but triggers. The reverse does not last: a re-layered trigger stays
        // a trigger, which makes includeTriggers matter on the other layers too.
        s.isTrigger = s.layer == 5;
        return world_.CreateStaticCollider(s);
    }

    void AddMovingBody() {
        BodySettings b;
        b.position = Point() + Vector3(0, 2, 0);
        b.rotation = Turn();
        b.velocity = {Uniform(-3, 3), Uniform(-1, 1), Uniform(-3, 3)};
        b.angularVelocity = {Uniform(-2, 2), Uniform(-2, 2), Uniform(-2, 2)};
        BodyId body = world_.CreateBody(b);
        // one to three colliders, often on different layers
        int count = 1 + Pick(3);
        for (int i = 0; i < count; ++i) {
            ColliderSettings c;
            c.shape = Shape();
            c.localPosition = {Uniform(-0.4f, 0.4f), Uniform(-0.4f, 0.4f), Uniform(-0.4f, 0.4f)};
            c.localRotation = Turn();
            c.layer = Pick(LAYERS);
            c.isTrigger = c.layer == 5;
            bodyColliders_.push_back(world_.AddCollider(body, c));
        }
        bodies_.push_back(body);
    }

    /// One change of the kinds game code makes between queries.
    void Change(int kind) {
        // The caller passes a running number that wraps here, so round 11 does kind 3. Kinds 1, 2,
        // 3 and 7 need a non-empty statics_; it starts at 30 and the rounds below add as many as
        // they destroy.
        switch (kind % 8) {
        case 0:
            statics_.push_back(AddStatic());
            break;
        case 1: {
            size_t i = static_cast<size_t>(Pick(static_cast<int>(statics_.size())));
            world_.DestroyCollider(statics_[i]);
            // The id goes together with its collider, so statics_ lists live colliders only and
            // the other cases can use an id without asking IsValid.
            statics_.erase(statics_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        case 2:
            world_.Collider(statics_[static_cast<size_t>(Pick(static_cast<int>(statics_.size())))])
                .SetLocalPose(Point(), Turn());
            break;
        case 3:
            world_.Collider(statics_[static_cast<size_t>(Pick(static_cast<int>(statics_.size())))])
                .SetLayer(Pick(5));
            break;
        case 4: {
            ColliderId c = bodyColliders_[static_cast<size_t>(Pick(static_cast<int>(bodyColliders_.size())))];
            if (world_.IsValid(c)) world_.Collider(c).SetLayer(Pick(5));
            break;
        }
        case 5: {
            ColliderId c = bodyColliders_[static_cast<size_t>(Pick(static_cast<int>(bodyColliders_.size())))];
            // Toggling lets a later pick bring the collider back, so both leaving and rejoining
            // the queries are exercised.
            if (world_.IsValid(c)) world_.Collider(c).SetEnabled(!world_.Collider(c).Enabled());
            break;
        }
        case 6:
            world_.Body(bodies_[static_cast<size_t>(Pick(static_cast<int>(bodies_.size())))])
                .SetPosition(Point() + Vector3(0, 1, 0));
            break;
        default:
            world_.Collider(statics_[static_cast<size_t>(Pick(static_cast<int>(statics_.size())))])
                .SetShape(Shape());
            break;
        }
    }

    void Step() {
        // The target has to be set before the world steps, since the step is what carries the
        // kinematic body there.
        world_.Body(kinematic_).MovePosition(Point());
        world_.Step(DT);
    }

    QueryFilter Filter() {
        QueryFilter f;
        f.layerMask = Mask();
        f.includeTriggers = Pick(2) == 0;
        // One filter in four leaves out a body, with all its colliders on whatever layers they
        // are.
        if (Pick(4) == 0) f.ignoreBody = bodies_[static_cast<size_t>(Pick(static_cast<int>(bodies_.size())))];
        return f;
    }

private:
    PhysicsWorld world_;
    std::mt19937 random_;
    std::vector<ColliderId> statics_;
    std::vector<ColliderId> bodyColliders_;
    std::vector<BodyId> bodies_;
    BodyId kinematic_;
};

QueryFilter Only(uint32_t layerMask) {
    QueryFilter f;
    f.layerMask = layerMask;
    return f;
}

// Among colliders met at exactly the same distance (a sweep that starts touching several) the
// nearest-hit queries keep the first one visited, in an order neither path defines: such ties
// must come out at the same distance, and are counted.
int ties = 0;

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function, so
// the calling test goes on to its next query.
template <class Hit> void ExpectSame(const std::optional<Hit>& a, const std::optional<Hit>& b) {
    ASSERT_EQ(a.has_value(), b.has_value());
    if (!a) return;
    EXPECT_EQ(a->distance, b->distance);
    // Body, point and normal belong to the collider that was hit, so they can't be compared across
    // a tie. The distance has already been checked above.
    if (a->collider != b->collider) {
        ++ties;
        return;
    }
    EXPECT_EQ(a->body, b->body);
    EXPECT_EQ(a->point, b->point);
    EXPECT_EQ(a->normal, b->normal);
}

/// Runs one query through the trees and through the broadphase.
template <class Query> auto BothWays(PhysicsWorld& world, Query query) {
    // The query runs twice, so it must not draw random numbers or change the world, or the two
    // answers would belong to different questions. The switch is left on for whatever runs next.
    world.State().useLayerTrees = true;
    auto viaTrees = query();
    world.State().useLayerTrees = false;
    auto viaBroadphase = query();
    world.State().useLayerTrees = true;
    return std::make_pair(viaTrees, viaBroadphase);
}

} // namespace

TEST(PhysicsQueryTrees, EveryQueryMatchesTheBroadphasePathOnAChangingMixedScene) {
    MixedScene scene;
    PhysicsWorld& world = scene.World();
    int hits = 0, overlaps = 0;
    for (int round = 0; round < 40; ++round) {
        // changes between queries, with and without a step in between
        if (round % 3 != 2) scene.Step();
        // The change comes after any step, so the queries meet it before a step could refresh
        // anything. Steps skip every third round and kinds repeat every eighth; 3 and 8 share no
        // factor, so within 24 rounds each kind is met both with and without a step before it.
        scene.Change(round);
        if (round % 5 == 0) scene.Change(round + 3);
        for (int q = 0; q < 25; ++q) {
            SCOPED_TRACE("round " + std::to_string(round) + " query " + std::to_string(q));
            Vector3 origin = scene.Point() + Vector3(0, 1, 0);
            Vector3 direction(scene.Uniform(-1, 1), scene.Uniform(-1.5f, 0.5f), scene.Uniform(-1, 1));
            float reach = scene.Uniform(0.5f, 12.f);
            // Drawn once, outside the lambdas below, so both paths get the same filter.
            QueryFilter filter = scene.Filter();
            float radius = scene.Uniform(0.05f, 0.6f);

            auto ray = BothWays(world, [&] { return world.Raycast(origin, direction, reach, filter); });
            ExpectSame(ray.first, ray.second);
            hits += ray.first.has_value();

            // every hit, in a defined order: no ties allowed
            auto all = BothWays(world, [&] { return world.RaycastAll(origin, direction, reach, filter); });
            // Stops the test on a size mismatch, which keeps the indexing below in range.
            ASSERT_EQ(all.first.size(), all.second.size());
            for (size_t i = 0; i < all.first.size(); ++i) {
                EXPECT_EQ(all.first[i].collider, all.second[i].collider);
                EXPECT_EQ(all.first[i].point, all.second[i].point);
                EXPECT_EQ(all.first[i].normal, all.second[i].normal);
                EXPECT_EQ(all.first[i].distance, all.second[i].distance);
            }

            auto sphere =
                BothWays(world, [&] { return world.SphereCast(origin, radius, direction, reach, filter); });
            ExpectSame(sphere.first, sphere.second);
            hits += sphere.first.has_value();

            Vector3 top = origin + Vector3(0, 1, 0);
            auto capsule = BothWays(
                world, [&] { return world.CapsuleCast(origin, top, radius, direction, reach, filter); });
            ExpectSame(capsule.first, capsule.second);

            ColliderShape shape = scene.Shape();
            Quaternion turn = scene.Turn();
            // The direction is not normalized, so this path can be longer than reach: (1, -1.5, 1)
            // is about 2.06 long, and a reach of 12 then sweeps nearly 25 units.
            Vector3 to = origin + direction * reach;
            auto sweep = BothWays(world, [&] { return world.ConvexSweep(shape, turn, origin, to, filter); });
            ExpectSame(sweep.first, sweep.second);

            auto overlap = BothWays(world, [&] {
                return world.OverlapSphere(origin, 2.f * radius + 0.5f, filter.layerMask, filter.includeTriggers);
            });
            // The lists are compared element by element, so the order of the colliders has to
            // match as well.
            EXPECT_EQ(overlap.first, overlap.second);
            overlaps += static_cast<int>(overlap.first.size());

            auto push = BothWays(world, [&] { return world.CapsulePushOut(origin, top, radius + 0.3f, filter); });
            EXPECT_EQ(push.first, push.second);
        }
    }
    // the scene is busy enough for the comparison to mean something, and ties stay rare
    EXPECT_GT(hits, 300);
    EXPECT_GT(overlaps, 300);
    // Allows less than one tie per 50 hits: with 301 hits, 6 ties pass and 7 fail. Ties are
    // counted in all four nearest-hit queries but hits only in the ray and sphere casts, which
    // makes the limit a little stricter.
    EXPECT_LT(ties * 50, hits);
}

TEST(PhysicsQueryTrees, TreesHoldOnlyTheirLayersObjectsAndFollowLayerChanges) {
    PhysicsWorld world;
    world.SetGravity({0, 0, 0});
    ColliderSettings level;
    level.shape = ColliderShape::Box(Vector3(1));
    level.layer = 3;
    ColliderId wall = world.CreateStaticCollider(level);
    BodyId body = world.CreateBody();
    ColliderSettings limb;
    limb.shape = ColliderShape::Sphere(0.2f);
    limb.layer = 7;
    world.AddCollider(body, limb);
    limb.layer = 8;
    limb.localPosition = {0.5f, 0, 0};
    world.AddCollider(body, limb);

    // Held by reference, so the counts read further down show the trees as they are after each
    // change.
    const detail::LayerTrees& trees = world.State().queryTrees;
    // The hit is not looked at; the query is here so that the counts are read after one has run.
    world.Raycast({0, 5, 0}, {0, -1, 0}, 10.f, Only(1u << 3));
    EXPECT_EQ(trees.ObjectCount(3), 1);
    EXPECT_EQ(trees.ObjectCount(7), 1); // the body, once per layer it has a collider on
    EXPECT_EQ(trees.ObjectCount(8), 1);
    EXPECT_EQ(trees.ObjectCount(0), 0);

    // a re-layered wall is found on its new layer only, at once
    world.Collider(wall).SetLayer(4);
    // No step runs between SetLayer and this ray, so the query itself has to see the new layer.
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10.f, Only(1u << 3)).has_value());
    auto hit = world.Raycast({0, 5, 0}, {0, -1, 0}, 10.f, Only(1u << 4));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, wall);
    EXPECT_EQ(trees.ObjectCount(3), 0);
    EXPECT_EQ(trees.ObjectCount(4), 1);

    // a body on two asked-for layers is reported once
    QueryFilter both = Only((1u << 7) | (1u << 8));
    // The ray runs through both spheres, entering them at x = -0.2 and x = 0.3. The wall around
    // them is on layer 4, which the mask leaves out.
    auto all = world.RaycastAll({-3, 0, 0}, {1, 0, 0}, 10.f, both);
    ASSERT_EQ(all.size(), 2u); // one hit per collider, not per visit
    EXPECT_NE(all[0].collider, all[1].collider);
    // This sphere spans x from -0.25 to 0.75 and so touches both limbs; a body visited once per
    // layer without care would give four entries.
    EXPECT_EQ(world.OverlapSphere({0.25f, 0, 0}, 0.5f, both.layerMask).size(), 2u);
}
