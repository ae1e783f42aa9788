#include "tests/platform/physics/PhysicsScenes.h"

#include "platform/physics/internal/PhysicsState.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;
using physics_scenes::AddBody;
using physics_scenes::AddFloor;

namespace {

constexpr float DT = 0.02f;

/// A static trigger box around the origin, one metre wide.
ColliderId AddTriggerBox(PhysicsWorld& world) {
    ColliderSettings trigger;
    trigger.shape = ColliderShape::Box(Vector3(0.5f));
    trigger.isTrigger = true;
    trigger.tag = "Zone";
    return world.CreateStaticCollider(trigger);
}

/// A ball with gravity off flying along +X at a fixed speed.
BodyId AddFlyingBall(PhysicsWorld& world, float startX, float speed) {
    BodySettings s;
    s.position = {startX, 0, 0};
    s.velocity = {speed, 0, 0};
    s.useGravity = false;
    BodyId id = world.CreateBody(s);
    ColliderSettings c;
    c.shape = ColliderShape::Sphere(0.1f);
    world.AddCollider(id, c);
    return id;
}

char PhaseLetter(ContactPhase phase) {
    return phase == ContactPhase::Enter ? 'E' : phase == ContactPhase::Stay ? 's' : 'X';
}

/// The impulse of a collision as felt by one of its colliders.
Vector3 ImpulseOn(const CollisionEvent& event, ColliderId collider) {
    return event.colliderA == collider ? event.impulse : -event.impulse;
}

} // namespace

TEST(PhysicsContacts, BodyMovingThroughATriggerEntersStaysAndLeavesOnce) {
    PhysicsWorld world;
    ColliderId zone = AddTriggerBox(world);
    BodyId ball = AddFlyingBall(world, -2.f, 2.f); // 4 cm per step
    ColliderId ballCollider = world.Body(ball).Colliders()[0];

    std::string sequence;
    int enterStep = -1, exitStep = -1;
    for (int step = 0; step < 125; ++step) {
        world.Step(DT);
        for (const TriggerEvent& e : world.TriggerEvents()) {
            EXPECT_EQ(e.trigger, zone);
            EXPECT_EQ(e.other, ballCollider);
            sequence += PhaseLetter(e.phase);
            if (e.phase == ContactPhase::Enter) enterStep = step;
            if (e.phase == ContactPhase::Exit) exitStep = step;
        }
    }
    // one entry, an unbroken stay, one exit
    ASSERT_GE(sequence.size(), 3u);
    EXPECT_EQ(sequence.front(), 'E');
    EXPECT_EQ(sequence.back(), 'X');
    EXPECT_EQ(sequence.substr(1, sequence.size() - 2), std::string(sequence.size() - 2, 's'));
    // the ball overlaps the zone while its centre is within 0.6 m of the zone's centre: 1.2 m
    // at 4 cm a step is 30 steps of overlap, judged where each step leaves the ball
    int overlapSteps = exitStep - enterStep;
    EXPECT_NEAR(overlapSteps, 31, 1);
    EXPECT_NEAR(enterStep, 34, 1); // after 35 steps the ball has come 1.4 m
    // a trigger never pushes
    EXPECT_FLOAT_EQ(world.Body(ball).Velocity().x, 2.f);
    EXPECT_FLOAT_EQ(world.Body(ball).Velocity().y, 0.f);
}

TEST(PhysicsContacts, TriggerOnAMovingBodyReportsStaticCollidersItSweepsOver) {
    PhysicsWorld world;
    ColliderSettings post;
    post.shape = ColliderShape::Box(Vector3(0.1f, 1, 0.1f));
    post.localPosition = {1, 0, 0};
    ColliderId postId = world.CreateStaticCollider(post);
    BodySettings s;
    s.kinematic = true;
    BodyId carrier = world.CreateBody(s);
    ColliderSettings sensor;
    sensor.shape = ColliderShape::Sphere(0.3f);
    sensor.isTrigger = true;
    ColliderId sensorId = world.AddCollider(carrier, sensor);

    int enters = 0, exits = 0;
    for (int step = 1; step <= 50; ++step) {
        world.Body(carrier).MovePosition({0.05f * static_cast<float>(step), 0, 0});
        world.Step(DT);
        for (const TriggerEvent& e : world.TriggerEvents()) {
            EXPECT_EQ(e.trigger, sensorId);
            EXPECT_EQ(e.other, postId);
            enters += e.phase == ContactPhase::Enter;
            exits += e.phase == ContactPhase::Exit;
        }
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
}

TEST(PhysicsContacts, LandingReportsImpulseApproachSpeedAndContacts) {
    PhysicsWorld world;
    ColliderId floor = AddFloor(world);
    // dropped with its bottom 1.25 m up: it lands at about √(2·g·h) = 4.95 m/s
    BodyId box = AddBody(world, {0, 1.5f, 0}, ColliderShape::Box(Vector3(0.25f)), 2.f);
    ColliderId boxCollider = world.Body(box).Colliders()[0];

    const CollisionEvent* enter = nullptr;
    CollisionEvent landing;
    int step = 0;
    for (; step < 100 && !enter; ++step) {
        world.Step(DT);
        for (const CollisionEvent& e : world.CollisionEvents())
            if (e.phase == ContactPhase::Enter) {
                landing = e;
                enter = &landing;
            }
    }
    ASSERT_NE(enter, nullptr);
    EXPECT_TRUE((landing.colliderA == floor && landing.colliderB == boxCollider));
    EXPECT_FALSE(landing.bodyA.IsSet()) << "the floor has no body";
    EXPECT_EQ(landing.bodyB, box);
    // the floor pushes the box up: at least the momentum it brought, m·v ≈ 9.9 N·s
    Vector3 onBox = ImpulseOn(landing, boxCollider);
    EXPECT_GT(onBox.y, 9.f);
    EXPECT_NEAR(onBox.x, 0.f, 1e-3f);
    // relative velocity of the floor (A) against the box (B): the box came down at ~4.95 m/s
    EXPECT_NEAR(landing.relativeVelocity.y, 4.95f, 0.25f);
    // four corners of the box's face, on the floor, normals from the box toward the floor
    ASSERT_EQ(landing.contacts.size(), 4u);
    for (const ContactPointInfo& c : landing.contacts) {
        EXPECT_NEAR(c.point.y, 0.f, 0.05f);
        EXPECT_NEAR(c.normal.y, -1.f, 1e-3f);
        EXPECT_GE(c.impulse, 0.f);
    }

    // resting: every step the floor carries the weight, m·g·dt = 0.392 N·s
    for (int i = 0; i < 100; ++i)
        world.Step(DT);
    ASSERT_EQ(world.CollisionEvents().size(), 1u);
    const CollisionEvent& resting = world.CollisionEvents()[0];
    EXPECT_EQ(resting.phase, ContactPhase::Stay);
    EXPECT_NEAR(ImpulseOn(resting, boxCollider).y, 2.f * 9.81f * DT, 0.01f);

    // lifted away: one exit, then silence
    world.Body(box).SetPosition({0, 3, 0});
    world.Step(DT);
    ASSERT_EQ(world.CollisionEvents().size(), 1u);
    EXPECT_EQ(world.CollisionEvents()[0].phase, ContactPhase::Exit);
    EXPECT_TRUE(world.CollisionEvents()[0].contacts.empty());
    world.Step(DT);
    EXPECT_TRUE(world.CollisionEvents().empty());
}

TEST(PhysicsContacts, EachColliderOfACompoundBodyGetsItsOwnPair) {
    PhysicsWorld world;
    ColliderId floor = AddFloor(world);
    BodySettings s;
    s.position = {0, 0.3f, 0};
    BodyId sled = world.CreateBody(s);
    ColliderSettings runner;
    runner.shape = ColliderShape::Box(Vector3(0.5f, 0.1f, 0.1f));
    runner.localPosition = {0, -0.2f, -0.4f};
    ColliderId left = world.AddCollider(sled, runner);
    runner.localPosition = {0, -0.2f, 0.4f};
    ColliderId right = world.AddCollider(sled, runner);
    ColliderSettings seat;
    seat.shape = ColliderShape::Box(Vector3(0.3f, 0.05f, 0.5f));
    ColliderId top = world.AddCollider(sled, seat);
    for (int i = 0; i < 50; ++i)
        world.Step(DT);

    std::vector<ColliderId> touching;
    for (const CollisionEvent& e : world.CollisionEvents()) {
        EXPECT_EQ(e.colliderA, floor);
        EXPECT_EQ(e.bodyB, sled);
        touching.push_back(e.colliderB);
    }
    // both runners stand on the floor, the seat does not touch it; in creation order
    EXPECT_EQ(touching, (std::vector<ColliderId>{left, right}));
    (void)top;
}

TEST(PhysicsContacts, DestroyingAColliderEndsItsPairsWithoutNotifications) {
    PhysicsWorld world;
    ColliderId zone = AddTriggerBox(world);
    ColliderId floor = AddFloor(world, -0.5f);
    BodyId inside = AddFlyingBall(world, 0.f, 0.f);
    BodyId resting = AddBody(world, {2, -0.25f, 0}, ColliderShape::Box(Vector3(0.25f)), 1.f);
    world.Step(DT);
    world.Step(DT);
    ASSERT_EQ(world.TriggerEvents().size(), 1u);
    ASSERT_EQ(world.CollisionEvents().size(), 1u);

    // the trigger and the resting body's collider go; the ball's body stays
    ColliderId restingCollider = world.Body(resting).Colliders()[0];
    world.DestroyBody(resting);
    world.DestroyCollider(zone);
    EXPECT_FALSE(world.IsValid(restingCollider));
    for (int i = 0; i < 3; ++i) {
        world.Step(DT);
        EXPECT_TRUE(world.TriggerEvents().empty());
        EXPECT_TRUE(world.CollisionEvents().empty());
    }

    // a new trigger in the freed slot is a new collider: the old handle stays dead
    ColliderId again = AddTriggerBox(world);
    EXPECT_EQ(again.index, zone.index);
    EXPECT_NE(again, zone);
    EXPECT_FALSE(world.IsValid(zone));
    world.Step(DT);
    world.Step(DT);
    ASSERT_FALSE(world.TriggerEvents().empty());
    EXPECT_EQ(world.TriggerEvents()[0].trigger, again);
    (void)floor;
    (void)inside;
}

TEST(PhysicsContacts, DisabledColliderLeavesSilentlyAndComesBackWithAnEntry) {
    PhysicsWorld world;
    ColliderId zone = AddTriggerBox(world);
    AddFlyingBall(world, 0.f, 0.f);
    world.Step(DT);
    ASSERT_EQ(world.TriggerEvents().size(), 1u);
    world.Collider(zone).SetEnabled(false);
    world.Step(DT);
    EXPECT_TRUE(world.TriggerEvents().empty());
    EXPECT_TRUE(world.OverlapSphere({0, 0, 0}, 0.2f, ALL_LAYERS, true).size() == 1u)
        << "only the ball is left";
    world.Collider(zone).SetEnabled(true);
    world.Step(DT);
    ASSERT_EQ(world.TriggerEvents().size(), 1u);
    EXPECT_EQ(world.TriggerEvents()[0].phase, ContactPhase::Enter);
}

TEST(PhysicsContacts, TheWorldKnowsHowManyTriggersItHoldsAsTheyComeAndGo) {
    // the step skips its search for trigger pairs, and bodies their trigger upkeep, while there
    // are none: the counts must follow every way a trigger comes and goes
    PhysicsWorld world;
    const detail::PhysicsState& state = world.State();
    BodyId body = AddBody(world, {0, 1, 0}, ColliderShape::Sphere(0.2f), 1.f);
    ColliderSettings sensor;
    sensor.shape = ColliderShape::Sphere(0.5f);
    sensor.isTrigger = true;
    ColliderId riding = world.AddCollider(body, sensor);
    ColliderId lying = world.CreateStaticCollider(sensor);
    ColliderSettings solid;
    solid.shape = ColliderShape::Box(Vector3(0.2f));
    ColliderId crate = world.CreateStaticCollider(solid);
    auto expectCounts = [&](int triggers, int riders) {
        EXPECT_EQ(state.triggerObjects, triggers);
        EXPECT_EQ(state.GetBody(body)->ownObjects, riders);
    };
    expectCounts(2, 1);
    world.Collider(riding).SetTrigger(false);
    expectCounts(1, 0);
    world.Collider(crate).SetTrigger(true);
    expectCounts(2, 0);
    world.Collider(riding).SetTrigger(true);
    world.Collider(riding).SetEnabled(false);
    expectCounts(2, 0);
    world.Collider(riding).SetEnabled(true);
    world.Collider(riding).SetShape(ColliderShape::Sphere(0.4f));
    expectCounts(3, 1);
    world.DestroyCollider(lying);
    world.Collider(crate).SetEnabled(false);
    expectCounts(1, 1);
    world.DestroyBody(body);
    EXPECT_EQ(state.triggerObjects, 0);
}
