#pragma once
// Rigidbody: puts its GameObject under physics. The colliders on the object and its children
// (down to the next Rigidbody) become the body's shape; every physics step the object's
// transform follows the body, and a transform moved by game code moves the body (a kinematic
// body sweeps there, pushing what is in the way; a dynamic one is teleported).

#include "platform/engine/Component.h"
#include "platform/physics/PhysicsSettings.h"

namespace platform {

class PhysicsSystem;

class Rigidbody : public Component {
    PLATFORM_COMPONENT(Rigidbody)

    Rigidbody() = default;
    /// Copies the settings; the copy gets its own body once it runs.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float Mass() const { return settings_.mass; }
    /// Kilograms; values ≤ 0 are logged and ignored.
    void SetMass(float mass);
    /// Linear drag per second (each step divides the velocity by 1 + drag · dt).
    float Drag() const { return settings_.linearDrag; }
    void SetDrag(float drag);
    float AngularDrag() const { return settings_.angularDrag; }
    void SetAngularDrag(float drag);
    bool IsKinematic() const { return settings_.kinematic; }
    void SetIsKinematic(bool kinematic);
    bool UseGravity() const { return settings_.useGravity; }
    void SetUseGravity(bool useGravity);
    /// Scales the inverse mass that contacts and joints see (a joint's mass scale lands here).
    float MassScale() const { return settings_.massScale; }
    void SetMassScale(float scale);
    bool AllowSleep() const { return settings_.allowSleep; }
    /// false keeps the body awake: live fighters.
    void SetAllowSleep(bool allowSleep);
    bool IsSleeping() const;
    void WakeUp();
    /// Freezes rotation around the world axes whose flag is set.
    void SetFreezeRotation(bool x, bool y, bool z);
    /// Freezes motion along the world axes whose flag is set.
    void SetFreezePosition(bool x, bool y, bool z);
    CollisionDetection CollisionDetectionMode() const { return settings_.collisionDetection; }
    void SetCollisionDetectionMode(CollisionDetection mode);

    /// The body's position (its centre of mass), or the object's while it has no body.
    Vector3 Position() const;
    /// Teleports body and object.
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    /// SetPosition then SetRotation in one teleport of the body (a walker moves and turns its
    /// capsule every step): body and object end as the two calls leave them.
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    /// Kinematic bodies: moves there during the next step, pushing what is in the way.
    void MovePosition(const Vector3& position);
    /// Kinematic bodies: turns there during the next step.
    void MoveRotation(const Quaternion& rotation);
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);
    /// Velocity of the body's material point at a world position.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    /// Adds a force at the centre of mass; Force and Acceleration act over the next step.
    /// A body that does not exist yet (object inactive) ignores it with a warning.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    /// Position and Velocity of each of count bodies, read in passes over all of them so that
    /// their scattered records are fetched together rather than one after another (a ragdoll
    /// reads its every body each step).
    static void GetPositionsAndVelocities(Rigidbody* const* bodies, int count, Vector3* positions,
                                          Vector3* velocities);
    /// AddForce of forces[i] to bodies[i] for each of count bodies, in the same way.
    static void AddForces(Rigidbody* const* bodies, const Vector3* forces, int count, ForceMode mode);

    /// The body in the physics world; unset while the component is not running.
    BodyId Id() const { return id_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    /// The live body, or null (logging the call when it expects one).
    bool Live(const char* call) const;

    BodySettings settings_;
    PhysicsSystem* system_ = nullptr; // the system holding the body while running
    BodyId id_;
    Vector3 writtenPosition_{0}; // the object's pose as physics last left it
    Quaternion writtenRotation_{1, 0, 0, 0};
};

} // namespace platform
