#pragma once
// Plain data shared by the physics world and its callers: handles, force modes, shapes,
// materials, query filters, query hits and the contact notifications of one step.

#include "platform/engine/Layers.h"
#include "platform/engine/Math.h"

#include <compare>
#include <cstdint>
#include <vector>

namespace platform {

/// A handle to a rigid body: a slot index plus a generation, so a handle to a destroyed body
/// never reaches the body that later reuses its slot. The default handle is invalid.
struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0;
    /// True for a handle that was ever returned by the world (it may still be stale).
    bool IsSet() const { return generation != 0; }
    auto operator<=>(const BodyId&) const = default;
};

/// A handle to a collider (on a body or static), built like BodyId.
struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;
    /// True for a handle that was ever returned by the world (it may still be stale).
    bool IsSet() const { return generation != 0; }
    auto operator<=>(const ColliderId&) const = default;
};

/// A handle to a joint, built like BodyId.
struct JointId {
    uint32_t index = 0;
    uint32_t generation = 0;
    /// True for a handle that was ever returned by the world (it may still be stale).
    bool IsSet() const { return generation != 0; }
    auto operator<=>(const JointId&) const = default;
};

/// How AddForce and AddTorque read their argument, as in common game engines.
enum class ForceMode {
    Force,          ///< newtons, acting over the next step and scaled by the body's mass
    Acceleration,   ///< metres per second squared, acting over the next step, mass ignored
    Impulse,        ///< newton-seconds, applied at once and scaled by the body's mass
    VelocityChange, ///< metres per second, applied at once, mass ignored
};

/// Whether fast bodies are swept between steps so that they do not pass through thin colliders.
enum class CollisionDetection { Discrete, Continuous };

/// The local axis a capsule's length runs along.
enum class CapsuleDirection { X, Y, Z };

/// The kind of geometry a ColliderShape describes.
enum class ShapeType { Box, Sphere, Capsule, ConvexHull, Cylinder };

/// The geometry of one collider in its own local space (metres).
struct ColliderShape {
    ShapeType type = ShapeType::Box;
    Vector3 halfExtents{0.5f};                        ///< box
    float radius = 0.5f;                              ///< sphere, capsule and cylinder
    float height = 2.f;                               ///< capsule (end to end, caps included), cylinder
    CapsuleDirection direction = CapsuleDirection::Y; ///< capsule
    std::vector<Vector3> points;                      ///< convex hull corner points

    /// A box with the given half sizes.
    static ColliderShape Box(const Vector3& halfExtents);
    /// A sphere around the local origin.
    static ColliderShape Sphere(float radius);
    /// A capsule; height is end to end, so it is at least twice the radius.
    static ColliderShape Capsule(float radius, float height,
                                 CapsuleDirection direction = CapsuleDirection::Y);
    /// The convex hull of a cloud of points.
    static ColliderShape ConvexHull(std::vector<Vector3> points);
    /// An upright cylinder (along local Y) centred on the local origin, flat top and bottom.
    static ColliderShape Cylinder(float radius, float height);
    bool operator==(const ColliderShape&) const = default;
};

/// How a collider's surface reacts in contacts. Two touching materials combine by averaging.
struct PhysicsMaterial {
    float friction = 0.6f;
    float restitution = 0.f;
    bool operator==(const PhysicsMaterial&) const = default;
};


/// Which colliders a query may report.
struct QueryFilter {
    uint32_t layerMask = ALL_LAYERS; ///< a collider counts when the bit of its layer is set
    bool includeTriggers = false;    ///< trigger colliders count too
    BodyId ignoreBody;               ///< colliders of this body never count (the caster itself)
};

/// The closest point where a ray meets a collider.
struct RayHit {
    ColliderId collider;
    BodyId body;        ///< the collider's body; unset for a static collider
    Vector3 point{0};   ///< world position of the hit
    Vector3 normal{0};  ///< surface normal at the hit, pointing back toward the ray
    float distance = 0; ///< metres from the ray's origin
};

/// Where a swept shape first touches a collider.
struct SweepHit {
    ColliderId collider;
    BodyId body;        ///< unset for a static collider
    Vector3 point{0};   ///< world contact point
    Vector3 normal{0};  ///< surface normal at the contact, pointing back toward the sweep
    float distance = 0; ///< metres travelled before the contact
    float fraction = 0; ///< distance divided by the sweep's length
};

/// Where a notification stands in the life of a contact between two colliders.
enum class ContactPhase { Enter, Stay, Exit };

/// A trigger and another collider started, kept or stopped overlapping. When both are
/// triggers the pair is reported once, with the older collider as trigger.
struct TriggerEvent {
    ColliderId trigger;
    ColliderId other;
    ContactPhase phase = ContactPhase::Enter;
};

/// One contact point of a collision, seen from collider A of the event.
struct ContactPointInfo {
    Vector3 point{0};     ///< world position (on B's surface)
    Vector3 normal{0};    ///< points from B toward A
    float separation = 0; ///< negative while the surfaces overlap
    float impulse = 0;    ///< newton-seconds the solver pushed along the normal in this step
};

/// Two solid colliders started, kept or stopped touching. A is the older collider.
struct CollisionEvent {
    ColliderId colliderA;
    ColliderId colliderB;
    BodyId bodyA; ///< unset for a static collider
    BodyId bodyB;
    ContactPhase phase = ContactPhase::Enter;
    Vector3 impulse{0};          ///< total contact impulse on A in this step (N·s); zero on Exit
    Vector3 relativeVelocity{0}; ///< velocity of A's surface relative to B's at the contacts, before the step
    std::vector<ContactPointInfo> contacts; ///< empty on Exit
};

} // namespace platform
