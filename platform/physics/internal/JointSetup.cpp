#include "platform/physics/internal/JointSetup.h"

#include "platform/engine/Log.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/PhysicsState.h"

#include <algorithm>
#include <cmath>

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

int JointSetup::ServoAxes(const JointSettings& settings) {
    // a locked axis has no motor (see ApplyDrive), so its servo target is never read
    int axes = 0;
    for (int i = 0; i < 3; ++i)
        if (AxisOf(settings, i).motion != JointMotion::Locked) axes |= 1 << i;
    return axes;
}

void JointSetup::WriteServoTargets(btGeneric6DofSpring2Constraint& constraint, const btVector3& angles, int axes) {
    // written straight into the motors, wrapped as setServoTarget would: a call per axis saved
    for (int i = 0; i < 3; ++i)
        if (axes & (1 << i))
            constraint.getRotationalLimitMotor(i)->m_servoTarget = WrappedServoTarget(angles[i]);
}

void JointSetup::ApplyTarget(btGeneric6DofSpring2Constraint& constraint, const JointSettings& settings,
                             RotateOrder order) {
    int axes = ServoAxes(settings);
    if (axes != 0) WriteServoTargets(constraint, AnglesOf(settings.targetRotation, order, axes), axes);
}

bool JointSetup::KeepTarget(JointRecord& joint, const Quaternion& rotation) {
    Quaternion target = glm::normalize(rotation);
    // a drive held on one pose gets the same target step after step: its servos already have it
    if (SameBits(target, joint.settings.targetRotation)) return false;
    joint.settings.targetRotation = target;
    return true;
}

void JointSetup::SetTargetRotation(JointRecord& joint, const Quaternion& rotation) {
    if (KeepTarget(joint, rotation)) ApplyTarget(*joint.constraint, joint.settings, joint.order);
}

void JointSetup::SetTargetRotations(JointRecord* const* joints, const Quaternion* rotations, int count) {
    // a ragdoll's joints at a time: the targets kept, then their matrices, then the arc functions
    constexpr int CHUNK = 16;
    for (int first = 0; first < count; first += CHUNK) {
        const int n = std::min(CHUNK, count - first);
        JointRecord* changed[CHUNK];
        int axes[CHUNK];
        int m = 0;
        for (int k = 0; k < n; ++k) {
            JointRecord& joint = *joints[first + k];
            if (!KeepTarget(joint, rotations[first + k])) continue;
            axes[m] = ServoAxes(joint.settings);
            if (axes[m] != 0) changed[m++] = &joint;
        }
        Entries entries[CHUNK];
        for (int k = 0; k < m; ++k)
            entries[k] = EntriesOf(changed[k]->settings.targetRotation);
        for (int k = 0; k < m; ++k)
            WriteServoTargets(*changed[k]->constraint, AnglesFrom(entries[k], changed[k]->order, axes[k]), axes[k]);
    }
}

float JointSetup::WrapFarServoTarget(float shifted) {
    // the same float operations as Bullet 3.24's setServoTarget, in the same order
    float wrapped = shifted - SIMD_2_PI * std::floor(shifted / SIMD_2_PI);
    if (wrapped >= SIMD_2_PI) return 0.f - SIMD_PI;
    if (wrapped < 0) return (SIMD_2_PI + wrapped == SIMD_2_PI ? 0.f : SIMD_2_PI + wrapped) - SIMD_PI;
    return wrapped - SIMD_PI;
}

void JointSetup::ApplyBreakForce(btGeneric6DofSpring2Constraint& constraint, float breakForce,
                                 float stepSeconds) {
    constraint.setBreakingImpulseThreshold(breakForce > 0 ? breakForce * stepSeconds : SIMD_INFINITY);
    constraint.setEnabled(true);
}

btVector3 JointSetup::AnglesOf(const Quaternion& rotation, RotateOrder order, int axes) {
    // Bullet measures the transpose of the rotation it is given (R_A⁻¹·R_B), so it is handed
    // q^T and reads the entry (j, i) of q's own matrix where it asks for (i, j): in EntriesOf, e[k] is
    // entry (k / 3, k % 3) of q's matrix, which is what Bullet reads as its element k. The
    // entries are the products btMatrix3x3::setRotation forms, in the same order, and the angles
    // follow btGeneric6DofSpring2Constraint::matrixToEuler* branch for branch, so the servo gets
    // the very floats the matrix path gives, without building the matrix and without the arc
    // functions of axes nobody reads.
    return AnglesFrom(EntriesOf(rotation), order, axes);
}

JointSetup::Entries JointSetup::EntriesOf(const Quaternion& rotation) {
    Quaternion n = glm::normalize(rotation);
    float x = n.x, y = n.y, z = n.z, w = n.w;
    float d = x * x + y * y + z * z + w * w;
    float s = 2.f / d;
    float xs = x * s, ys = y * s, zs = z * s;
    float wx = w * xs, wy = w * ys, wz = w * zs;
    float xx = x * xs, xy = x * ys, xz = x * zs;
    float yy = y * ys, yz = y * zs, zz = z * zs;
    return {{1.f - (yy + zz), xy - wz, xz + wy,
             xy + wz, 1.f - (xx + zz), yz - wx,
             xz - wy, yz + wx, 1.f - (xx + yy)}};
}

btVector3 JointSetup::AnglesFrom(const Entries& entries, RotateOrder order, int axes) {
    const float* e = entries.e;
    const bool want[3] = {(axes & 1) != 0, (axes & 2) != 0, (axes & 4) != 0};
    const float half = SIMD_HALF_PI;
    btVector3 a(0, 0, 0);
    // fi is the sine of the middle angle; at ±1 the first and last axes turn about the same
    // line and Bullet gives the whole turn to one of them
    switch (order) {
    case RO_XYZ: {
        float fi = e[2];
        if (fi < 1.f) {
            if (fi > -1.f) {
                if (want[0]) a[0] = std::atan2(-e[5], e[8]);
                if (want[1]) a[1] = std::asin(e[2]);
                if (want[2]) a[2] = std::atan2(-e[1], e[0]);
            } else {
                a.setValue(-std::atan2(e[3], e[4]), -half, 0.f);
            }
        } else {
            a.setValue(std::atan2(e[3], e[4]), half, 0.f);
        }
        break;
    }
    case RO_XZY: {
        float fi = e[1];
        if (fi < 1.f) {
            if (fi > -1.f) {
                if (want[0]) a[0] = std::atan2(e[7], e[4]);
                if (want[1]) a[1] = std::atan2(e[2], e[0]);
                if (want[2]) a[2] = std::asin(-e[1]);
            } else {
                a.setValue(-std::atan2(-e[6], e[8]), 0.f, half);
            }
        } else {
            a.setValue(std::atan2(-e[6], e[8]), 0.f, -half);
        }
        break;
    }
    case RO_YXZ: {
        float fi = e[5];
        if (fi < 1.f) {
            if (fi > -1.f) {
                if (want[0]) a[0] = std::asin(-e[5]);
                if (want[1]) a[1] = std::atan2(e[2], e[8]);
                if (want[2]) a[2] = std::atan2(e[3], e[4]);
            } else {
                a.setValue(half, -std::atan2(-e[1], e[0]), 0.f);
            }
        } else {
            a.setValue(-half, std::atan2(-e[1], e[0]), 0.f);
        }
        break;
    }
    case RO_YZX: {
        float fi = e[3];
        if (fi < 1.f) {
            if (fi > -1.f) {
                if (want[0]) a[0] = std::atan2(-e[5], e[4]);
                if (want[1]) a[1] = std::atan2(-e[6], e[0]);
                if (want[2]) a[2] = std::asin(e[3]);
            } else {
                a.setValue(0.f, -std::atan2(e[7], e[8]), -half);
            }
        } else {
            a.setValue(0.f, std::atan2(e[7], e[8]), half);
        }
        break;
    }
    case RO_ZXY: {
        float fi = e[7];
        if (fi < 1.f) {
            if (fi > -1.f) {
                if (want[0]) a[0] = std::asin(e[7]);
                if (want[1]) a[1] = std::atan2(-e[6], e[8]);
                if (want[2]) a[2] = std::atan2(-e[1], e[4]);
            } else {
                a.setValue(-half, 0.f, -std::atan2(e[2], e[0]));
            }
        } else {
            a.setValue(half, 0.f, std::atan2(e[2], e[0]));
        }
        break;
    }
    case RO_ZYX: {
        float fi = e[6];
        if (fi < 1.f) {
            if (fi > -1.f) {
                if (want[0]) a[0] = std::atan2(e[7], e[8]);
                if (want[1]) a[1] = std::asin(-e[6]);
                if (want[2]) a[2] = std::atan2(e[3], e[0]);
            } else {
                a.setValue(0.f, half, -std::atan2(e[1], e[2]));
            }
        } else {
            a.setValue(0.f, -half, std::atan2(-e[1], -e[2]));
        }
        break;
    }
    }
    return a;
}

} // namespace platform::detail
