/*
 * Keeps a joint's settings on the component and mirrors them to the physics world while it runs.
 * Setters of the joint's own settings store the value first, so they work on a stopped joint too.
 * Changes to the parent, anchor, axes or rotation order then mark the joint for a rebuild, while
 * limits, drive, target, collision and break force go straight to the live joint. OnEnable
 * registers with the current PhysicsSystem, and OnDisable or the destructor unregisters.
 */
#include "platform/physics/Joint.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/JointSetup.h"
#include "platform/physics/internal/PhysicsState.h"

#include <algorithm>

namespace platform {

namespace {

/// A symmetric range from one limit: -limit..+limit with the limit's bounciness on both ends.
void SetSymmetric(JointAxisLimits& axis, const SoftJointLimit& limit) {
    // A limit of 30 degrees gives low -30 and high +30. The Y and Z getters read the high end, so
    // that one keeps the caller's sign.
    axis.high = limit;
    axis.low = limit;
    axis.low.limitDegrees = -limit.limitDegrees;
}

} // namespace

Joint::Joint(const Joint& other)
    : Component(other), settings_(other.settings_), connectedBody_(other.connectedBody_) {
    // These ids belong to the original's bodies. system_, id_ and dirty_ stay at their defaults,
    // so destroying the copy can't unregister the original.
    settings_.body = {};
    settings_.connectedBody = {};
}

Joint::~Joint() {
    if (system_) system_->Unregister(*this);
}

void Joint::MarkChanged() {
    if (system_) system_->MarkDirty(*this);
}

void Joint::ApplyLimits() {
    if (!system_ || !system_->GetWorld().IsValid(id_)) return;
    PhysicsJoint joint = system_->GetWorld().Joint(id_);
    // Axis indices 0, 1 and 2 are X, Y and Z; all three are sent whichever one changed.
    joint.SetAxisLimits(0, settings_.angularX);
    joint.SetAxisLimits(1, settings_.angularY);
    joint.SetAxisLimits(2, settings_.angularZ);
}

Rigidbody* Joint::ConnectedBody() const {
    return connectedBody_.Get();
}

void Joint::SetConnectedBody(Rigidbody* body) {
    // Setting the same parent again returns early, which spares a running joint a rebuild that
    // would make the current pose its rest pose.
    if (connectedBody_.Get() == body) return;
    connectedBody_ = Handle<Rigidbody>(body);
    MarkChanged();
}

void Joint::SetAnchor(const Vector3& anchor) {
    settings_.anchor = anchor;
    MarkChanged();
}

void Joint::SetAxis(const Vector3& axis) {
    settings_.axis = axis;
    MarkChanged();
}

void Joint::SetSecondaryAxis(const Vector3& axis) {
    settings_.secondaryAxis = axis;
    MarkChanged();
}

void Joint::SetAngularXMotion(JointMotion motion) {
    settings_.angularX.motion = motion;
    ApplyLimits();
}

void Joint::SetAngularYMotion(JointMotion motion) {
    settings_.angularY.motion = motion;
    ApplyLimits();
}

void Joint::SetAngularZMotion(JointMotion motion) {
    settings_.angularZ.motion = motion;
    ApplyLimits();
}

void Joint::SetLowAngularXLimit(const SoftJointLimit& limit) {
    settings_.angularX.low = limit;
    ApplyLimits();
}

void Joint::SetHighAngularXLimit(const SoftJointLimit& limit) {
    settings_.angularX.high = limit;
    ApplyLimits();
}

void Joint::SetAngularYLimit(const SoftJointLimit& limit) {
    SetSymmetric(settings_.angularY, limit);
    ApplyLimits();
}

void Joint::SetAngularZLimit(const SoftJointLimit& limit) {
    SetSymmetric(settings_.angularZ, limit);
    ApplyLimits();
}

void Joint::SetRotationOrder(JointRotationOrder order) {
    settings_.rotationOrder = order;
    MarkChanged();
}

void Joint::SetDrive(const JointDrive& drive) {
    settings_.drive = drive;
    if (system_ && system_->GetWorld().IsValid(id_)) system_->GetWorld().Joint(id_).SetDrive(drive);
}

void Joint::SetTargetRotation(const Quaternion& rotation) {
    settings_.targetRotation = rotation;
    // set every step by a ragdoll's drive: straight to the record, with no view to build
    if (!system_) return;
    // GetJoint gives null when the id names no joint; the target then stays in settings_ only.
    if (detail::JointRecord* joint = system_->GetWorld().State().GetJoint(id_))
        detail::JointSetup::SetTargetRotation(*joint, rotation);
}

void Joint::SetTargetRotations(Joint* const* joints, const Quaternion* rotations, int count) {
    // the running ones' records, a chunk at a time, to the passes of JointSetup
    constexpr int CHUNK = 16;
    // Both arrays fill side by side: entry n of one belongs to entry n of the other, and skipped
    // joints leave no gap.
    detail::JointRecord* records[CHUNK];
    Quaternion targets[CHUNK];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        Joint* joint = joints[i];
        if (!joint) continue;
        joint->settings_.targetRotation = rotations[i];
        if (!joint->system_) continue;
        detail::JointRecord* record = joint->system_->GetWorld().State().GetJoint(joint->id_);
        if (!record) continue;
        records[n] = record;
        targets[n] = rotations[i];
        // A full chunk is sent at once and the count restarts: 40 running joints go as 16, 16 and,
        // after the loop, 8.
        if (++n == CHUNK) {
            detail::JointSetup::SetTargetRotations(records, targets, n);
            n = 0;
        }
    }
    if (n > 0) detail::JointSetup::SetTargetRotations(records, targets, n);
}

void Joint::SetEnableCollision(bool enable) {
    settings_.enableCollision = enable;
    if (system_ && system_->GetWorld().IsValid(id_))
        system_->GetWorld().Joint(id_).SetEnableCollision(enable);
}

void Joint::SetBreakForce(float force) {
    settings_.breakForce = std::max(0.f, force);
    if (system_ && system_->GetWorld().IsValid(id_))
        system_->GetWorld().Joint(id_).SetBreakForce(settings_.breakForce);
}

bool Joint::IsBroken() const {
    return system_ && system_->GetWorld().IsValid(id_) && system_->GetWorld().Joint(id_).IsBroken();
}

float Joint::MassScale() const {
    // The scale lives on the Rigidbody, so the joints on one object share it.
    Rigidbody* body = GetComponent<Rigidbody>();
    return body ? body->MassScale() : 1.f;
}

void Joint::SetMassScale(float scale) {
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body) {
        Log::Warning("PHYSICS: Joint.SetMassScale needs a Rigidbody on the joint's object");
        return;
    }
    body->SetMassScale(scale);
}

Quaternion Joint::CurrentRotation() const {
    if (!system_ || !system_->GetWorld().IsValid(id_)) return Quaternion(1, 0, 0, 0);
    return system_->GetWorld().Joint(id_).CurrentRotation();
}

Vector3 Joint::CurrentAngles() const {
    if (!system_ || !system_->GetWorld().IsValid(id_)) return Vector3(0);
    return system_->GetWorld().Joint(id_).CurrentAngles();
}

void Joint::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Register(*this);
}

void Joint::OnDisable() {
    // Tests system_ rather than PhysicsSystem::Current(), so that the joint leaves the system it
    // joined even if another one is current by now.
    if (system_) system_->Unregister(*this);
}

} // namespace platform
