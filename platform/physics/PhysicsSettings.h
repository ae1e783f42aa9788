#pragma once
// Settings records from which the physics world builds its bodies, colliders and joints.
// Every field has a default that gives a sensible object, so callers set only what differs.

#include "platform/physics/PhysicsTypes.h"

#include <string>

namespace platform {

/// How the world steps.
struct PhysicsWorldSettings {
    Vector3 gravity{0, -9.81f, 0};
    float fixedStep = 0.02f;   ///< seconds of one Step() without an argument (50 Hz)
    int solverIterations = 8; ///< 8 holds ragdolls; each one more costs about 5 % of a step of ragdolls
    float jointStopErp = 0.8f; ///< how hard joint limits and locked axes pull back (0.2 lets chains stretch)
    /// m/s no dynamic body exceeds: faster velocities, and forces that would give them within one
    /// step, are scaled down (an absurd blow throws a body hard instead of blowing the world up)
    float maxLinearSpeed = 300.f;
};

/// A rigid body; it has no shape until colliders are added to it.
struct BodySettings {
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 velocity{0};
    Vector3 angularVelocity{0};
    float mass = 1.f;          ///< kilograms
    float linearDrag = 0.f;    ///< per second: each step scales the velocity by 1 / (1 + drag · dt)
    float angularDrag = 0.05f; ///< per second, applied like linearDrag to the spin
    /// Scales the inverse mass and inertia that contacts and joints see (2 makes the body act
    /// half as heavy in them); forces keep using the plain mass.
    float massScale = 1.f;
    bool kinematic = false; ///< moved only by MovePosition/MoveRotation and pose setters
    bool useGravity = true;
    bool allowSleep = true; ///< false keeps the body simulated even when it comes to rest
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false; ///< world axes
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false; ///< world axes
    CollisionDetection collisionDetection = CollisionDetection::Discrete;
    /// Continuous detection starts above this many metres of motion in a step; 0 picks the
    /// radius of the body's smallest collider.
    float ccdMotionThreshold = 0.f;
    /// Radius of the sphere swept for continuous detection; 0 picks 0.8 × that radius.
    float ccdSweptSphereRadius = 0.f;
    void* userPointer = nullptr; ///< for the engine layer above; never read by the world
};

/// A collider on a body (placed relative to the body) or a static collider (placed in the world).
struct ColliderSettings {
    ColliderShape shape;
    Vector3 localPosition{0};             ///< offset from the body's origin, or world position when static
    Quaternion localRotation{1, 0, 0, 0}; ///< relative to the body, or world rotation when static
    PhysicsMaterial material;
    bool isTrigger = false; ///< reports overlaps and never pushes
    int layer = 0;          ///< 0-31
    std::string tag = "Untagged";
    void* userPointer = nullptr; ///< for the engine layer above; never read by the world
};

/// What an angular axis of a joint may do.
enum class JointMotion { Locked, Limited, Free };

/// One end of a joint's angular range.
struct SoftJointLimit {
    float limitDegrees = 0.f;
    float bounciness = 0.f; ///< 0 stops dead at the limit, 1 bounces back at full speed
    /// Kept with the limit for the game's joint records. Bullet's joint solves its limits as
    /// soon as they are set (as with an unlimited contact distance), so this does not change
    /// the simulation.
    float contactDistance = 0.f;
};

/// The angular range of one joint axis.
struct JointAxisLimits {
    JointMotion motion = JointMotion::Free;
    SoftJointLimit low{-45.f};
    SoftJointLimit high{45.f};
};

/// Which Euler order the joint measures its angles in. The middle axis of the order is limited
/// to ±90°, so Auto puts the axis with the narrowest range in the middle.
enum class JointRotationOrder { Auto, XYZ, XZY, YXZ, YZX, ZXY, ZYX };

/// A servo drive that turns the jointed body toward the joint's target rotation.
struct JointDrive {
    bool enabled = false;
    float maxTorque = 100.f; ///< N·m per axis; the muscle strength
    float maxSpeed = 20.f;   ///< radians per second the servo may ask for
    float erp = 0.5f;        ///< share of the remaining angle the servo closes per step
};

/// A joint between a body and its connected body (or the world) with the linear axes locked.
/// Its angles measure the body relative to the connected body, zero at the pose of creation.
struct JointSettings {
    BodyId body;                    ///< the jointed body (a limb)
    BodyId connectedBody;           ///< its parent; unset joins the body to the world
    Vector3 anchor{0};              ///< joint position in the body's local space
    Vector3 axis{1, 0, 0};          ///< the joint's X axis in the body's local space
    Vector3 secondaryAxis{0, 1, 0}; ///< the joint's Y axis (made orthogonal to axis)
    JointAxisLimits angularX, angularY, angularZ;
    JointRotationOrder rotationOrder = JointRotationOrder::Auto;
    JointDrive drive;
    Quaternion targetRotation{1, 0, 0, 0}; ///< the drive's goal, in joint axes
    bool enableCollision = false;          ///< whether the two jointed bodies collide with each other
    float breakForce = 0.f; ///< newtons of constraint force that break the joint; 0 never breaks
};

} // namespace platform
