/*
 * Runs small scenes through a PhysicsWorld to check which collider pairs may touch: by layer
 * matrix, by ignored collider pair, and by the joint between two bodies. Scenes with a floor let
 * bodies fall and then judge by height whether the floor held them, while scenes without gravity
 * judge by whether overlapping bodies move. Each test builds its own world, so no filter setting
 * carries over from one to the next. Several tests change a filter after the world has already
 * been stepped, because a change must also reach pairs that are already touching or overlapping.
 * The parameterized test at the end runs one such scene for several ways of refusing a pair and
 * allowing it again.
 */
#include "tests/platform/physics/PhysicsScenes.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace platform;
using physics_scenes::AddBody;
using physics_scenes::AddFloor;

namespace {

// StepFor divides by this to get its step count, so 1.5 s becomes 75 steps and 0.5 s becomes 25.
constexpr float DT = 0.02f;
constexpr int FLOOR_LAYER = 0;
// Must differ from FLOOR_LAYER. If they were equal, switching the pair off would also drop the
// bodies that are meant to land.
constexpr int GHOST_LAYER = 8;

void StepFor(PhysicsWorld& world, float seconds) {
    // Adding 0.5 before the cast rounds to the nearest count. A quotient that comes out just under
    // 75 would otherwise be cut to 74 steps.
    for (int i = 0; i < static_cast<int>(seconds / DT + 0.5f); ++i)
        world.Step(DT);
}

/// A body resting on the floor stays near y = 0.25; one that the floor lets through falls far.
bool RestsOnFloor(PhysicsWorld& world, BodyId body) {
    // Only a lower bound, so a body still in the air passes too. Callers must step long enough for
    // a body that is let through to get below 0.2.
    return world.Body(body).Position().y > 0.2f;
}

} // namespace

TEST(PhysicsFilter, LayerMatrixStartsAllOnAndStaysSymmetric) {
    PhysicsWorld world;
    EXPECT_TRUE(world.LayerCollides(3, 17));
    // Bit n of the mask stands for layer n, and a fresh world has them all set.
    EXPECT_EQ(world.LayerCollisionMask(5), ALL_LAYERS);
    world.SetLayerCollision(3, 17, false);
    EXPECT_FALSE(world.LayerCollides(3, 17));
    EXPECT_FALSE(world.LayerCollides(17, 3));
    // Switching off 3 with 17 must leave layer 3 colliding with itself.
    EXPECT_TRUE(world.LayerCollides(3, 3));
    EXPECT_EQ(world.LayerCollisionMask(3), ALL_LAYERS & ~(1u << 17));
    // out of range: refused with a warning, reported false
    Log::SetConsoleEnabled(false);
    // Counts the warning even though the console is switched off, which keeps the expected message
    // out of the test output.
    LogCapture log;
    // Both layers are out of range, one below and one above, yet the call must warn once and not
    // once per argument.
    world.SetLayerCollision(-1, 40, false);
    EXPECT_EQ(log.Count(LogLevel::Warning, "PHYSICS: SetLayerCollision with a layer outside 0-31"), 1);
    Log::SetConsoleEnabled(true);
    EXPECT_FALSE(world.LayerCollides(-1, 3));
    // 32 is the first index past the last layer. The answer is an empty mask, not the all-on
    // default.
    EXPECT_EQ(world.LayerCollisionMask(32), 0u);
}

TEST(PhysicsFilter, DisabledLayerPairFallsThroughWhileOthersLand) {
    PhysicsWorld world;
    AddFloor(world, 0.f, FLOOR_LAYER);
    world.SetLayerCollision(GHOST_LAYER, FLOOR_LAYER, false);
    // The boxes stand 2 m apart in x and are 0.5 m wide, so neither can hold up or push the other.
    BodyId ghost = AddBody(world, {-1, 1, 0}, ColliderShape::Box(Vector3(0.25f)), 1.f, GHOST_LAYER);
    BodyId solid = AddBody(world, {1, 1, 0}, ColliderShape::Box(Vector3(0.25f)), 1.f, FLOOR_LAYER);
    StepFor(world, 1.5f);
    EXPECT_FALSE(RestsOnFloor(world, ghost));
    EXPECT_TRUE(RestsOnFloor(world, solid));

    // turning the pair back on catches the next body on that layer
    world.SetLayerCollision(GHOST_LAYER, FLOOR_LAYER, true);
    // Dropped at x = 0, clear of the solid box, which covers x from 0.75 to 1.25. Only the floor
    // can catch it.
    BodyId late = AddBody(world, {0, 1, 0}, ColliderShape::Box(Vector3(0.25f)), 1.f, GHOST_LAYER);
    StepFor(world, 1.5f);
    EXPECT_TRUE(RestsOnFloor(world, late));
}

TEST(PhysicsFilter, DisablingALayerPairDropsABodyThatAlreadyRests) {
    PhysicsWorld world;
    AddFloor(world, 0.f, FLOOR_LAYER);
    BodyId box = AddBody(world, {0, 0.3f, 0}, ColliderShape::Box(Vector3(0.25f)), 1.f, GHOST_LAYER);
    // Keeps the box simulated while it rests, so the later drop depends on the filter change alone
    // and not on something waking the body.
    world.Body(box).SetAllowSleep(false);
    StepFor(world, 1.f);
    // Without this check, a box that never landed would satisfy the final expectation for the
    // wrong reason.
    ASSERT_TRUE(RestsOnFloor(world, box));
    // cached contacts must not keep holding it up
    world.SetLayerCollision(GHOST_LAYER, FLOOR_LAYER, false);
    StepFor(world, 1.f);
    EXPECT_FALSE(RestsOnFloor(world, box));
}

TEST(PhysicsFilter, IgnoreCollisionStopsOnlyThatPair) {
    PhysicsWorld world;
    ColliderId floor = AddFloor(world);
    BodyId a = AddBody(world, {-1, 0.3f, 0}, ColliderShape::Box(Vector3(0.25f)), 1.f);
    BodyId b = AddBody(world, {1, 0.3f, 0}, ColliderShape::Box(Vector3(0.25f)), 1.f);
    // Only the body about to lose the floor is kept awake. The other one just has to stay where it
    // is.
    world.Body(a).SetAllowSleep(false);
    StepFor(world, 0.5f);
    ASSERT_TRUE(RestsOnFloor(world, a));

    ColliderId colliderA = world.Body(a).Colliders()[0];
    world.IgnoreCollision(colliderA, floor);
    // Asked with the arguments the other way round from the call above, since an ignored pair has
    // no direction.
    EXPECT_TRUE(world.IsCollisionIgnored(floor, colliderA));
    EXPECT_FALSE(world.IsCollisionIgnored(floor, world.Body(b).Colliders()[0]));
    StepFor(world, 1.f);
    EXPECT_FALSE(RestsOnFloor(world, a)) << "a resting body drops at once";
    EXPECT_TRUE(RestsOnFloor(world, b));

    // lifting the ignore lets a new drop land again
    world.IgnoreCollision(colliderA, floor, false);
    // The body is below the floor by now, so it is put back above it. At y = 0.6 its underside is
    // 0.35 m up, which makes this a real new landing.
    world.Body(a).SetPosition({-1, 0.6f, 0});
    // Clears the speed gathered during the fall, so that the new drop starts from rest.
    world.Body(a).SetVelocity({0, 0, 0});
    StepFor(world, 1.f);
    EXPECT_TRUE(RestsOnFloor(world, a));
}

TEST(PhysicsFilter, IgnoreListsAnswerForPartnersNearAndFarInCreationOrder) {
    // small static boxes in a row, far enough apart never to overlap; the one in the middle
    // ignores partners just above and below it, a word of slots away and thousands away
    PhysicsWorld world;
    // Position in this vector is creation order, and the partner lists below are indices into it,
    // not collider ids.
    std::vector<ColliderId> boxes;
    for (int i = 0; i < 4300; ++i) {
        ColliderSettings box;
        box.shape = ColliderShape::Box(Vector3(0.1f));
        box.localPosition = Vector3(static_cast<float>(i), 0, 0);
        boxes.push_back(world.CreateStaticCollider(box));
    }
    const int middle = 100;
    // With middle = 100 these are 99, 101, 163, 164, 300 and 4299. Distances 63 and 64 fall on
    // either side of a 64-slot step.
    const std::vector<int> partners = {middle - 1, middle + 1, middle + 63, middle + 64, middle + 200, 4299};
    // set twice and in a mixed order: each partner is listed once, wherever it comes
    for (int round = 0; round < 2; ++round)
        for (int k = static_cast<int>(partners.size()) - 1; k >= 0; k -= 2)
            world.IgnoreCollision(boxes[middle], boxes[static_cast<size_t>(partners[static_cast<size_t>(k)])]);
    // The loop above went through indices 5, 3 and 1 twice, that is 4299, 164 and 101. This one
    // adds 99, 163 and 300 with the arguments swapped, so both argument orders are used.
    for (size_t k = 0; k < partners.size(); k += 2)
        world.IgnoreCollision(boxes[static_cast<size_t>(partners[k])], boxes[middle]);
    // Compares every box that still exists with the expected list, in both argument orders. That
    // catches extra entries as well as lost ones, and the middle box must not count as ignoring
    // itself.
    auto expectIgnored = [&](const std::vector<int>& expected) {
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
            // A destroyed box has no answer to compare, so it is skipped. This lets the same scan
            // run after DestroyCollider.
            if (!world.IsValid(boxes[static_cast<size_t>(i)])) continue;
            bool listed = std::find(expected.begin(), expected.end(), i) != expected.end();
            // ASSERT leaves only the lambda, so a mismatch ends this scan but not the test.
            ASSERT_EQ(world.IsCollisionIgnored(boxes[middle], boxes[static_cast<size_t>(i)]), listed) << i;
            ASSERT_EQ(world.IsCollisionIgnored(boxes[static_cast<size_t>(i)], boxes[middle]), listed) << i;
        }
    };
    expectIgnored(partners);
    // taking the far partner off leaves the near ones; a destroyed partner leaves every list
    world.IgnoreCollision(boxes[middle], boxes[4299], false);
    world.DestroyCollider(boxes[middle + 64]);
    // 164 is gone and skipped by the scan. What is checked is that its removal left the other
    // entries intact.
    expectIgnored({middle - 1, middle + 1, middle + 63, middle + 200});
    world.IgnoreCollision(boxes[middle - 1], boxes[middle], false);
    expectIgnored({middle + 1, middle + 63, middle + 200});
}

TEST(PhysicsFilter, IgnoreCollisionWorksBetweenCollidersOfTwoBodies) {
    PhysicsWorld world;
    AddFloor(world);
    BodyId bottom = AddBody(world, {0, 0.25f, 0}, ColliderShape::Box(Vector3(0.25f)), 1.f);
    // Starts with its underside at 0.6, 0.1 m above the bottom box. If the two collided it would
    // come to rest near y = 0.7 instead of 0.2.
    BodyId top = AddBody(world, {0, 0.8f, 0}, ColliderShape::Box(Vector3(0.2f)), 1.f);
    world.IgnoreCollision(world.Body(bottom).Colliders()[0], world.Body(top).Colliders()[0]);
    StepFor(world, 1.5f);
    // the top box sinks through the bottom one onto the floor
    EXPECT_NEAR(world.Body(top).Position().y, 0.2f, 0.02f);
    // The bottom box must keep its own contact with the floor, as only the pair of boxes is
    // ignored.
    EXPECT_NEAR(world.Body(bottom).Position().y, 0.25f, 0.02f);
}

TEST(PhysicsFilter, LayersApplyPerColliderOfACompoundBody) {
    PhysicsWorld world;
    AddFloor(world, 0.f, FLOOR_LAYER);
    world.SetLayerCollision(GHOST_LAYER, FLOOR_LAYER, false);
    BodySettings s;
    s.position = {0, 1, 0};
    BodyId body = world.CreateBody(s);
    // the lower collider passes through the floor; the upper one, 0.5 m higher, lands on it
    ColliderSettings low;
    low.shape = ColliderShape::Box(Vector3(0.2f));
    low.layer = GHOST_LAYER;
    low.localPosition = {0, -0.5f, 0};
    world.AddCollider(body, low);
    // Copies the shape, so the two colliders differ only in layer and offset.
    ColliderSettings high = low;
    high.layer = FLOOR_LAYER;
    high.localPosition = {0, 0, 0};
    world.AddCollider(body, high);
    StepFor(world, 2.f);
    // The upper box is centred on the body and has a half height of 0.2, so the body stops at 0.2.
    // Had the lower box landed, the body would have stopped at 0.7.
    EXPECT_NEAR(world.Body(body).Position().y, 0.2f, 0.02f);
}

TEST(PhysicsFilter, JointedBodiesCollideOnlyWhenTheJointAllowsIt) {
    for (bool enableCollision : {false, true}) {
        PhysicsWorld world;
        // With no gravity, any motion can only come from contact or from the joint.
        world.SetGravity({0, 0, 0});
        // two overlapping boxes pinned together by a free-turning joint
        BodyId a = AddBody(world, {0, 0, 0}, ColliderShape::Box(Vector3(0.5f)), 1.f);
        // Centres 0.6 apart with half widths of 0.5 give an overlap of 0.4 along x.
        BodyId b = AddBody(world, {0.6f, 0, 0}, ColliderShape::Box(Vector3(0.5f)), 1.f);
        JointSettings j;
        j.body = b;
        j.connectedBody = a;
        j.anchor = {-0.3f, 0, 0};
        j.enableCollision = enableCollision;
        world.CreateJoint(j);
        for (int i = 0; i < 20; ++i)
            world.Step(DT);
        // Adds one body's speed to the other's spin, because the joint can turn a push into
        // rotation.
        float push = glm::length(world.Body(a).Velocity()) + glm::length(world.Body(b).AngularVelocity());
        if (enableCollision)
            EXPECT_GT(push, 0.1f) << "overlapping jointed bodies push apart";
        else
            EXPECT_LT(push, 1e-4f) << "no contact between jointed bodies";
    }
}

/// How a pair of overlapping, resting bodies is kept apart, and how that is lifted again.
struct LiftedFilter {
    // Becomes the last part of the test's name, so it must be unique and limited to characters
    // GoogleTest accepts there.
    const char* name;
    // A plain function pointer, so the lambdas passed in cannot capture. The JointId reference is
    // how a joint made here reaches lift; cases without a joint leave it alone.
    void (*keepApart)(PhysicsWorld&, BodyId, BodyId, JointId&);
    void (*lift)(PhysicsWorld&, BodyId, BodyId, JointId&);
};

class PhysicsFilterLifted : public ::testing::TestWithParam<LiftedFilter> {};

// Pairs refused by the filter never enter the broadphase's pair cache; bodies that stand still
// never leave their broadphase bounds. Lifting the filter must still bring the pair back.
TEST_P(PhysicsFilterLifted, OverlappingBodiesPushApartAsSoonAsTheFilterIsLifted) {
    const LiftedFilter& filter = GetParam();
    PhysicsWorld world;
    world.SetGravity({0, 0, 0});
    BodyId a = AddBody(world, {0, 0, 0}, ColliderShape::Box(Vector3(0.5f)), 1.f);
    // On a layer of its own, so that the layer cases can refuse this pair through the matrix.
    BodyId b = AddBody(world, {0.6f, 0, 0}, ColliderShape::Box(Vector3(0.5f)), 1.f, GHOST_LAYER);
    world.Body(a).SetAllowSleep(false);
    world.Body(b).SetAllowSleep(false);
    JointId joint;
    filter.keepApart(world, a, b, joint);
    for (int i = 0; i < 10; ++i)
        world.Step(DT);
    auto gap = [&] { return glm::length(world.Body(b).Position() - world.Body(a).Position()); };
    // Shows that the filter really held for ten steps. Otherwise bodies already pushed apart could
    // pass the last check.
    ASSERT_NEAR(gap(), 0.6f, 1e-3f) << "they overlap undisturbed at first";

    filter.lift(world, a, b, joint);
    for (int i = 0; i < 5; ++i)
        world.Step(DT);
    // Full separation would be 1.0. Five steps, or 0.1 s, need only show that the push has begun.
    EXPECT_GT(gap(), 0.7f) << "the overlap is pushed out";
}

INSTANTIATE_TEST_SUITE_P(
    Filters, PhysicsFilterLifted,
    ::testing::Values(
        LiftedFilter{"IgnoredColliders",
                     [](PhysicsWorld& w, BodyId a, BodyId b, JointId&) {
                         w.IgnoreCollision(w.Body(a).Colliders()[0], w.Body(b).Colliders()[0]);
                     },
                     [](PhysicsWorld& w, BodyId a, BodyId b, JointId&) {
                         w.IgnoreCollision(w.Body(a).Colliders()[0], w.Body(b).Colliders()[0], false);
                     }},
        LiftedFilter{"LayerPair",
                     [](PhysicsWorld& w, BodyId, BodyId, JointId&) {
                         w.SetLayerCollision(FLOOR_LAYER, GHOST_LAYER, false);
                     },
                     [](PhysicsWorld& w, BodyId, BodyId, JointId&) {
                         w.SetLayerCollision(FLOOR_LAYER, GHOST_LAYER, true);
                     }},
        LiftedFilter{"JointDestroyed",
                     [](PhysicsWorld& w, BodyId a, BodyId b, JointId& joint) {
                         // enableCollision keeps its default here. The case relies on that default
                         // refusing the pair.
                         JointSettings j;
                         j.body = b;
                         j.connectedBody = a;
                         j.anchor = {-0.3f, 0, 0};
                         joint = w.CreateJoint(j);
                     },
                     [](PhysicsWorld& w, BodyId, BodyId, JointId& joint) { w.DestroyJoint(joint); }},
        LiftedFilter{"JointNowCollides",
                     [](PhysicsWorld& w, BodyId a, BodyId b, JointId& joint) {
                         JointSettings j;
                         j.body = b;
                         j.connectedBody = a;
                         j.anchor = {-0.3f, 0, 0};
                         j.angularX.motion = j.angularY.motion = j.angularZ.motion = JointMotion::Free;
                         joint = w.CreateJoint(j);
                     },
                     [](PhysicsWorld& w, BodyId, BodyId, JointId& joint) {
                         // The joint stays in place and only its collision flag changes, unlike
                         // the case before, which removes the joint.
                         w.Joint(joint).SetEnableCollision(true);
                     }},
        LiftedFilter{"ColliderMovedToACollidingLayer",
                     [](PhysicsWorld& w, BodyId, BodyId, JointId&) {
                         w.SetLayerCollision(FLOOR_LAYER, GHOST_LAYER, false);
                     },
                     [](PhysicsWorld& w, BodyId, BodyId b, JointId&) {
                         // The matrix entry stays off to the end. The pair is allowed again
                         // because the body's collider leaves the refused layer.
                         w.Collider(w.Body(b).Colliders()[0]).SetLayer(FLOOR_LAYER);
                     }}),
    [](const ::testing::TestParamInfo<LiftedFilter>& info) { return std::string(info.param.name); });
