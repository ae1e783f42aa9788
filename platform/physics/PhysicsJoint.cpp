/*
 * Reads and edits a joint through its record in PhysicsState. The record's settings answer most
 * getters; setters change them and then have the live Bullet constraint brought into line, mostly
 * through JointSetup. CurrentRotation and CurrentAngles instead measure the constraint itself,
 * after making it recompute its frames. The Euler order kept in the record is read here but never
 * changed, and limits and target are both applied with it.
 */
#include "platform/physics/PhysicsJoint.h"

#include "platform/engine/Log.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/JointSetup.h"
#include "platform/physics/internal/PhysicsState.h"

namespace platform {

using detail::FromBullet;
using detail::JointRecord;
using detail::JointSetup;

JointRecord* PhysicsJoint::Record(const char* call) const {
    JointRecord* record = state_ ? state_->GetJoint(id_) : nullptr;
    if (!record) Log::Warning(std::string("PHYSICS: ") + call + " on a destroyed joint");
    return record;
}

// Skips Record so that a plain check stays quiet in the log.
bool PhysicsJoint::IsValid() const {
    return state_ && state_->GetJoint(id_) != nullptr;
}

BodyId PhysicsJoint::Body() const {
    JointRecord* j = Record("Body");
    return j ? j->settings.body : BodyId{};
}

BodyId PhysicsJoint::ConnectedBody() const {
    JointRecord* j = Record("ConnectedBody");
    // A negative slot means the joint holds to the world, and the stored id is then not consulted.
    return j && j->connectedSlot >= 0 ? j->settings.connectedBody : BodyId{};
}

JointAxisLimits PhysicsJoint::AxisLimits(int axis) const {
    JointRecord* j = Record("AxisLimits");
    // A bad axis gets defaults silently here, while SetAxisLimits logs it.
    if (!j || axis < 0 || axis > 2) return {};
    return axis == 0 ? j->settings.angularX : axis == 1 ? j->settings.angularY : j->settings.angularZ;
}

void PhysicsJoint::SetAxisLimits(int axis, const JointAxisLimits& limits) {
    JointRecord* j = Record("SetAxisLimits");
    if (!j) return;
    // Needed before the selection below, which would take any value other than 0 or 1 as Z: axis 7
    // would overwrite the Z limits.
    if (axis < 0 || axis > 2) {
        Log::Warning("PHYSICS: joint axis " + std::to_string(axis) + " is not 0 (X), 1 (Y) or 2 (Z)");
        return;
    }
    (axis == 0 ? j->settings.angularX : axis == 1 ? j->settings.angularY : j->settings.angularZ) = limits;
    // the Euler order stays as created: changing it would move every angle under the drive
    JointSetup::ApplyLimits(*j->constraint, j->settings, j->order, state_->settings.jointStopErp);
    state_->RefreshJointLimits(*j);
    JointSetup::ApplyDrive(*j->constraint, j->settings);
    // only free and limited axes carry a servo target: an axis that was locked needs one now
    JointSetup::ApplyTarget(*j->constraint, j->settings, j->order);
}

JointDrive PhysicsJoint::Drive() const {
    JointRecord* j = Record("Drive");
    return j ? j->settings.drive : JointDrive{};
}

void PhysicsJoint::SetDrive(const JointDrive& drive) {
    JointRecord* j = Record("SetDrive");
    if (!j) return;
    j->settings.drive = drive;
    JointSetup::ApplyDrive(*j->constraint, j->settings);
}

Quaternion PhysicsJoint::TargetRotation() const {
    JointRecord* j = Record("TargetRotation");
    return j ? j->settings.targetRotation : Quaternion(1, 0, 0, 0);
}

void PhysicsJoint::SetTargetRotation(const Quaternion& rotation) {
    if (JointRecord* j = Record("SetTargetRotation")) JointSetup::SetTargetRotation(*j, rotation);
}

bool PhysicsJoint::EnableCollision() const {
    JointRecord* j = Record("EnableCollision");
    return j && j->settings.enableCollision;
}

void PhysicsJoint::SetEnableCollision(bool enable) {
    JointRecord* j = Record("SetEnableCollision");
    if (!j || j->settings.enableCollision == enable) return;
    // Stored even while the constraint is out of the world; otherwise it is removed and added
    // again.
    j->settings.enableCollision = enable;
    // Bullet reads the flag when the constraint is added
    if (j->inWorld) {
        state_->RemoveConstraint(*j);
        state_->AddConstraint(*j);
    }
}

float PhysicsJoint::BreakForce() const {
    JointRecord* j = Record("BreakForce");
    return j ? j->settings.breakForce : 0.f;
}

void PhysicsJoint::SetBreakForce(float force) {
    JointRecord* j = Record("SetBreakForce");
    // A broken joint keeps the break force it had.
    if (!j || j->broken) return;
    // Negative values become 0, which never breaks. NaN also becomes 0, because std::max returns
    // its first argument when the comparison fails; swapping the arguments would let NaN through.
    j->settings.breakForce = std::max(0.f, force);
    // Bullet's breaking threshold is an impulse, hence the step length: 1000 N over a 0.02 s step
    // is 20 N·s.
    JointSetup::ApplyBreakForce(*j->constraint, j->settings.breakForce, state_->settings.fixedStep);
}

bool PhysicsJoint::IsBroken() const {
    JointRecord* j = Record("IsBroken");
    return j && j->broken;
}

JointRotationOrder PhysicsJoint::RotationOrder() const {
    JointRecord* j = Record("RotationOrder");
    if (!j) return JointRotationOrder::XYZ;
    switch (j->order) {
    case RO_XYZ:
        return JointRotationOrder::XYZ;
    case RO_XZY:
        return JointRotationOrder::XZY;
    case RO_YXZ:
        return JointRotationOrder::YXZ;
    case RO_YZX:
        return JointRotationOrder::YZX;
    case RO_ZXY:
        return JointRotationOrder::ZXY;
    case RO_ZYX:
        return JointRotationOrder::ZYX;
    }
    // Reached only by a value outside the six orders; the same fallback as for a destroyed joint.
    return JointRotationOrder::XYZ;
}

Quaternion PhysicsJoint::CurrentRotation() const {
    JointRecord* j = Record("CurrentRotation");
    if (!j) return Quaternion(1, 0, 0, 0);
    // Bullet caches both joint frames; without this call they could predate the bodies' latest
    // movement.
    j->constraint->calculateTransforms();
    // Frame B belongs to the parent and frame A to the jointed body. For a rotation matrix the
    // transpose is the inverse, so the product below leaves the child's turn as seen from the
    // parent: parent at 30° and child at 75° about Z give 45°.
    btMatrix3x3 parent = j->constraint->getCalculatedTransformB().getBasis();
    btMatrix3x3 child = j->constraint->getCalculatedTransformA().getBasis();
    btQuaternion q;
    (parent.transpose() * child).getRotation(q);
    // Normalized because rounding in the matrix product and conversion can leave the quaternion
    // slightly off unit length.
    return glm::normalize(FromBullet(q));
}

Vector3 PhysicsJoint::CurrentAngles() const {
    JointRecord* j = Record("CurrentAngles");
    if (!j) return Vector3(0);
    // getAngle returns stored values, so they are recomputed first. They come in radians: π/2 is
    // returned as 90.
    j->constraint->calculateTransforms();
    return Vector3(j->constraint->getAngle(0), j->constraint->getAngle(1), j->constraint->getAngle(2)) *
           Mathf::Rad2Deg;
}

} // namespace platform
