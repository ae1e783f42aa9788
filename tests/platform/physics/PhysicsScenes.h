#pragma once
// Scenes shared by the physics tests and the physics benchmark: a floor, a ragdoll-like rig of
// eleven jointed bodies with servo drives, and a pile of mixed bodies.

#include "platform/physics/Physics.h"

#include <vector>

namespace physics_scenes {

using namespace platform;

/// A static box whose top face lies at y = topY.
inline ColliderId AddFloor(PhysicsWorld& world, float topY = 0.f, int layer = 0) {
    ColliderSettings floor;
    floor.shape = ColliderShape::Box(Vector3(20, 0.5f, 20));
    floor.localPosition = Vector3(0, topY - 0.5f, 0);
    floor.material.friction = 0.8f;
    floor.layer = layer;
    return world.CreateStaticCollider(floor);
}

/// A body with one collider, on one layer.
inline BodyId AddBody(PhysicsWorld& world, const Vector3& position, const ColliderShape& shape, float mass,
                      int layer = 0) {
    BodySettings body;
    body.position = position;
    body.mass = mass;
    BodyId id = world.CreateBody(body);
    ColliderSettings collider;
    collider.shape = shape;
    collider.layer = layer;
    world.AddCollider(id, collider);
    return id;
}

/// An eleven-body humanoid rig: pelvis, chest, head, upper and lower arms, thighs and shins.
struct Rig {
    std::vector<BodyId> bodies;
    std::vector<JointId> joints;
    std::vector<Vector3> restPositions; // where each body stands in the rest pose
    std::vector<float> pinWeights;      // how hard each body is pinned to that pose
};

/// Builds a rig standing with its feet at the origin's height; every joint drives toward the
/// rest pose with muscle torques of a human's order.
inline Rig AddRig(PhysicsWorld& world, const Vector3& origin, int layer = 0) {
    Rig rig;
    auto part = [&](const Vector3& at, const ColliderShape& shape, float mass, float pinWeight) {
        BodySettings body;
        body.position = origin + at;
        body.mass = mass;
        body.linearDrag = 0.05f;
        body.angularDrag = 2.f;
        body.allowSleep = false; // a live fighter
        BodyId id = world.CreateBody(body);
        ColliderSettings collider;
        collider.shape = shape;
        collider.layer = layer;
        collider.material.friction = 0.8f;
        world.AddCollider(id, collider);
        rig.bodies.push_back(id);
        rig.restPositions.push_back(origin + at);
        rig.pinWeights.push_back(pinWeight);
        return id;
    };
    auto joint = [&](BodyId child, BodyId parent, const Vector3& worldAnchor, float lowX, float highX,
                     float y, float z, float torque) {
        JointSettings s;
        s.body = child;
        s.connectedBody = parent;
        s.anchor = origin + worldAnchor - world.Body(child).Position();
        auto limits = [](float lo, float hi) {
            JointAxisLimits l;
            l.motion = hi > lo ? JointMotion::Limited : JointMotion::Locked;
            l.low.limitDegrees = lo;
            l.high.limitDegrees = hi;
            return l;
        };
        s.angularX = limits(lowX, highX);
        s.angularY = limits(-y, y);
        s.angularZ = limits(-z, z);
        s.drive.enabled = true;
        s.drive.maxTorque = torque;
        rig.joints.push_back(world.CreateJoint(s));
    };

    BodyId pelvis = part({0, 1.0f, 0}, ColliderShape::Capsule(0.12f, 0.4f, CapsuleDirection::X), 12, 1.f);
    BodyId chest = part({0, 1.32f, 0}, ColliderShape::Box({0.15f, 0.15f, 0.1f}), 15, 0.6f);
    BodyId head = part({0, 1.62f, 0}, ColliderShape::Sphere(0.11f), 5, 0.3f);
    BodyId upperArmL =
        part({-0.33f, 1.4f, 0}, ColliderShape::Capsule(0.05f, 0.3f, CapsuleDirection::X), 2, 0.2f);
    BodyId lowerArmL =
        part({-0.63f, 1.4f, 0}, ColliderShape::Capsule(0.045f, 0.28f, CapsuleDirection::X), 1.5f, 0.2f);
    BodyId upperArmR =
        part({0.33f, 1.4f, 0}, ColliderShape::Capsule(0.05f, 0.3f, CapsuleDirection::X), 2, 0.2f);
    BodyId lowerArmR =
        part({0.63f, 1.4f, 0}, ColliderShape::Capsule(0.045f, 0.28f, CapsuleDirection::X), 1.5f, 0.2f);
    BodyId thighL = part({-0.1f, 0.66f, 0}, ColliderShape::Capsule(0.07f, 0.42f), 7, 0.4f);
    BodyId shinL = part({-0.1f, 0.22f, 0}, ColliderShape::Capsule(0.055f, 0.42f), 4, 0.3f);
    BodyId thighR = part({0.1f, 0.66f, 0}, ColliderShape::Capsule(0.07f, 0.42f), 7, 0.4f);
    BodyId shinR = part({0.1f, 0.22f, 0}, ColliderShape::Capsule(0.055f, 0.42f), 4, 0.3f);

    joint(chest, pelvis, {0, 1.15f, 0}, -30, 30, 20, 20, 400);       // waist
    joint(head, chest, {0, 1.5f, 0}, -40, 40, 30, 30, 60);           // neck
    joint(upperArmL, chest, {-0.17f, 1.4f, 0}, -60, 60, 80, 60, 90); // shoulders
    joint(upperArmR, chest, {0.17f, 1.4f, 0}, -60, 60, 80, 60, 90);
    joint(lowerArmL, upperArmL, {-0.48f, 1.4f, 0}, 0, 0, 0, 120, 60); // elbows bend around Z
    joint(lowerArmR, upperArmR, {0.48f, 1.4f, 0}, 0, 0, 0, 120, 60);
    joint(thighL, pelvis, {-0.1f, 0.88f, 0}, -90, 30, 30, 30, 300); // hips
    joint(thighR, pelvis, {0.1f, 0.88f, 0}, -90, 30, 30, 30, 300);
    joint(shinL, thighL, {-0.1f, 0.44f, 0}, 0, 120, 0, 0, 250); // knees bend around X
    joint(shinR, thighR, {0.1f, 0.44f, 0}, 0, 120, 0, 0, 250);
    (void)head;
    (void)lowerArmL;
    (void)lowerArmR;
    (void)shinL;
    (void)shinR;
    return rig;
}

/// Pins a rig to its rest pose as an animated puppet is pinned: per body a critically damped
/// pull toward the pose (10 rad/s, capped at 30 m/s²) plus gravity compensation, both scaled
/// by the body's pin weight. Call it from the world's pre-step callback.
inline void PinRig(PhysicsWorld& world, const Rig& rig) {
    constexpr float FREQUENCY = 10.f; // rad/s
    constexpr float MAX_PULL = 30.f;  // m/s²
    for (size_t i = 0; i < rig.bodies.size(); ++i) {
        PhysicsBody body = world.Body(rig.bodies[i]);
        float w = rig.pinWeights[i];
        Vector3 pull = (rig.restPositions[i] - body.Position()) * (FREQUENCY * FREQUENCY) -
                       body.Velocity() * (2.f * FREQUENCY);
        pull = Vec::ClampMagnitude(pull, MAX_PULL);
        body.AddForce((pull - world.Gravity()) * w, ForceMode::Acceleration);
    }
}

/// A floor, a row of rigs and a pile of boxes, spheres and capsules dropped onto it.
inline void AddPile(PhysicsWorld& world, int count) {
    for (int i = 0; i < count; ++i) {
        Vector3 at(static_cast<float>(i % 5) * 0.7f - 1.4f, 1.f + static_cast<float>(i / 5) * 0.8f,
                   static_cast<float>(i % 3) * 0.3f - 0.3f);
        ColliderShape shape = i % 3 == 0   ? ColliderShape::Box(Vector3(0.25f))
                              : i % 3 == 1 ? ColliderShape::Sphere(0.25f)
                                           : ColliderShape::Capsule(0.15f, 0.6f, CapsuleDirection::Z);
        BodyId body = AddBody(world, at, shape, 1.f + static_cast<float>(i % 4));
        world.Body(body).SetAngularVelocity(Vector3(0.3f * static_cast<float>(i % 7), 0.1f, -0.2f));
    }
}

} // namespace physics_scenes
