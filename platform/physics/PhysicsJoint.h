#pragma once
// PhysicsJoint: a view of one joint of a PhysicsWorld. The joint holds its body at the anchor
// of its connected body (all linear axes locked) and limits and drives the body's rotation
// relative to that parent, measured in the joint's axes from the pose at creation.

#include "platform/physics/PhysicsSettings.h"

namespace platform {

namespace detail {
class PhysicsState;
struct JointRecord;
} // namespace detail

class PhysicsJoint {
public:
    PhysicsJoint(detail::PhysicsState* state, JointId id) : state_(state), id_(id) {}

    JointId Id() const { return id_; }
    /// True while the joint exists (a broken joint still exists until destroyed).
    bool IsValid() const;
    BodyId Body() const;
    /// Unset when the joint holds its body to the world.
    BodyId ConnectedBody() const;

    /// Limits of one angular axis (0 = X, 1 = Y, 2 = Z); defaults for a bad axis or joint.
    JointAxisLimits AxisLimits(int axis) const;
    /// Sets the limits of one angular axis; bad axes are logged and ignored.
    void SetAxisLimits(int axis, const JointAxisLimits& limits);
    JointDrive Drive() const;
    void SetDrive(const JointDrive& drive);
    /// The drive's goal: the body's rotation relative to its parent, in joint axes.
    Quaternion TargetRotation() const;
    void SetTargetRotation(const Quaternion& rotation);
    bool EnableCollision() const;
    /// Lets the two jointed bodies collide with each other (or not).
    void SetEnableCollision(bool enable);
    float BreakForce() const;
    /// Newtons of constraint force that break the joint; 0 never breaks.
    void SetBreakForce(float force);
    /// True once the joint has broken; it then no longer acts.
    bool IsBroken() const;
    /// The Euler order the joint measures in (never Auto).
    JointRotationOrder RotationOrder() const;

    /// The body's rotation relative to its parent now, in joint axes.
    Quaternion CurrentRotation() const;
    /// The joint's angles now, in degrees, per axis, in the joint's Euler order.
    Vector3 CurrentAngles() const;

private:
    detail::JointRecord* Record(const char* call) const;
    detail::PhysicsState* state_;
    JointId id_;
};

} // namespace platform
