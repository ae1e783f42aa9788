#include "platform/physics/internal/ContactAlgorithms.h"
#include "tests/platform/physics/PhysicsScenes.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

/// One contact as seen from the pair's second shape: the normal points from it to the first.
struct Contact {
    btVector3 normal;
    btVector3 onSecond;
    btScalar distance;
};

/// A dispatcher with Bullet's own algorithms, and one with the closed-form ones on top.
class ContactAlgorithm : public ::testing::Test {
protected:
    ContactAlgorithm() { algorithms.Register(closedForm, closedConfiguration); }

    /// The contacts one step of the pair (first, second) puts in a fresh manifold: the
    /// algorithm's own, or one handed in with the pair's bodies in the given order.
    enum class Manifold { OWN, GIVEN, GIVEN_REVERSED };
    std::vector<Contact> Collide(btCollisionDispatcher& dispatcher, const btCollisionShape& first,
                                 const btTransform& firstPose, const btCollisionShape& second,
                                 const btTransform& secondPose, bool* closedFormUsed = nullptr,
                                 Manifold manifoldKind = Manifold::OWN) {
        btCollisionObject a, b;
        a.setCollisionShape(const_cast<btCollisionShape*>(&first));
        a.setWorldTransform(firstPose);
        b.setCollisionShape(const_cast<btCollisionShape*>(&second));
        b.setWorldTransform(secondPose);
        btCollisionObjectWrapper wrapA(nullptr, &first, &a, a.getWorldTransform(), -1, -1);
        btCollisionObjectWrapper wrapB(nullptr, &second, &b, b.getWorldTransform(), -1, -1);
        btPersistentManifold* given = manifoldKind == Manifold::OWN          ? nullptr
                                      : manifoldKind == Manifold::GIVEN      ? dispatcher.getNewManifold(&a, &b)
                                                                             : dispatcher.getNewManifold(&b, &a);
        btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&wrapA, &wrapB, given, BT_CONTACT_POINT_ALGORITHMS);
        if (closedFormUsed) *closedFormUsed = dynamic_cast<detail::RoundContactAlgorithm*>(algorithm) != nullptr;
        btManifoldResult result(&wrapA, &wrapB);
        btDispatcherInfo info;
        algorithm->processCollision(&wrapA, &wrapB, info, &result);

        std::vector<Contact> contacts;
        btManifoldArray manifolds;
        algorithm->getAllContactManifolds(manifolds);
        if (given) manifolds.push_back(given);
        for (int m = 0; m < manifolds.size(); ++m) {
            const btPersistentManifold& manifold = *manifolds[m];
            const bool secondIsB = manifold.getBody1() == &b;
            for (int i = 0; i < manifold.getNumContacts(); ++i) {
                const btManifoldPoint& p = manifold.getContactPoint(i);
                contacts.push_back({secondIsB ? p.m_normalWorldOnB : -p.m_normalWorldOnB,
                                    secondIsB ? p.getPositionWorldOnB() : p.getPositionWorldOnA(), p.getDistance()});
            }
        }
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
        if (given) dispatcher.releaseManifold(given);
        return contacts;
    }

    btDefaultCollisionConfiguration plainConfiguration;
    btCollisionDispatcher plain{&plainConfiguration};
    btDefaultCollisionConfiguration closedConfiguration;
    btCollisionDispatcher closedForm{&closedConfiguration};
    detail::ContactAlgorithms algorithms;
};

const Contact* Deepest(const std::vector<Contact>& contacts) {
    const Contact* deepest = nullptr;
    for (const Contact& c : contacts)
        if (!deepest || c.distance < deepest->distance) deepest = &c;
    return deepest;
}

btTransform Pose(const btVector3& position, const btVector3& axis = {0, 0, 1}, float degrees = 0) {
    return btTransform(btQuaternion(axis, btRadians(degrees)), position);
}

/// A pose whose local y axis points along `direction` (a capsule's axis).
btTransform Along(const btVector3& position, const btVector3& direction) {
    return btTransform(shortestArcQuat(btVector3(0, 1, 0), direction.normalized()), position);
}

/// A hull of the points with the margin the engine gives hulls.
std::unique_ptr<btConvexHullShape> Hull(const std::vector<btVector3>& points) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (const btVector3& p : points)
        hull->addPoint(p, false);
    hull->recalcLocalAabb();
    hull->setMargin(0.01f);
    return hull;
}

/// A hexagonal floor 4 m across its corners and 0.5 m thick, corners on ±x.
std::unique_ptr<btConvexHullShape> HexagonalSlab() {
    std::vector<btVector3> points;
    for (int i = 0; i < 6; ++i)
        for (float y : {-0.25f, 0.25f})
            points.emplace_back(2.f * std::cos(btRadians(60.f * i)), y, 2.f * std::sin(btRadians(60.f * i)));
    return Hull(points);
}

const float ROOT_HALF = std::sqrt(0.5f);

} // namespace

TEST_F(ContactAlgorithm, DeepestContactMatchesBulletsGjkInBothOrders) {
    // Bullet's default margins: 0.04 on boxes and cylinders, which round their edges
    const btCapsuleShape capsule(0.1f, 0.4f);    // Y axis, ends at ±0.2
    const btCapsuleShapeX capsuleX(0.08f, 0.3f); // X axis
    const btSphereShape sphere(0.12f);
    const btBoxShape box(btVector3(1.f, 0.5f, 0.8f));
    const btCylinderShape cylinder(btVector3(0.6f, 0.5f, 0.6f)); // r 0.6, from y -0.5 to 0.5
    const auto slab = HexagonalSlab(); // top face at 0.25 + 0.01 margin
    const auto wedge = Hull({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 0}, {0.2f, 0.8f, 1}});
    // the slab's side facing 30° and its top edge there, on the hull's points
    const btVector3 side(std::cos(btRadians(30.f)), 0, std::sin(btRadians(30.f)));
    const btVector3 sideTopEdge = side * (2.f * std::cos(btRadians(30.f))) + btVector3(0, 0.25f, 0);
    const btVector3 outOfEdge = (side + btVector3(0, 1, 0)).normalized();
    struct Case {
        const char* name;
        const btCollisionShape& round;
        btTransform roundPose;
        const btCollisionShape& other;
        btTransform otherPose;
        bool onePoint = true; // false: a segment parallel to a face touches all along
    };
    const Case cases[] = {
        {"capsule standing on a box, 5 mm in", capsule, Pose({0.3f, 0.795f, 0.1f}), box, Pose({0, 0, 0})},
        {"capsule tilted above a box, 3 mm off", capsule, Pose({0.2f, 0.5f + 0.103f + 0.2f * 0.866f, 0}, {0, 0, 1}, 30),
         box, Pose({0, 0, 0})},
        {"capsule end on a box's rounded corner", capsule, Pose({1.03f, 0.74f, 0.83f}), box, Pose({0, 0, 0})},
        {"capsule against a turned box's side", capsuleX, Pose({1.28f, 0.3f, 0}, {0, 0, 1}, 70), box,
         Pose({0.1f, 0, 0}, {0, 1, 0}, 20)},
        {"capsule across a box edge", capsule, Pose({0.96f + 0.143f * ROOT_HALF, 0.46f + 0.143f * ROOT_HALF, 0}, {0, 0, 1}, 45), box, Pose({0, 0, 0})},
        {"capsule in a box's face, 4 cm deep", capsuleX, Pose({0, 0.54f, 0.2f}), box, Pose({0, 0, 0}), false},
        {"capsule on a cylinder's top", capsule, Pose({0.2f, 0.795f, -0.1f}), cylinder, Pose({0, 0, 0})},
        {"capsule along a cylinder's side", capsule, Pose({0.705f, 0.1f, 0}, {1, 0, 0}, 90), cylinder,
         Pose({0, 0, 0})},
        {"capsule across a cylinder's rim", capsule, Pose({0.56f + 0.143f * ROOT_HALF, 0.46f + 0.143f * ROOT_HALF, 0},
                                                          {0, 0, 1}, 45),
         cylinder, Pose({0, 0, 0})},
        {"capsule on a tilted cylinder's side", capsuleX, Pose({0.2f, 0.2f, 0.705f}), cylinder,
         Pose({0, 0.1f, 0}, {1, 0, 0}, 10)},
        {"sphere on a cylinder's top", sphere, Pose({0.1f, 0.615f, 0.2f}), cylinder, Pose({0, 0, 0})},
        {"sphere against a cylinder's side", sphere, Pose({-0.5f, 0.1f, 0.5f}), cylinder, Pose({0, 0, 0})},
        {"sphere on a cylinder's rim", sphere, Pose({0.56f + 0.155f * ROOT_HALF, 0.46f + 0.155f * ROOT_HALF, 0}), cylinder, Pose({0, 0, 0})},
        {"sphere deep in a cylinder", sphere, Pose({0.1f, 0.35f, 0}), cylinder, Pose({0, 0, 0})},
        {"capsule standing on a hull's top", capsule, Pose({0.3f, 0.557f, 0.2f}), *slab, Pose({0, 0, 0})},
        {"capsule lying on a hull's top", capsuleX, Pose({-0.5f, 0.337f, 1.f}), *slab, Pose({0, 0, 0}), false},
        {"capsule across a hull's edge", capsule,
         Along(sideTopEdge + outOfEdge * (0.01f + 0.1f + 0.003f), btVector3(0, 1, 0) - side), *slab, Pose({0, 0, 0})},
        {"capsule end past a hull's corner", capsule, Pose({1.947f, 0.479f, 0.f}, {0, 0, 1}, 40), *slab, Pose({0, 0, 0})},
        {"capsule against a turned hull's side", capsuleX, Pose({0.4705f, 0.1f, 2.056f}, {0, 0, 1}, 30), *slab,
         Pose({0, 0, 0.3f}, {0, 1, 0}, 15)},
        {"sphere on a hull's corner", sphere,
         Pose(btVector3(2, 0.25f, 0) + btVector3(ROOT_HALF, ROOT_HALF, 0) * (0.01f + 0.12f - 0.004f)), *slab,
         Pose({0, 0, 0})},
        {"sphere deep in a hull", sphere, Pose({0.5f, 0.1f, 0.3f}), *slab, Pose({0, 0, 0})},
        {"sphere on a wedge's slope", sphere, Pose({0.63f, 0.55f, 0.5f}), *wedge, Pose({0, 0, 0})},
        {"sphere on a capsule's side", sphere, Pose({0.215f, 0.05f, 0}), capsule, Pose({0, 0, 0})},
        {"sphere on a capsule's end", sphere, Pose({0.048f, 0.401f, 0.098f}), capsule, Pose({0, 0, 0}, {1, 0, 0}, 15)},
    };
    // GJK stops short on curved sides: its two argument orders of the sphere on the cylinder's
    // side differ by 1.2 mm
    constexpr float DISTANCE_TOLERANCE = 1.5e-3f;
    constexpr float NORMAL_TOLERANCE = 0.999f; // within 2.5°
    for (const Case& c : cases) {
        for (bool roundFirst : {true, false}) {
            const std::string label = std::string(c.name) + (roundFirst ? "" : ", swapped");
            auto run = [&](btCollisionDispatcher& dispatcher, bool* used) {
                return roundFirst ? Collide(dispatcher, c.round, c.roundPose, c.other, c.otherPose, used)
                                  : Collide(dispatcher, c.other, c.otherPose, c.round, c.roundPose, used);
            };
            bool closedFormUsed = false;
            const std::vector<Contact> expected = run(plain, nullptr);
            const std::vector<Contact> got = run(closedForm, &closedFormUsed);
            EXPECT_TRUE(closedFormUsed) << label;
            ASSERT_EQ(expected.size(), 1u) << label;
            ASSERT_FALSE(got.empty()) << label;
            const Contact& gjk = expected.front();
            const Contact& ours = *Deepest(got);
            EXPECT_NEAR(ours.distance, gjk.distance, DISTANCE_TOLERANCE) << label;
            EXPECT_GT(ours.normal.dot(gjk.normal), NORMAL_TOLERANCE) << label;
            // the same point on the second shape
            if (c.onePoint) {
                EXPECT_LT((ours.onSecond - gjk.onSecond).length(), 0.005f) << label;
            }
        }
    }
}

TEST_F(ContactAlgorithm, AManifoldHandedInEitherWayRoundGetsTheSameContacts) {
    // Bullet's point and normal belong to the manifold's second body, whichever shape that is
    const btCapsuleShape capsule(0.1f, 0.4f);
    const btBoxShape box(btVector3(1.f, 0.5f, 1.f));
    const auto slab = HexagonalSlab();
    const btSphereShape sphere(0.12f);
    const btTransform lying = Pose({0.5f, 0.595f, 0.2f}, {0, 0, 1}, 90);
    const btTransform onSlab = Pose({1.7f, 0.3f, 0.3f});
    for (Manifold kind : {Manifold::GIVEN, Manifold::GIVEN_REVERSED}) {
        for (bool roundFirst : {true, false}) {
            auto run = [&](const btCollisionShape& round, const btTransform& at, const btCollisionShape& other,
                           Manifold m) {
                return roundFirst ? Collide(closedForm, round, at, other, Pose({0, 0, 0}), nullptr, m)
                                  : Collide(closedForm, other, Pose({0, 0, 0}), round, at, nullptr, m);
            };
            for (int pair = 0; pair < 2; ++pair) {
                const btCollisionShape& round = pair == 0 ? static_cast<const btCollisionShape&>(capsule) : sphere;
                const btCollisionShape& other = pair == 0 ? static_cast<const btCollisionShape&>(box) : *slab;
                const btTransform& at = pair == 0 ? lying : onSlab;
                const auto own = run(round, at, other, Manifold::OWN);
                const auto given = run(round, at, other, kind);
                ASSERT_FALSE(own.empty()) << pair;
                ASSERT_EQ(given.size(), own.size()) << pair;
                for (size_t i = 0; i < own.size(); ++i) {
                    EXPECT_NEAR(given[i].distance, own[i].distance, 1e-6f) << pair;
                    EXPECT_LT((given[i].normal - own[i].normal).length(), 1e-5f) << pair;
                    EXPECT_LT((given[i].onSecond - own[i].onSecond).length(), 1e-5f) << pair;
                }
            }
        }
    }
}

TEST_F(ContactAlgorithm, CylindersAboutAnotherAxisKeepBulletsAlgorithm) {
    const btCapsuleShape capsule(0.1f, 0.4f);
    const btCylinderShapeX cylinder(btVector3(0.5f, 0.6f, 0.6f));
    bool closedFormUsed = true;
    const auto got = Collide(closedForm, capsule, Pose({0, 0.89f, 0}), cylinder, Pose({0, 0, 0}), &closedFormUsed);
    EXPECT_FALSE(closedFormUsed);
    const auto expected = Collide(plain, capsule, Pose({0, 0.89f, 0}), cylinder, Pose({0, 0, 0}));
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_EQ(got[0].distance, expected[0].distance);
}

TEST_F(ContactAlgorithm, CapsuleLyingOnABoxIsHeldAtBothEnds) {
    // along x, 5 mm into the top face, on a box turned about y (and passed in both orders)
    const btCapsuleShapeX capsule(0.1f, 0.5f);
    const btBoxShape box(btVector3(1.f, 0.5f, 1.f));
    const btTransform boxPose = Pose({2, -0.5f, 1}, {0, 1, 0}, 30);
    const btTransform capsulePose = boxPose * Pose({0.2f, 0.5f + 0.095f, 0});
    for (bool capsuleFirst : {true, false}) {
        const auto got = capsuleFirst ? Collide(closedForm, capsule, capsulePose, box, boxPose)
                                      : Collide(closedForm, box, boxPose, capsule, capsulePose);
        ASSERT_EQ(got.size(), 2u) << capsuleFirst;
        const btVector3 up = boxPose.getBasis() * btVector3(0, 1, 0);
        // the ends of the segment stand over x = 0.2 ± 0.25 in the box's frame
        float xs[2];
        for (int i = 0; i < 2; ++i) {
            const Contact& c = got[static_cast<size_t>(i)];
            const btVector3 n = capsuleFirst ? c.normal : -c.normal;
            EXPECT_GT(n.dot(up), 0.9999f);
            EXPECT_NEAR(c.distance, -0.005f, 1e-4f);
            const btVector3 onBox = boxPose.invXform(capsuleFirst ? c.onSecond : c.onSecond + c.normal * c.distance);
            EXPECT_NEAR(onBox.y(), 0.5f, 1e-4f);
            xs[i] = onBox.x();
        }
        EXPECT_NEAR(std::fmin(xs[0], xs[1]), -0.05f, 1e-4f);
        EXPECT_NEAR(std::fmax(xs[0], xs[1]), 0.45f, 1e-4f);
    }
}

TEST_F(ContactAlgorithm, CapsuleRestingAcrossABoxEdgeGetsItsMiddleContact) {
    // tilted 1.5° down over the box's +x top edge, touching the rounded edge 2 mm deep with the
    // middle of its segment; the upper end hovers just within reach of the top face
    const btCapsuleShape capsule(0.1f, 0.4f); // radius 0.1, ends at ±0.2
    const btBoxShape box(btVector3(1.f, 0.5f, 1.f));
    const float margin = box.getMargin();
    const float tilt = btRadians(1.5f);
    const btVector3 along(std::cos(tilt), -std::sin(tilt), 0); // towards the lower end
    const btVector3 away(std::sin(tilt), std::cos(tilt), 0);   // out of the edge, across the capsule
    const btVector3 edge(1.f - margin, 0.5f - margin, 0);       // the edge of the box's core
    const btVector3 centre = edge + away * (margin + 0.1f - 0.002f);
    // the capsule's own axis is y: turn it onto `along`
    const btTransform capsulePose(btQuaternion(btVector3(0, 0, 1), -btRadians(90.f) - tilt), centre);
    ASSERT_LT((capsulePose.getBasis().getColumn(1) - along).length(), 1e-5f);
    const btVector3 upperEnd = centre - along * 0.2f;
    const float upperDistance = upperEnd.y() - 0.5f - 0.1f;
    // Bullet scales its contact breaking threshold to the shapes' size
    const float reach = std::fmin(capsule.getContactBreakingThreshold(gContactBreakingThreshold),
                                  box.getContactBreakingThreshold(gContactBreakingThreshold));
    ASSERT_LT(upperDistance, reach);
    ASSERT_GT(upperDistance, 0.001f) << "clearly farther than the middle";

    for (bool capsuleFirst : {true, false}) {
        const auto got = capsuleFirst ? Collide(closedForm, capsule, capsulePose, box, Pose({0, 0, 0}))
                                      : Collide(closedForm, box, Pose({0, 0, 0}), capsule, capsulePose);
        ASSERT_EQ(got.size(), 2u) << capsuleFirst;
        const Contact& middle = *Deepest(got);
        const Contact& end = &middle == &got[0] ? got[1] : got[0];
        const float sign = capsuleFirst ? 1.f : -1.f;
        EXPECT_NEAR(middle.distance, -0.002f, 1e-4f);
        EXPECT_GT((middle.normal * sign).dot(away), 0.9999f);
        const btVector3 onBox = capsuleFirst ? middle.onSecond : middle.onSecond + middle.normal * middle.distance;
        EXPECT_LT((onBox - (edge + away * margin)).length(), 1e-3f);
        EXPECT_NEAR(end.distance, upperDistance, 1e-4f);
        EXPECT_GT((end.normal * sign).y(), 0.9999f);
    }
}

TEST_F(ContactAlgorithm, DeepInsideLeavesByTheNearestFace) {
    // a sphere in a cylinder or a hull, a capsule's ends in a box or a hull (a sphere in a box is
    // Bullet's own pair): each end comes out through the face nearest to it
    const btSphereShape sphere(0.1f);
    const btCapsuleShapeX capsule(0.1f, 0.2f); // ends at x ± 0.1
    const btBoxShape box(btVector3(1.f, 0.5f, 2.f));
    const btCylinderShape cylinder(btVector3(1.f, 0.5f, 1.f)); // r 1, from y -0.5 to 0.5
    const auto slab = HexagonalSlab();
    struct Case {
        const char* name;
        const btCollisionShape& round;
        const btCollisionShape& other;
        btVector3 centre;
        btVector3 normal;  // of the nearest face
        float depthToFace; // from each end's centre to that face
    };
    const float s = ROOT_HALF;
    const Case cases[] = {
        {"box, under the top", capsule, box, {0.2f, 0.3f, 0.1f}, {0, 1, 0}, 0.2f},
        {"box, inside the -z end", capsule, box, {0.1f, 0.1f, -1.75f}, {0, 0, -1}, 0.25f},
        {"box, over the bottom", capsule, box, {0, -0.35f, 0}, {0, -1, 0}, 0.15f},
        {"cylinder, under the top", sphere, cylinder, {0, 0.35f, 0.3f}, {0, 1, 0}, 0.15f},
        {"cylinder, inside the side", sphere, cylinder, {0.85f, 0, 0}, {1, 0, 0}, 0.15f},
        {"cylinder, inside the side diagonally", sphere, cylinder, {0.6f, -0.1f, 0.6f}, {s, 0, s}, 1 - 0.6f / s},
        {"cylinder, over the bottom", sphere, cylinder, {-0.2f, -0.3f, 0.1f}, {0, -1, 0}, 0.2f},
        // the slab's points are at ±0.25, its surface a margin of 0.01 outside them
        {"hull, under the top", sphere, *slab, {0.3f, 0.1f, -0.4f}, {0, 1, 0}, 0.16f},
        {"hull, inside a side", capsule, *slab, {0.f, 0.f, -1.6f}, {0, 0, -1},
         2.f * std::cos(btRadians(30.f)) + 0.01f - 1.6f},
    };
    for (const Case& c : cases) {
        const bool isCapsule = &c.round == &capsule;
        std::vector<btVector3> ends{c.centre};
        if (isCapsule) ends = {c.centre - btVector3(0.1f, 0, 0), c.centre + btVector3(0.1f, 0, 0)};
        for (bool roundFirst : {true, false}) {
            const btTransform at = Pose(c.centre);
            const auto got = roundFirst ? Collide(closedForm, c.round, at, c.other, Pose({0, 0, 0}))
                                        : Collide(closedForm, c.other, Pose({0, 0, 0}), c.round, at);
            ASSERT_EQ(got.size(), ends.size()) << c.name;
            for (const Contact& contact : got) {
                const btVector3 normal = roundFirst ? contact.normal : -contact.normal;
                const btVector3 onFace =
                    roundFirst ? contact.onSecond : contact.onSecond + contact.normal * contact.distance;
                EXPECT_GT(normal.dot(c.normal), 0.9999f) << c.name;
                EXPECT_NEAR(contact.distance, -(c.depthToFace + 0.1f), 1e-4f) << c.name;
                // the point on the face is an end's centre moved out along the normal
                float miss = 1e9f;
                for (const btVector3& end : ends)
                    miss = std::fmin(miss, (onFace - (end + c.normal * c.depthToFace)).length());
                EXPECT_LT(miss, 1e-4f) << c.name;
            }
        }
    }
}

TEST(ContactAlgorithmWorld, LyingCapsuleRestsAtItsRadiusOnBoxCylinderAndHullFloors) {
    // the engine's world registers the algorithms: a capsule dropped flat settles on the face
    // (a hull's margin lies outside its points, so its points stand a margin below the top)
    enum Floor { BOX, ROUND, HEXAGONAL };
    for (Floor kind : {BOX, ROUND, HEXAGONAL}) {
        PhysicsWorld world;
        ColliderSettings floor;
        floor.shape = ColliderShape::Cylinder(6.f, 0.5f);
        floor.localPosition = Vector3(0, -0.25f, 0);
        if (kind == HEXAGONAL) {
            std::vector<Vector3> points;
            for (int i = 0; i < 6; ++i)
                for (float y : {-0.25f, 0.25f})
                    points.emplace_back(6.f * std::cos(btRadians(60.f * i)), y, 6.f * std::sin(btRadians(60.f * i)));
            floor.shape = ColliderShape::ConvexHull(points);
            floor.localPosition = Vector3(0, -0.26f, 0);
        }
        if (kind == BOX)
            physics_scenes::AddFloor(world);
        else
            world.CreateStaticCollider(floor);
        const char* name = kind == BOX ? "box" : kind == ROUND ? "round" : "hexagonal";
        ColliderShape shape = ColliderShape::Capsule(0.1f, 0.8f, CapsuleDirection::X);
        BodyId body = physics_scenes::AddBody(world, {0.5f, 0.3f, -0.4f}, shape, 3.f);
        for (int i = 0; i < 100; ++i)
            world.Step(0.02f);
        PhysicsBody b = world.Body(body);
        EXPECT_NEAR(b.Position().y, 0.1f, 0.003f) << name;
        EXPECT_LT(glm::length(b.Velocity()), 0.01f) << name;
        EXPECT_LT(glm::length(b.AngularVelocity()), 0.05f) << name;
    }
}
