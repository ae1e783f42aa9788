#include "platform/physics/internal/JointSetup.h"

#include "platform/engine/Log.h"
#include "platform/physics/internal/BulletMath.h"

#include <algorithm>

namespace platform::detail {

namespace {

const JointAxisLimits& AxisOf(const JointSettings& settings, int axis) {
    return axis == 0 ? settings.angularX : axis == 1 ? settings.angularY : settings.angularZ;
}

float RangeDegrees(const JointAxisLimits& limits) {
    switch (limits.motion) {
    case JointMotion::Locked:
        return 0.f;
    case JointMotion::Limited:
        return limits.high.limitDegrees - limits.low.limitDegrees;
    case JointMotion::Free:
        break;
    }
    return 720.f;
}

/// The axis an Euler order caps at ±90°.
int MiddleAxis(RotateOrder order) {
    switch (order) {
    case RO_XYZ:
    case RO_ZYX:
        return 1;
    case RO_XZY:
    case RO_YZX:
        return 2;
    case RO_YXZ:
    case RO_ZXY:
        return 0;
    }
    return 1;
}

} // namespace

RotateOrder JointSetup::ResolveOrder(const JointSettings& settings) {
    switch (settings.rotationOrder) {
    case JointRotationOrder::XYZ:
        return RO_XYZ;
    case JointRotationOrder::XZY:
        return RO_XZY;
    case JointRotationOrder::YXZ:
        return RO_YXZ;
    case JointRotationOrder::YZX:
        return RO_YZX;
    case JointRotationOrder::ZXY:
        return RO_ZXY;
    case JointRotationOrder::ZYX:
        return RO_ZYX;
    case JointRotationOrder::Auto:
        break;
    }
    // ties go to Y, then Z, then X in the middle
    float x = RangeDegrees(settings.angularX), y = RangeDegrees(settings.angularY),
          z = RangeDegrees(settings.angularZ);
    if (y <= x && y <= z) return RO_XYZ;
    if (z <= x) return RO_XZY;
    return RO_YXZ;
}

btTransform JointSetup::LocalFrame(const JointSettings& settings) {
    Vector3 x = Vec::Normalized(settings.axis);
    if (x == Vector3(0)) {
        Log::Warning("PHYSICS: joint axis is zero, using the body's X axis");
        x = Vector3(1, 0, 0);
    }
    Vector3 y = Vec::Normalized(settings.secondaryAxis - x * glm::dot(settings.secondaryAxis, x));
    if (y == Vector3(0)) {
        // the secondary axis runs along the primary one: take any perpendicular
        y = Vec::Normalized(glm::cross(std::fabs(x.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), x));
        y = Vec::Normalized(glm::cross(x, y));
    }
    Vector3 z = glm::cross(x, y);
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    return btTransform(basis, ToBullet(settings.anchor));
}

void JointSetup::ApplyLimits(btGeneric6DofSpring2Constraint& constraint, const JointSettings& settings,
                             RotateOrder order, float stopErp) {
    for (int i = 0; i < 3; ++i)
        constraint.setLimit(i, 0, 0);
    for (int i = 0; i < 3; ++i) {
        const JointAxisLimits& limits = AxisOf(settings, i);
        switch (limits.motion) {
        case JointMotion::Locked:
            constraint.setLimit(3 + i, 0, 0);
            break;
        case JointMotion::Free:
            constraint.setLimit(3 + i, 1, -1);
            break; // low above high frees the axis
        case JointMotion::Limited: {
            float lo = 0, hi = 0;
            LimitRange(settings, order, i, lo, hi);
            constraint.setLimit(3 + i, lo, hi);
            break;
        }
        }
        // Bullet keeps one bounciness per axis: the livelier end wins
        constraint.setBounce(3 + i, Mathf::Clamp01(std::max(limits.low.bounciness, limits.high.bounciness)));
    }
    for (int axis = 0; axis < 6; ++axis)
        constraint.setParam(BT_CONSTRAINT_STOP_ERP, stopErp, axis);
}

bool JointSetup::LimitRange(const JointSettings& settings, RotateOrder order, int axis, float& low,
                            float& high) {
    const JointAxisLimits& limits = AxisOf(settings, axis);
    if (limits.motion != JointMotion::Limited) return false;
    float lo = limits.low.limitDegrees, hi = limits.high.limitDegrees;
    if (lo > hi) std::swap(lo, hi);
    // the middle axis of an Euler order only reaches ±90°
    float cap = axis == MiddleAxis(order) ? 90.f : 180.f;
    low = std::max(lo, -cap) * Mathf::Deg2Rad;
    high = std::min(hi, cap) * Mathf::Deg2Rad;
    return true;
}

void JointSetup::ApplyDrive(btGeneric6DofSpring2Constraint& constraint, const JointSettings& settings) {
    const JointDrive& drive = settings.drive;
    for (int i = 0; i < 3; ++i) {
        bool on = drive.enabled && AxisOf(settings, i).motion != JointMotion::Locked;
        constraint.enableMotor(3 + i, on);
        if (!on) continue;
        constraint.setServo(3 + i, true);
        constraint.setTargetVelocity(3 + i, std::max(0.f, drive.maxSpeed));
        // Bullet 3.24 takes the motor's bound as a torque and divides it by the step rate itself
        constraint.setMaxMotorForce(3 + i, std::max(0.f, drive.maxTorque));
        constraint.setParam(BT_CONSTRAINT_ERP, Mathf::Clamp01(drive.erp), 3 + i);
    }
}

void JointSetup::ApplyTarget(btGeneric6DofSpring2Constraint& constraint, const JointSettings& settings,
                             RotateOrder order) {
    btVector3 angles = AnglesOf(settings.targetRotation, order);
    for (int i = 0; i < 3; ++i)
        constraint.setServoTarget(3 + i, angles[i]);
}

void JointSetup::ApplyBreakForce(btGeneric6DofSpring2Constraint& constraint, float breakForce,
                                 float stepSeconds) {
    constraint.setBreakingImpulseThreshold(breakForce > 0 ? breakForce * stepSeconds : SIMD_INFINITY);
    constraint.setEnabled(true);
}

btVector3 JointSetup::AnglesOf(const Quaternion& rotation, RotateOrder order) {
    // Bullet measures the transpose of the rotation it is given (R_A⁻¹·R_B), so hand it q^T
    btMatrix3x3 measured = btMatrix3x3(ToBullet(glm::normalize(rotation))).transpose();
    btVector3 angles(0, 0, 0);
    switch (order) {
    case RO_XYZ:
        btGeneric6DofSpring2Constraint::matrixToEulerXYZ(measured, angles);
        break;
    case RO_XZY:
        btGeneric6DofSpring2Constraint::matrixToEulerXZY(measured, angles);
        break;
    case RO_YXZ:
        btGeneric6DofSpring2Constraint::matrixToEulerYXZ(measured, angles);
        break;
    case RO_YZX:
        btGeneric6DofSpring2Constraint::matrixToEulerYZX(measured, angles);
        break;
    case RO_ZXY:
        btGeneric6DofSpring2Constraint::matrixToEulerZXY(measured, angles);
        break;
    case RO_ZYX:
        btGeneric6DofSpring2Constraint::matrixToEulerZYX(measured, angles);
        break;
    }
    return angles;
}

} // namespace platform::detail
