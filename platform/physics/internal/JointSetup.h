#pragma once
// Applies JointSettings to a Bullet 6-DoF-spring-2 constraint. The jointed body is Bullet's body
// A and the connected body (or the fixed world body) is body B: Bullet's angles then read as
// the jointed body's rotation relative to its parent, A = R_B⁻¹·R_A in the chosen Euler order,
// so limits and servo targets need no sign flips. Internal to platform/physics.

#include "platform/physics/PhysicsSettings.h"

#include <btBulletDynamicsCommon.h>

namespace platform::detail {

class JointSetup {
public:
    /// The Euler order for the settings; Auto puts the narrowest axis in the middle.
    static RotateOrder ResolveOrder(const JointSettings& settings);
    /// The joint frame in the jointed body's local space (anchor and orthonormal axes).
    static btTransform LocalFrame(const JointSettings& settings);
    /// Locks the linear axes and sets the angular limits, bounciness and stop ERP.
    static void ApplyLimits(btGeneric6DofSpring2Constraint& constraint, const JointSettings& settings,
                            RotateOrder order, float stopErp);
    /// The range of a limited angular axis in radians, as the constraint gets it (capped at ±90°
    /// on the order's middle axis); false for locked and free axes.
    static bool LimitRange(const JointSettings& settings, RotateOrder order, int axis, float& low, float& high);
    /// Turns the servo motors on or off with the drive's torque, speed and ERP.
    static void ApplyDrive(btGeneric6DofSpring2Constraint& constraint, const JointSettings& settings);
    /// Points the servos of the axes that are not locked at the settings' target rotation.
    static void ApplyTarget(btGeneric6DofSpring2Constraint& constraint, const JointSettings& settings,
                            RotateOrder order);
    /// Breaking threshold: Bullet compares impulses, so the force is taken over one step.
    static void ApplyBreakForce(btGeneric6DofSpring2Constraint& constraint, float breakForce,
                                float stepSeconds);
    /// Euler angles (radians, in the joint's order) of a rotation given in joint axes, exactly as
    /// the constraint measures them; axes (bit i for axis i) picks the angles worked out, the
    /// others read 0 (all three are given when the middle angle sits at ±90°).
    static btVector3 AnglesOf(const Quaternion& rotation, RotateOrder order, int axes = 7);
};

} // namespace platform::detail
