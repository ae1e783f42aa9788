#include "platform/physics/Physics.h"
#include "tests/support/WorldTest.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr float DT = 0.02f; // one fixed step per frame

/// Writes every physics notification its object receives into a shared list.
struct ContactLog : Component {
    PLATFORM_COMPONENT(ContactLog)
    std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();
    std::vector<Collision> enters;
    std::vector<Collision> stays;

    void Note(const char* what, const Collider& other) {
        lines->push_back(std::string(what) + ":" + other.GetGameObject()->Name());
    }
    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Note("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override {
        Note("CollisionEnter", *c.collider);
        enters.push_back(c);
    }
    void OnCollisionStay(const Collision& c) override {
        Note("CollisionStay", *c.collider);
        stays.push_back(c);
    }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", *c.collider); }

    int Count(const std::string& line) const {
        return static_cast<int>(std::count(lines->begin(), lines->end(), line));
    }
};

class PhysicsComponents : public WorldTest {
protected:
    /// A static floor 20 m wide whose top face lies at y = 0 (a unit box scaled up).
    GameObject* Floor() {
        GameObject* floor = GameObject::Create("Floor");
        floor->GetTransform()->SetLocalScale({20, 1, 20});
        floor->GetTransform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>();
        return floor;
    }
    /// A dynamic unit box.
    GameObject* Crate(const std::string& name, const Vector3& at) {
        GameObject* crate = GameObject::Create(name);
        crate->GetTransform()->SetPosition(at);
        crate->AddComponent<Rigidbody>();
        crate->AddComponent<BoxCollider>();
        return crate;
    }
    /// A body with gravity off and a small sphere, on a new child object of the holder.
    Rigidbody* FloatingPart(GameObject* holder, const Vector3& localPosition, const std::string& name = "Part") {
        GameObject* part = holder->AddChild(name);
        part->GetTransform()->SetLocalPosition(localPosition);
        Rigidbody* rb = part->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        part->AddComponent<SphereCollider>()->SetRadius(0.2f);
        return rb;
    }
    void Steps(int count) { Step(count, DT); }
};

} // namespace

TEST_F(PhysicsComponents, BodyFallsOntoAScaledStaticColliderAndItsTransformFollows) {
    Floor();
    GameObject* crate = Crate("Crate", {0, 3, 0});
    Steps(150);
    EXPECT_NEAR(crate->GetTransform()->Position().y, 0.5f, 0.01f);
    EXPECT_NEAR(crate->GetComponent<Rigidbody>()->Velocity().y, 0.f, 0.01f);
}

TEST_F(PhysicsComponents, ColliderOnAChildObjectBelongsToTheParentsBody) {
    Floor();
    GameObject* body = GameObject::Create("Body");
    body->GetTransform()->SetPosition({0, 3, 0});
    Rigidbody* rb = body->AddComponent<Rigidbody>();
    GameObject* foot = body->AddChild("Foot");
    foot->GetTransform()->SetLocalPosition({0, -1, 0});
    BoxCollider* box = foot->AddComponent<BoxCollider>();
    Steps(150);
    EXPECT_EQ(box->AttachedRigidbody(), rb);
    // the body's origin rests a metre above the foot, which rests on the floor
    EXPECT_NEAR(body->GetTransform()->Position().y, 1.5f, 0.01f);
    EXPECT_NEAR(foot->GetTransform()->Position().y, 0.5f, 0.01f);
}

TEST_F(PhysicsComponents, GameCodeMovingATransformMovesTheBody) {
    Floor();
    GameObject* crate = Crate("Crate", {0, 0.5f, 0});
    Steps(10);
    // teleported by its transform: a dynamic body jumps there and falls from there
    crate->GetTransform()->SetPosition({5, 4, 0});
    Steps(1);
    EXPECT_NEAR(crate->GetTransform()->Position().x, 5.f, 1e-4f);
    EXPECT_LT(crate->GetTransform()->Position().y, 4.f);
    EXPECT_GT(crate->GetTransform()->Position().y, 3.9f);

    // a kinematic paddle moved by its transform sweeps there and shoves a ball ahead
    GameObject* paddle = GameObject::Create("Paddle");
    paddle->GetTransform()->SetPosition({-3, 0.5f, 0});
    paddle->AddComponent<Rigidbody>()->SetIsKinematic(true);
    paddle->AddComponent<BoxCollider>()->SetSize({0.2f, 1, 2});
    GameObject* ball = GameObject::Create("Ball");
    ball->GetTransform()->SetPosition({-2.2f, 0.5f, 0});
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<SphereCollider>();
    for (int i = 1; i <= 10; ++i) {
        paddle->GetTransform()->SetPosition({-3.f + 0.1f * static_cast<float>(i), 0.5f, 0});
        Steps(1);
    }
    EXPECT_NEAR(paddle->GetComponent<Rigidbody>()->Velocity().x, 5.f, 0.01f);
    EXPECT_GT(ball->GetComponent<Rigidbody>()->Velocity().x, 3.f);
}

TEST_F(PhysicsComponents, TriggersTellBothSidesAndTheBodysObject) {
    GameObject* zone = GameObject::Create("Zone");
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    // a ball flying through with gravity off; its sphere sits on a child object
    GameObject* ball = GameObject::Create("Ball");
    ball->GetTransform()->SetPosition({-2, 0, 0});
    Rigidbody* rb = ball->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({4, 0, 0});
    GameObject* shell = ball->AddChild("Shell");
    shell->AddComponent<SphereCollider>()->SetRadius(0.1f);
    auto* ballLog = ball->AddComponent<ContactLog>();
    auto* shellLog = shell->AddComponent<ContactLog>();
    Steps(60);

    for (ContactLog* log : {ballLog, shellLog}) {
        EXPECT_EQ(log->Count("TriggerEnter:Zone"), 1);
        EXPECT_EQ(log->Count("TriggerExit:Zone"), 1);
        EXPECT_GT(log->Count("TriggerStay:Zone"), 5);
    }
    EXPECT_EQ(zoneLog->Count("TriggerEnter:Shell"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerExit:Shell"), 1);
    EXPECT_EQ(zoneLog->lines->front(), "TriggerEnter:Shell");
    EXPECT_EQ(zoneLog->lines->back(), "TriggerExit:Shell");
}

TEST_F(PhysicsComponents, CollisionReportsTheOtherSideImpulseAndContactsFromEachSide) {
    GameObject* floor = Floor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* crate = Crate("Crate", {0, 1.75f, 0}); // 1.25 m fall: lands at about 4.95 m/s
    auto* crateLog = crate->AddComponent<ContactLog>();
    Steps(60);

    ASSERT_EQ(crateLog->enters.size(), 1u);
    const Collision& hit = crateLog->enters[0];
    EXPECT_EQ(hit.gameObject, floor);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.thisCollider, crate->GetComponent<BoxCollider>());
    EXPECT_GT(hit.impulse.y, 4.f) << "the floor pushes the 1 kg crate up";
    // the floor came at the crate from below: relative to the crate it moves up
    EXPECT_NEAR(hit.relativeVelocity.y, 4.95f, 0.25f);
    ASSERT_EQ(hit.ContactCount(), 4);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.f, 1e-3f);
    EXPECT_EQ(hit.GetContact(0).otherCollider, floor->GetComponent<BoxCollider>());

    ASSERT_EQ(floorLog->enters.size(), 1u);
    EXPECT_EQ(floorLog->enters[0].gameObject, crate);
    EXPECT_EQ(floorLog->enters[0].rigidbody, crate->GetComponent<Rigidbody>());
    EXPECT_NEAR(floorLog->enters[0].impulse.y, -hit.impulse.y, 1e-4f);
    EXPECT_NEAR(floorLog->enters[0].GetContact(0).normal.y, -1.f, 1e-3f);
    EXPECT_GT(crateLog->Count("CollisionStay:Floor"), 30);
}

TEST_F(PhysicsComponents, DestroyingOrDisablingInsideAPairEndsItSilently) {
    struct DisableOnEnter : Component {
        PLATFORM_COMPONENT(DisableOnEnter)
        int entered = 0;
        void OnTriggerEnter(Collider& other) override {
            ++entered;
            other.SetEnabled(false); // from inside the notification
        }
    };
    GameObject* zone = GameObject::Create("Zone");
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* disabler = zone->AddComponent<DisableOnEnter>();
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* first = GameObject::Create("First");
    first->AddComponent<Rigidbody>()->SetUseGravity(false);
    first->AddComponent<SphereCollider>()->SetRadius(0.2f);
    GameObject* second = GameObject::Create("Second");
    second->GetTransform()->SetPosition({0.2f, 0, 0});
    second->AddComponent<Rigidbody>()->SetUseGravity(false);
    second->AddComponent<SphereCollider>()->SetRadius(0.2f);
    Steps(2);
    // each entering collider was switched off in the first notification it caused
    EXPECT_EQ(disabler->entered, 2);
    EXPECT_FALSE(first->GetComponent<SphereCollider>()->Enabled());
    Steps(3);
    EXPECT_EQ(zoneLog->Count("TriggerExit:First"), 0);
    EXPECT_EQ(zoneLog->Count("TriggerStay:First"), 0);

    // a destroyed object leaves no exit either, and nothing touches freed memory
    GameObject* third = GameObject::Create("Third");
    third->AddComponent<Rigidbody>()->SetUseGravity(false);
    third->AddComponent<SphereCollider>()->SetRadius(0.2f);
    disabler->SetEnabled(false);
    Steps(3);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:Third"), 1);
    Destroy(third);
    Steps(3);
    EXPECT_EQ(zoneLog->Count("TriggerExit:Third"), 0);
}

TEST_F(PhysicsComponents, ReshapingATriggerKeepsThePairStaying) {
    GameObject* sensor = GameObject::Create("Sensor");
    auto* sphere = sensor->AddComponent<SphereCollider>();
    sphere->SetIsTrigger(true);
    auto* log = sensor->AddComponent<ContactLog>();
    GameObject* target = Crate("Target", {0.8f, 0, 0});
    target->GetComponent<Rigidbody>()->SetUseGravity(false);
    target->GetComponent<BoxCollider>()->SetSize(Vector3(0.2f));
    Steps(2);
    EXPECT_EQ(log->Count("TriggerEnter:Target"), 0) << "0.5 m sensor, target 0.7 m away";
    sphere->SetRadius(1.f);
    Steps(2);
    EXPECT_EQ(log->Count("TriggerEnter:Target"), 1);
    sphere->SetRadius(1.5f); // the weapon changed: a bigger sensor
    Steps(2);
    EXPECT_EQ(log->Count("TriggerEnter:Target"), 1) << "no second entry";
    EXPECT_EQ(log->Count("TriggerExit:Target"), 0);
    sphere->SetRadius(0.3f);
    Steps(2);
    EXPECT_EQ(log->Count("TriggerExit:Target"), 1);
}

TEST_F(PhysicsComponents, OverlapSphereFindsComponentsByLayerInCreationOrder) {
    auto make = [](const char* name, const Vector3& at, int layer, bool trigger) {
        GameObject* o = GameObject::Create(name);
        o->GetTransform()->SetPosition(at);
        o->SetLayer(layer);
        auto* s = o->AddComponent<SphereCollider>();
        s->SetRadius(0.3f);
        s->SetIsTrigger(trigger);
        return s;
    };
    SphereCollider* a = make("A", {0.5f, 0, 0}, 9, false);
    make("Far", {5, 0, 0}, 9, false);
    SphereCollider* b = make("B", {0, 0.5f, 0}, 10, false);
    SphereCollider* sensor = make("Sensor", {0, 0, 0.5f}, 9, true);
    // found at once, before any step; triggers count unless told otherwise
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.f), (std::vector<Collider*>{a, b, sensor}));
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.f, 1u << 9, QueryTriggerInteraction::Ignore),
              (std::vector<Collider*>{a}));
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.f, 1u << 9), (std::vector<Collider*>{a}));
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.f, 1u << 9, QueryTriggerInteraction::Collide),
              (std::vector<Collider*>{a, sensor}));
    // an object moved to another layer is found under that layer after the next step
    b->GetGameObject()->SetLayer(9);
    Steps(1);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.f, 1u << 9), (std::vector<Collider*>{a, b}));
}

TEST_F(PhysicsComponents, RaycastAndCapsuleCastReportComponents) {
    GameObject* wall = GameObject::Create("Wall");
    wall->GetTransform()->SetPosition({4, 1, 0});
    wall->AddComponent<BoxCollider>()->SetSize({0.2f, 2, 4});
    GameObject* crate = Crate("Crate", {2, 1, 0});
    crate->GetComponent<Rigidbody>()->SetIsKinematic(true);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, crate->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, crate->GetComponent<Rigidbody>());
    EXPECT_EQ(hit.transform, crate->GetTransform());
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    EXPECT_EQ(Physics::RaycastAll({0, 1, 0}, {1, 0, 0}).size(), 2u);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {1, 0, 0}, 1.f));
    ASSERT_TRUE(Physics::CapsuleCast({0, 0.5f, 0}, {0, 1.5f, 0}, 0.3f, {0, 0, 1}, hit, 5.f) == false);
    crate->SetActive(false);
    ASSERT_TRUE(Physics::CapsuleCast({0, 0.5f, 0}, {0, 1.5f, 0}, 0.3f, {1, 0, 0}, hit, 10.f));
    EXPECT_EQ(hit.collider, wall->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 3.6f, 0.02f);
}

TEST_F(PhysicsComponents, IgnoredPairsAndLayersLetBodiesPassAndOutliveRebuilds) {
    GameObject* floor = Floor();
    constexpr int GHOST = 12;
    Physics::IgnoreLayerCollision(GHOST, 0);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, GHOST));
    GameObject* ghost = Crate("Ghost", {-2, 1, 0});
    ghost->SetLayer(GHOST);
    GameObject* pair = Crate("Ignored", {2, 1, 0});
    Physics::IgnoreCollision(pair->GetComponent<BoxCollider>(), floor->GetComponent<BoxCollider>());
    GameObject* plain = Crate("Plain", {0, 1, 0});
    Steps(60);
    EXPECT_LT(ghost->GetTransform()->Position().y, -1.f);
    EXPECT_LT(pair->GetTransform()->Position().y, -1.f);
    EXPECT_NEAR(plain->GetTransform()->Position().y, 0.5f, 0.02f);

    // the ignored collider leaves the world and comes back as a new one: the ignore still holds
    pair->GetComponent<BoxCollider>()->SetEnabled(false);
    pair->GetTransform()->SetPosition({2, 1, 0});
    pair->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    Steps(1);
    pair->GetComponent<BoxCollider>()->SetEnabled(true);
    Steps(60);
    EXPECT_TRUE(
        Physics::GetIgnoreCollision(floor->GetComponent<BoxCollider>(), pair->GetComponent<BoxCollider>()));
    EXPECT_LT(pair->GetTransform()->Position().y, -1.f);
}

TEST_F(PhysicsComponents, JointDrivesAChildBodyRelativeToItsParent) {
    GameObject* shoulder = GameObject::Create("Shoulder");
    Rigidbody* parent = shoulder->AddComponent<Rigidbody>();
    parent->SetIsKinematic(true);
    shoulder->AddComponent<SphereCollider>()->SetRadius(0.1f);
    // an arm hanging below the shoulder, jointed at its top
    GameObject* arm = shoulder->AddChild("Arm");
    arm->GetTransform()->SetLocalPosition({0, -0.5f, 0});
    arm->AddComponent<Rigidbody>();
    arm->AddComponent<BoxCollider>()->SetSize({0.1f, 0.8f, 0.1f});
    auto* joint = arm->AddComponent<Joint>();
    joint->SetConnectedBody(parent);
    joint->SetAnchor({0, 0.5f, 0});
    joint->SetAngularYMotion(JointMotion::Locked);
    joint->SetAngularZMotion(JointMotion::Locked);
    joint->SetAngularXMotion(JointMotion::Limited);
    joint->SetLowAngularXLimit({-90.f});
    joint->SetHighAngularXLimit({90.f});
    JointDrive drive;
    drive.enabled = true;
    drive.maxTorque = 50;
    joint->SetDrive(drive);
    joint->SetTargetRotation(Quat::AngleAxis(40, {1, 0, 0}));
    Steps(100);
    EXPECT_NEAR(joint->CurrentAngles().x, 40.f, 1.5f);
    EXPECT_LT(Quat::Angle(arm->GetTransform()->Rotation(), Quat::AngleAxis(40, {1, 0, 0})), 1.5f);
    // the arm swung on the joint: its centre is 0.5 m from the shoulder along the turned arm
    Vector3 expected = Quat::AngleAxis(40, {1, 0, 0}) * Vector3(0, -0.5f, 0);
    EXPECT_LT(glm::length(arm->GetTransform()->Position() - expected), 0.02f);

    // turning the parent carries the arm along
    shoulder->GetTransform()->SetRotation(Quat::AngleAxis(30, {0, 1, 0}));
    Steps(50);
    Quaternion carried = Quat::AngleAxis(30, {0, 1, 0}) * Quat::AngleAxis(40, {1, 0, 0});
    EXPECT_LT(Quat::Angle(arm->GetTransform()->Rotation(), carried), 2.f);
}

TEST_F(PhysicsComponents, CopiesOfATemplateGetTheirOwnBodiesAndJoints) {
    // a two-part template: the joint's connected body points inside the template
    auto templ = GameObject::CreateTemplate("Pendulum");
    Rigidbody* pivot = templ->AddComponent<Rigidbody>();
    pivot->SetIsKinematic(true);
    GameObject* bob = templ->AddChild("Bob");
    bob->GetTransform()->SetLocalPosition({0, -1, 0});
    bob->AddComponent<Rigidbody>();
    bob->AddComponent<SphereCollider>()->SetRadius(0.2f);
    bob->AddComponent<Joint>()->SetConnectedBody(pivot);
    bob->GetComponent<Joint>()->SetAnchor({0, 1, 0});

    GameObject* left = Instantiate(templ.get(), Vector3(-3, 2, 0), Quat::Identity());
    GameObject* right = Instantiate(templ.get(), Vector3(3, 2, 0), Quat::Identity());
    Joint* leftJoint = left->Child(0)->GetComponent<Joint>();
    EXPECT_EQ(leftJoint->ConnectedBody(), left->GetComponent<Rigidbody>());
    Steps(5);
    EXPECT_TRUE(leftJoint->Id().IsSet());
    EXPECT_NE(left->GetComponent<Rigidbody>()->Id(), right->GetComponent<Rigidbody>()->Id());
    // both bobs hang from their own pivots instead of falling
    Steps(50);
    EXPECT_NEAR(left->Child(0)->GetTransform()->Position().y, 1.f, 0.02f);
    EXPECT_NEAR(right->Child(0)->GetTransform()->Position().x, 3.f, 0.02f);
}

TEST_F(PhysicsComponents, PreStepListenersRunBeforeEveryStep) {
    GameObject* crate = Crate("Crate", {0, 0, 0});
    Rigidbody* rb = crate->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    int calls = 0;
    PhysicsSystem& system = world->GetSystem<PhysicsSystem>();
    int id = system.AddPreStepListener([&](float dt) {
        ++calls;
        EXPECT_FLOAT_EQ(dt, DT);
        rb->AddForce({0, 10, 0}, ForceMode::Acceleration); // counters nothing but shows it acts this step
    });
    Steps(5);
    EXPECT_EQ(calls, 5);
    EXPECT_NEAR(rb->Velocity().y, 5 * 10 * DT, 1e-4f);
    system.RemovePreStepListener(id);
    Steps(2);
    EXPECT_EQ(calls, 5);
}

TEST_F(PhysicsComponents, BodyOfAnInactiveObjectWarnsAndKeepsSettings) {
    GameObject* crate = Crate("Crate", {0, 5, 0});
    crate->SetActive(false);
    Rigidbody* rb = crate->GetComponent<Rigidbody>();
    LogCapture log;
    rb->AddForce({1, 0, 0});
    EXPECT_EQ(log.Count(LogLevel::Warning, "PHYSICS: Rigidbody.AddForce on a body that is not running"), 1);
    rb->SetVelocity({0, 3, 0});
    EXPECT_FALSE(rb->Id().IsSet());
    crate->SetActive(true);
    EXPECT_TRUE(rb->Id().IsSet());
    EXPECT_NEAR(rb->Velocity().y, 3.f, 1e-5f) << "the velocity set while inactive carries over";
}

TEST_F(PhysicsComponents, BodyReadsGiveTheSimulatedStateWhileRunningAndTheObjectsOtherwise) {
    // a crate tumbling off a ledge: every read equals the world's own view of the body, bit for bit
    Floor();
    GameObject* crate = Crate("Crate", {0, 2, 0});
    Rigidbody* rb = crate->GetComponent<Rigidbody>();
    rb->SetAngularVelocity({1, 2, 3});
    rb->SetVelocity({2, 0, 1});
    Steps(10);
    auto bits = [](const auto& v) {
        std::vector<uint32_t> out;
        for (int i = 0; i < v.length(); ++i)
            out.push_back(std::bit_cast<uint32_t>(v[i]));
        return out;
    };
    PhysicsBody view = PhysicsSystem::Current()->GetWorld().Body(rb->Id());
    EXPECT_EQ(bits(rb->Position()), bits(view.Position()));
    EXPECT_EQ(bits(rb->Rotation()), bits(view.Rotation()));
    EXPECT_EQ(bits(rb->Velocity()), bits(view.Velocity()));
    EXPECT_EQ(bits(rb->AngularVelocity()), bits(view.AngularVelocity()));
    EXPECT_NE(rb->Velocity(), Vector3(0)) << "still moving: the reads are not defaults";

    // not running: the object's pose and the motion it keeps for when it runs again, unlogged
    LogCapture log;
    crate->SetActive(false);
    crate->GetTransform()->SetPositionAndRotation({5, 1, 0}, Quat::AngleAxis(30, {0, 1, 0}));
    rb->SetVelocity({0, 3, 0});
    EXPECT_EQ(rb->Position(), crate->GetTransform()->Position());
    EXPECT_EQ(rb->Rotation(), crate->GetTransform()->Rotation());
    EXPECT_EQ(rb->Velocity(), Vector3(0, 3, 0));
    EXPECT_EQ(log.Count(LogLevel::Warning, "PHYSICS"), 0);
}

TEST_F(PhysicsComponents, BodiesReadAndPushedTogetherMatchReadsAndForcesOneByOne) {
    // 40 twin pairs (more than one chunk), apart and floating; every fifth pair is not running
    GameObject* holder = GameObject::Create("Holder");
    std::vector<Rigidbody*> batched, alone;
    for (int i = 0; i < 40; ++i) {
        batched.push_back(FloatingPart(holder, {float(i), 0, 0}));
        alone.push_back(FloatingPart(holder, {float(i), 0, 10}));
        for (Rigidbody* rb : {batched.back(), alone.back()}) {
            rb->SetVelocity({0.1f * i, 1, -0.3f});
            if (i % 5 == 4) rb->GetGameObject()->SetActive(false);
        }
    }
    Steps(3);
    auto bits = [](const Vector3& v) {
        return std::vector<uint32_t>{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y),
                                     std::bit_cast<uint32_t>(v.z)};
    };
    std::vector<Vector3> positions(40), velocities(40), forces(40);
    Rigidbody::GetPositionsAndVelocities(batched.data(), 40, positions.data(), velocities.data());
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(bits(positions[i]), bits(batched[i]->Position())) << i;
        EXPECT_EQ(bits(velocities[i]), bits(batched[i]->Velocity())) << i;
        forces[i] = Vector3(1.5f * i, -2.f, 0.25f * i);
    }
    LogCapture log;
    Rigidbody::AddForces(batched.data(), forces.data(), 40, ForceMode::Acceleration);
    for (int i = 0; i < 40; ++i)
        alone[i]->AddForce(forces[i], ForceMode::Acceleration);
    EXPECT_EQ(log.Count(LogLevel::Warning, "PHYSICS: Rigidbody.AddForce on a body that is not running"), 16)
        << "each of the 8 + 8 bodies not running warns";
    Steps(1);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(bits(batched[i]->Velocity()), bits(alone[i]->Velocity())) << i;
        if (i % 5 != 4) {
            EXPECT_LT(batched[i]->Velocity().y, velocities[i].y) << "the force acted";
        }
    }
}

TEST_F(PhysicsComponents, ColliderJoinsTheBodyItIsReparentedUnderOnceItsOwnBodyGoes) {
    // a weapon lying on the floor is picked up: its body is removed and it moves into a hand
    Floor();
    GameObject* weapon = Crate("Weapon", {2, 0.5f, 0});
    GameObject* hand = GameObject::Create("Hand");
    hand->GetTransform()->SetPosition({0, 2, 0});
    Rigidbody* handBody = hand->AddComponent<Rigidbody>();
    handBody->SetIsKinematic(true);
    hand->AddComponent<SphereCollider>()->SetRadius(0.1f);
    Steps(5);
    BoxCollider* blade = weapon->GetComponent<BoxCollider>();
    ASSERT_EQ(blade->AttachedRigidbody(), weapon->GetComponent<Rigidbody>());

    // the body goes at the end of the frame (a frame too short for a physics step)
    Destroy(weapon->GetComponent<Rigidbody>());
    Step(1, 0.001f);
    weapon->GetTransform()->SetParent(hand->GetTransform(), false);
    weapon->GetTransform()->SetLocalPosition({0.5f, 0, 0});
    Steps(2);
    EXPECT_EQ(blade->AttachedRigidbody(), handBody);
    // it rides along with the hand and is found where the hand carries it
    hand->GetTransform()->SetPosition({0, 3, 0});
    Steps(2);
    EXPECT_NEAR(weapon->GetTransform()->Position().y, 3.f, 1e-4f);
    EXPECT_EQ(Physics::OverlapSphere({0.5f, 3, 0}, 0.1f, ALL_LAYERS), (std::vector<Collider*>{blade}));
}

namespace {

/// How game code moves a floating body by way of the object above it, and where the body's
/// centre (starting at (1, 2, 0) under a parent at the origin) must then be.
struct ParentMove {
    const char* name;
    void (*move)(Transform& parent);
    Vector3 expected;
};

const ParentMove PARENT_MOVES[] = {
    {"moved", [](Transform& p) { p.SetPosition({2, 0, -1}); }, {3, 2, -1}},
    {"turned", [](Transform& p) { p.SetRotation(Quat::AngleAxis(90, {0, 1, 0})); }, {0, 2, -1}},
    {"scaled", [](Transform& p) { p.SetLocalScale({2, 1, 1}); }, {2, 2, 0}},
    {"moved under a new parent",
     [](Transform& p) {
         GameObject* cart = GameObject::Create("Cart");
         cart->GetTransform()->SetPosition({0, 1, 0});
         p.SetParent(cart->GetTransform(), false);
     },
     {1, 3, 0}},
};

} // namespace

TEST_F(PhysicsComponents, MovingTheObjectAboveABodyCarriesTheBodyAlong) {
    for (const ParentMove& c : PARENT_MOVES) {
        SCOPED_TRACE(c.name);
        GameObject* holder = GameObject::Create("Holder");
        Rigidbody* rb = FloatingPart(holder, {1, 2, 0}, "Crate");
        GameObject* crate = rb->GetGameObject();
        // steps in which nothing moves leave the body where it is
        Steps(5);
        EXPECT_LT(glm::length(rb->Position() - Vector3(1, 2, 0)), 1e-5f);
        c.move(*holder->GetTransform());
        Steps(1);
        EXPECT_LT(glm::length(rb->Position() - c.expected), 1e-4f);
        EXPECT_LT(glm::length(crate->GetTransform()->Position() - c.expected), 1e-4f);
        // and it stays there once the holder rests again
        Steps(3);
        EXPECT_LT(glm::length(rb->Position() - c.expected), 1e-4f);
        Destroy(holder->GetTransform()->Root()->GetGameObject());
        Step(1, 0.001f);
    }
}

TEST_F(PhysicsComponents, BodiesMovedByGameCodeBetweenStepsJumpEachTimeAndOnlyThen) {
    // two floating bodies side by side under one parent, as a ragdoll's limbs are
    GameObject* holder = GameObject::Create("Holder");
    std::vector<Rigidbody*> bodies;
    for (float x : {-1.f, 1.f})
        bodies.push_back(FloatingPart(holder, {x, 1, 0}));
    Steps(3);
    // the second drifts: physics moves it, and game code leaves it alone
    bodies[1]->SetVelocity({0, 1, 0});
    Steps(5);
    EXPECT_NEAR(bodies[1]->Position().y, 1.f + 5 * DT, 1e-4f);
    // game code moves the first through its transform, then through the body, then puts the
    // transform back where physics left it: only the first two moves are jumps
    bodies[0]->GetTransform()->SetLocalPosition({-1, 3, 0});
    Steps(1);
    EXPECT_NEAR(bodies[0]->Position().y, 3.f, 1e-5f);
    bodies[0]->SetPosition({-2, 3, 0});
    Steps(1);
    EXPECT_NEAR(bodies[0]->Position().x, -2.f, 1e-5f);
    Vector3 left = bodies[0]->GetTransform()->LocalPosition();
    bodies[0]->GetTransform()->SetLocalPosition({5, 5, 5});
    bodies[0]->GetTransform()->SetLocalPosition(left);
    bodies[0]->SetVelocity({1, 0, 0});
    Steps(1);
    EXPECT_NEAR(bodies[0]->Position().x, -2.f + DT, 1e-5f) << "the body carries on from where it was";
    EXPECT_NEAR(bodies[1]->Position().y, 1.f + 8 * DT, 1e-4f);
}

TEST_F(PhysicsComponents, ASensorCarriedByABodyReportsAgainAfterTurningSolidAndBack) {
    // a sensor on a kinematic carrier that game code walks through a resting crate
    Floor();
    GameObject* crate = Crate("Crate", {0, 0.5f, 0});
    GameObject* carrier = GameObject::Create("Carrier");
    carrier->GetTransform()->SetPosition({-3, 0.5f, 0});
    carrier->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* sensorObject = carrier->AddChild("Sensor");
    auto* sensor = sensorObject->AddComponent<SphereCollider>();
    sensor->SetRadius(0.3f);
    sensor->SetIsTrigger(true);
    auto* log = crate->AddComponent<ContactLog>();
    auto walkThrough = [&] {
        for (int i = 0; i <= 60; ++i) {
            carrier->GetTransform()->SetPosition({-3.f + 0.1f * static_cast<float>(i), 0.5f, 0});
            Steps(1);
        }
    };
    walkThrough();
    EXPECT_EQ(log->Count("TriggerEnter:Sensor"), 1);
    EXPECT_EQ(log->Count("TriggerExit:Sensor"), 1);

    // solid for a while (the crate stays put: the carrier is back at the start), then a sensor
    // again, then off and on: each time the sensor is found where the carrier takes it
    sensor->SetIsTrigger(false);
    carrier->GetTransform()->SetPosition({-3, 0.5f, 0});
    Steps(5);
    sensor->SetIsTrigger(true);
    sensor->SetEnabled(false);
    Steps(1);
    sensor->SetEnabled(true);
    walkThrough();
    EXPECT_EQ(log->Count("TriggerEnter:Sensor"), 2);
    EXPECT_EQ(log->Count("TriggerExit:Sensor"), 2);
    EXPECT_EQ(log->Count("CollisionEnter:Sensor"), 0);
}

TEST_F(PhysicsComponents, ABodyPlacedThroughItsRigidbodyStaysExactlyWhereItWasPut) {
    // under a turned and shifted parent, the transform's pose only comes back to within
    // rounding: the body must keep the pose it was given, not be put again where the transform
    // says it is
    GameObject* holder = GameObject::Create("Holder");
    holder->GetTransform()->SetPositionAndRotation({0.1f, 0.2f, 0.3f}, Quat::AngleAxis(33, {0.3f, 1, 0.2f}));
    Rigidbody* rb = FloatingPart(holder, {1, 0, 0});
    Transform* part = rb->GetTransform();
    Steps(2);
    const Vector3 spots[] = {{1.1f, 2.3f, -0.7f}, {-0.37f, 0.91f, 5.3f}, {3.3f, -1.7f, 0.013f}};
    for (const Vector3& spot : spots) {
        rb->SetPosition(spot);
        rb->SetRotation(Quat::AngleAxis(71, {0.2f, 0.5f, 1}));
        Steps(2);
        EXPECT_EQ(rb->Position(), spot);
        EXPECT_LT(glm::length(part->Position() - spot), 1e-5f);
    }
}

TEST_F(PhysicsComponents, ScalingABodysObjectOrAnyObjectAboveItReshapesItsCollider) {
    // a ragdoll-like rig: parts with bodies under a holder, the holder under a root
    struct Case {
        const char* name;
        int scaled; // 0: the part, 1: the holder, 2: the root
    };
    for (const Case& c : {Case{"the part", 0}, Case{"the holder", 1}, Case{"the root", 2}}) {
        SCOPED_TRACE(c.name);
        GameObject* root = GameObject::Create("Root");
        GameObject* holder = root->AddChild("Holder");
        Rigidbody* rb = FloatingPart(holder, {1, 2, 0});
        FloatingPart(holder, {-1, 2, 0}, "Other");
        auto* sphere = rb->GetGameObject()->GetComponent<SphereCollider>();
        Steps(3);
        Transform* scaled = c.scaled == 0 ? rb->GetTransform() : c.scaled == 1 ? holder->GetTransform()
                                                                             : root->GetTransform();
        scaled->SetLocalScale({3, 3, 3});
        Steps(1);
        PhysicsCollider physics = world->GetSystem<PhysicsSystem>().GetWorld().Collider(sphere->Id());
        EXPECT_TRUE(physics.HasShape(sphere->ShapeFor({3, 3, 3})));
        EXPECT_FALSE(physics.HasShape(sphere->ShapeFor({1, 1, 1})));
        Destroy(root);
        Step(1, 0.001f);
    }
}

TEST_F(PhysicsComponents, ABodyWhosePhysicsBodyWasDestroyedUnderItWarnsOnceItsObjectMoves) {
    // two parts under one holder; the physics body of one is destroyed behind its component
    GameObject* holder = GameObject::Create("Holder");
    Rigidbody* lost = FloatingPart(holder, {1, 0, 0});
    FloatingPart(holder, {-1, 0, 0}, "Kept");
    Steps(2);
    world->GetSystem<PhysicsSystem>().GetWorld().DestroyBody(lost->Id());
    LogCapture log;
    Steps(2);
    EXPECT_EQ(log.Count(LogLevel::Warning, "on a destroyed body"), 0) << "nothing moved it";
    // the holder moves during a step (from a pre-step listener) and so the part's object, which
    // physics can no longer follow: the next step finds it away from where physics left it
    PhysicsSystem& system = world->GetSystem<PhysicsSystem>();
    bool moved = false;
    int id = system.AddPreStepListener([&](float) {
        if (!moved) holder->GetTransform()->SetPosition({0, 1, 0});
        moved = true;
    });
    Steps(1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "on a destroyed body"), 0);
    Steps(1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "PHYSICS: SetPosition on a destroyed body"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "PHYSICS: SetRotation on a destroyed body"), 1);
    system.RemovePreStepListener(id);
}

TEST_F(PhysicsComponents, ABodyMovedAndTurnedInOneCallEndsAsTwoCallsLeaveIt) {
    // twin parts under one turned and shifted holder, kept from touching each other: one placed
    // by SetPosition then SetRotation, the other by SetPositionAndRotation, again and again
    for (bool kinematic : {true, false}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        GameObject* holder = GameObject::Create("Holder");
        holder->GetTransform()->SetPositionAndRotation({0.1f, 0.2f, 0.3f}, Quat::AngleAxis(33, {0.3f, 1, 0.2f}));
        Rigidbody* apart = FloatingPart(holder, {1, 0, 0}, "Apart");
        Rigidbody* together = FloatingPart(holder, {1, 0, 0}, "Together");
        Physics::IgnoreCollision(apart->GetGameObject()->GetComponent<SphereCollider>(),
                                 together->GetGameObject()->GetComponent<SphereCollider>());
        for (Rigidbody* rb : {apart, together}) {
            rb->SetIsKinematic(kinematic);
            rb->SetAngularVelocity({0.5f, -1, 2});
        }
        Steps(2);
        const Vector3 spots[] = {{1.1f, 2.3f, -0.7f}, {-0.37f, 0.91f, 5.3f}, {3.3f, -1.7f, 0.013f}};
        float angle = 20;
        for (const Vector3& spot : spots) {
            const Quaternion turn = Quat::AngleAxis(angle += 37, {0.2f, 0.5f, 1});
            apart->SetPosition(spot);
            apart->SetRotation(turn);
            together->SetPositionAndRotation(spot, turn);
            Steps(2);
            Transform* a = apart->GetTransform();
            Transform* b = together->GetTransform();
            EXPECT_EQ(a->LocalPosition(), b->LocalPosition());
            EXPECT_EQ(a->LocalRotation(), b->LocalRotation());
            EXPECT_EQ(apart->Position(), together->Position());
            EXPECT_EQ(apart->Rotation(), together->Rotation());
            EXPECT_EQ(apart->AngularVelocity(), together->AngularVelocity());
            // physics noted the pose it was given: the transform's rounding moves neither
            if (kinematic) {
                EXPECT_EQ(together->Position(), spot);
            }
        }
        Destroy(holder);
        Step(1, 0.001f);
    }
}
