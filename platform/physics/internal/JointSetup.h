#pragma once
// Applies JointSettings to a Bullet 6-DoF-spring-2 constraint. The jointed body is Bullet's body
// A and the connected body (or the fixed world body) is body B: Bullet's angles then read as
// the jointed body's rotation relative to its parent, A = R_B⁻¹·R_A in the chosen Euler order,
// so limits and servo targets need no sign flips. Internal to platform/physics.

#include "platform/physics/PhysicsSettings.h"

#include <btBulletDynamicsCommon.h>

namespace platform::detail {

struct JointRecord;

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
    /// Normalises a joint's drive target, keeps it and points the servos at it; a target the
    /// servos already have (the same bits) is skipped.
    static void SetTargetRotation(JointRecord& joint, const Quaternion& rotation);
    /// SetTargetRotation for each of count joints, with the same results, in passes over all of
    /// them: every joint's chain of roots, divisions and arc functions then overlaps the next
    /// one's instead of waiting for it.
    static void SetTargetRotations(JointRecord* const* joints, const Quaternion* rotations, int count);
    /// The servo target of an angular axis as btGeneric6DofSpring2Constraint::setServoTarget
    /// keeps it: shifted by π, wrapped into [0, 2π) and shifted back, to the same float.
    static float WrappedServoTarget(float radians) {
        float shifted = radians + SIMD_PI;
        // within ±π, as every angle AnglesOf gives is, the shifted angle lies in [0, 2π] and its
        // quotient by 2π floors to 0, or to 1 at 2π itself, which wraps to -π
        if (radians >= -SIMD_PI && radians <= SIMD_PI)
            return shifted >= SIMD_2_PI ? 0.f - SIMD_PI : shifted - SIMD_PI;
        return WrapFarServoTarget(shifted);
    }
    /// Breaking threshold: Bullet compares impulses, so the force is taken over one step.
    static void ApplyBreakForce(btGeneric6DofSpring2Constraint& constraint, float breakForce,
                                float stepSeconds);
    /// Euler angles (radians, in the joint's order) of a rotation given in joint axes, exactly as
    /// the constraint measures them; axes (bit i for axis i) picks the angles worked out, the
    /// others read 0 (all three are given when the middle angle sits at ±90°).
    static btVector3 AnglesOf(const Quaternion& rotation, RotateOrder order, int axes = 7);

private:
    /// The entries of a rotation's matrix that AnglesOf reads, e[k] being entry (k / 3, k % 3).
    struct Entries {
        float e[9];
    };
    static Entries EntriesOf(const Quaternion& rotation);
    /// AnglesOf, from the rotation's entries.
    static btVector3 AnglesFrom(const Entries& entries, RotateOrder order, int axes);
    /// The axes whose servo targets are kept: bit i for every angular axis that is not locked.
    static int ServoAxes(const JointSettings& settings);
    /// Writes the angles of the given axes into the motors.
    static void WriteServoTargets(btGeneric6DofSpring2Constraint& constraint, const btVector3& angles, int axes);
    /// Normalises and keeps a joint's drive target; false when it has that target already.
    static bool KeepTarget(JointRecord& joint, const Quaternion& rotation);
    /// WrappedServoTarget of an angle beyond ±π, given the angle plus π.
    static float WrapFarServoTarget(float shifted);
};

} // namespace platform::detail
