#pragma once
// PhysicsBody: a view of one rigid body of a PhysicsWorld. Views are cheap to copy and never own
// the body; once the body is destroyed every call logs a warning and returns a default.

#include "platform/physics/PhysicsTypes.h"

#include <vector>

namespace platform {

namespace detail {
class PhysicsState;
struct BodyRecord;
/// PhysicsBody::AddForce and AddTorque on a record already looked up (a Rigidbody has it at
/// hand): kinematic records and non-finite values are left alone, the latter logged.
void AddForceTo(BodyRecord& record, const Vector3& force, ForceMode mode);
void AddTorqueTo(BodyRecord& record, const Vector3& torque, ForceMode mode);
} // namespace detail

class PhysicsBody {
public:
    PhysicsBody(detail::PhysicsState* state, BodyId id) : state_(state), id_(id) {}

    BodyId Id() const { return id_; }
    /// True while the body exists.
    bool IsValid() const;

    // Pose. The body's origin is its centre of mass.
    Vector3 Position() const;
    /// Teleports the body (no velocity is implied).
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const;
    /// Teleports the body's rotation.
    void SetRotation(const Quaternion& rotation);
    /// SetPosition then SetRotation as one teleport: the same pose, targets and velocities, with
    /// one look-up, one trigger sync and one moved mark. A non-finite part is logged and left out.
    void SetPose(const Vector3& position, const Quaternion& rotation);
    /// Kinematic bodies: moves to the position during the next step, pushing what is in the
    /// way. Dynamic bodies are teleported instead (and a warning is logged).
    void MovePosition(const Vector3& position);
    /// Kinematic bodies: turns to the rotation during the next step (see MovePosition).
    void MoveRotation(const Quaternion& rotation);

    // Motion.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& velocity);
    /// Radians per second around each world axis.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);
    /// Velocity of the body's material point at a world position.
    Vector3 PointVelocity(const Vector3& worldPoint) const;
    /// Adds a force at the centre of mass (see ForceMode). Kinematic bodies ignore forces.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Adds a torque around the centre of mass (N·m for Force; rad/s² for Acceleration;
    /// N·m·s for Impulse; rad/s for VelocityChange).
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    /// Adds a force at a world point, which also spins the body. Acceleration and
    /// VelocityChange are taken as Force and Impulse times the body's mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);

    // Settings.
    float Mass() const;
    /// Kilograms; values ≤ 0 are logged and ignored.
    void SetMass(float mass);
    float MassScale() const;
    /// Scales the inverse mass that contacts and joints see; values ≤ 0 are logged and ignored.
    void SetMassScale(float scale);
    float LinearDrag() const;
    void SetLinearDrag(float drag);
    float AngularDrag() const;
    void SetAngularDrag(float drag);
    bool IsKinematic() const;
    /// Switches between kinematic (moved by calls, velocity zeroed) and dynamic.
    void SetKinematic(bool kinematic);
    bool UseGravity() const;
    void SetUseGravity(bool useGravity);
    bool AllowSleep() const;
    /// false keeps the body awake (live fighters); true lets it sleep once it rests.
    void SetAllowSleep(bool allowSleep);
    /// True while Bullet has put the body to sleep.
    bool IsSleeping() const;
    /// Wakes a sleeping body.
    void WakeUp();
    /// Freezes rotation around the world axes whose flag is set.
    void SetFreezeRotation(bool x, bool y, bool z);
    /// The rotation freeze flags as (x, y, z) in 0/1.
    Vector3 FreezeRotation() const;
    /// Freezes motion along the world axes whose flag is set.
    void SetFreezePosition(bool x, bool y, bool z);
    Vector3 FreezePosition() const;
    CollisionDetection Detection() const;
    void SetCollisionDetection(CollisionDetection mode);
    /// Diagonal of the inertia tensor in the body's axes (kg·m²), as the solver sees it.
    Vector3 InertiaTensor() const;
    void* UserPointer() const;
    void SetUserPointer(void* pointer);
    /// The body's colliders in creation order.
    std::vector<ColliderId> Colliders() const;

private:
    detail::BodyRecord* Record(const char* call) const;
    /// Puts the body at once at the given parts of a new pose (null: kept), as SetPosition,
    /// SetRotation and SetPose do once their arguments passed.
    void Teleport(detail::BodyRecord& r, const Vector3* position, const Quaternion* rotation) const;
    detail::PhysicsState* state_;
    BodyId id_;
};

} // namespace platform
