#pragma once
// Joint: ties its object's Rigidbody to a connected Rigidbody (or to the world) in the manner
// of a configurable joint with every linear axis locked: each angular axis is locked, limited or
// free, and a servo drive turns the body toward a target rotation relative to its parent. The
// rest pose (all angles zero) is the pose when the joint starts running.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/physics/PhysicsSettings.h"

namespace platform {

class PhysicsSystem;
class Rigidbody;

class Joint : public Component {
    PLATFORM_COMPONENT(Joint)

    Joint() = default;
    /// Copies the settings (a connected body inside a copied hierarchy is remapped to the copy).
    Joint(const Joint& other);
    ~Joint() override;

    /// The parent body; null ties the body to the world.
    Rigidbody* ConnectedBody() const;
    /// Changes the parent; a running joint is rebuilt from the current pose.
    void SetConnectedBody(Rigidbody* body);
    /// The joint's position in the object's local space.
    Vector3 Anchor() const { return settings_.anchor; }
    void SetAnchor(const Vector3& anchor);
    /// The joint's X axis in the object's local space.
    Vector3 Axis() const { return settings_.axis; }
    void SetAxis(const Vector3& axis);
    /// The joint's Y axis in the object's local space (made orthogonal to Axis).
    Vector3 SecondaryAxis() const { return settings_.secondaryAxis; }
    void SetSecondaryAxis(const Vector3& axis);

    JointMotion AngularXMotion() const { return settings_.angularX.motion; }
    void SetAngularXMotion(JointMotion motion);
    JointMotion AngularYMotion() const { return settings_.angularY.motion; }
    void SetAngularYMotion(JointMotion motion);
    JointMotion AngularZMotion() const { return settings_.angularZ.motion; }
    void SetAngularZMotion(JointMotion motion);
    SoftJointLimit LowAngularXLimit() const { return settings_.angularX.low; }
    void SetLowAngularXLimit(const SoftJointLimit& limit);
    SoftJointLimit HighAngularXLimit() const { return settings_.angularX.high; }
    void SetHighAngularXLimit(const SoftJointLimit& limit);
    /// Symmetric limit around Y: ±limitDegrees.
    SoftJointLimit AngularYLimit() const { return settings_.angularY.high; }
    void SetAngularYLimit(const SoftJointLimit& limit);
    /// Symmetric limit around Z: ±limitDegrees.
    SoftJointLimit AngularZLimit() const { return settings_.angularZ.high; }
    void SetAngularZLimit(const SoftJointLimit& limit);
    /// Euler order of the joint's angles; read when the joint is built.
    JointRotationOrder RotationOrder() const { return settings_.rotationOrder; }
    void SetRotationOrder(JointRotationOrder order);

    JointDrive Drive() const { return settings_.drive; }
    void SetDrive(const JointDrive& drive);
    /// The drive's goal: this body's rotation relative to its parent, in joint axes.
    Quaternion TargetRotation() const { return settings_.targetRotation; }
    void SetTargetRotation(const Quaternion& rotation);
    /// SetTargetRotation of each of count joints (null ones skipped), as a ragdoll sets its every
    /// step: the same targets, worked out in passes over all of them, so that one joint's chain
    /// of roots, divisions and arc functions overlaps the next one's.
    static void SetTargetRotations(Joint* const* joints, const Quaternion* rotations, int count);
    bool EnableCollision() const { return settings_.enableCollision; }
    void SetEnableCollision(bool enable);
    float BreakForce() const { return settings_.breakForce; }
    void SetBreakForce(float force);
    /// True once the joint broke; it then holds nothing (destroy it or rebuild by re-enabling).
    bool IsBroken() const;
    /// The mass scale of this joint's body (see Rigidbody::MassScale).
    float MassScale() const;
    void SetMassScale(float scale);

    /// The body's rotation relative to its parent now, in joint axes (identity when not running).
    Quaternion CurrentRotation() const;
    /// The joint's angles now in degrees (zero when not running).
    Vector3 CurrentAngles() const;
    /// The joint in the physics world; unset while not running.
    JointId Id() const { return id_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    /// Rebuilds a running joint at its next flush.
    void MarkChanged();
    /// Pushes the angular limits to a running joint.
    void ApplyLimits();

    JointSettings settings_;
    Handle<Rigidbody> connectedBody_;
    PhysicsSystem* system_ = nullptr;
    JointId id_;
    bool dirty_ = true;
};

} // namespace platform
