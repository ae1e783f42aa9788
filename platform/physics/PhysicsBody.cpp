/*
 * Controls one simulated Bullet body through an id. Methods fetch the BodyRecord through Record,
 * which warns and yields null once the body is gone; getters then return a neutral value and
 * setters do nothing. Setters for mass, gravity, sleep and freezing write the record first, then
 * call ApplyMotionType to carry the change over. Pose changes go through Teleport at once or, for
 * kinematic bodies, can wait as targets in the record. Non-finite vectors and rotations are
 * refused before they reach Bullet.
 */
#include "platform/physics/PhysicsBody.h"

#include "platform/engine/Log.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/PhysicsState.h"

#include <cmath>

namespace platform {

using detail::BodyRecord;
using detail::FromBullet;
using detail::ToBullet;

namespace {

/// The body's inertia as the solver sees it, in world axes, applied to a vector.
btVector3 WorldInertiaTimes(const btRigidBody& body, const btVector3& v) {
    // Turns the vector into body axes, multiplies by the diagonal inertia and turns it back.
    // Bullet stores the inverse, hence the division: 3 with an inverse of 0.5 gives 6. An axis
    // with inverse 0 yields 0 instead of a division by zero.
    const btMatrix3x3& r = body.getWorldTransform().getBasis();
    btVector3 local = v * r; // rᵀ·v
    const btVector3& inv = body.getInvInertiaDiagLocal();
    btVector3 scaled(inv.x() > 0 ? local.x() / inv.x() : 0, inv.y() > 0 ? local.y() / inv.y() : 0,
                     inv.z() > 0 ? local.z() / inv.z() : 0);
    return r * scaled;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const Quaternion& q) {
    // A rotation shorter than about 1e-6 has no usable direction, and normalising it would divide
    // by almost nothing.
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
           glm::dot(q, q) > 1e-12f;
}

/// Kept out of Refused, so that the check every force makes stays small enough to inline.
[[gnu::noinline]] void WarnNonFinite(const char* call) {
    Log::Warning(std::string("PHYSICS: ") + call + " with a non-finite value; ignored");
}

/// Logs and refuses a NaN or infinite argument (or a zero rotation) before it reaches Bullet.
template <class T> bool Refused(const char* call, const T& value) {
    if (Finite(value)) return false;
    WarnNonFinite(call);
    return true;
}

/// activate(true), without its two calls into Bullet for a body that is awake already (every
/// pinned ragdoll body gets a force every step): Bullet keeps an active or never-sleeping
/// body's state and only restarts its deactivation clock.
void Wake(btRigidBody& body) {
    int state = body.getActivationState();
    // A body that sleeps or is about to sleep takes the full activate path instead.
    if (state == ACTIVE_TAG || state == DISABLE_DEACTIVATION || state == DISABLE_SIMULATION)
        body.setDeactivationTime(0);
    else
        body.activate(true);
}

} // namespace

void detail::AddForceTo(BodyRecord& r, const Vector3& force, ForceMode mode) {
    // The kinematic test comes first, so a kinematic body ignores forces without a warning, even
    // non-finite ones.
    if (r.kinematic || Refused("AddForce", force)) return;
    btRigidBody& body = *r.body;
    btVector3 f = ToBullet(force);
    // Bullet's mass is mass / massScale; forces act on the plain mass
    switch (mode) {
    case ForceMode::Force:
        // With mass 10 and scale 2 Bullet's mass is 5: a force of 100 is passed as 50 and gives 50
        // / 5 = 10, the same as 100 / 10.
        body.applyCentralForce(f / r.massScale);
        break;
    case ForceMode::Acceleration:
        // Dividing by the inverse mass multiplies by Bullet's own mass, which the solver divides
        // out again, so mass and scale both cancel.
        body.applyCentralForce(f / body.getInvMass());
        break;
    case ForceMode::Impulse:
        body.applyCentralImpulse(f / r.massScale);
        break;
    case ForceMode::VelocityChange:
        // setLinearVelocity takes the value as it is, so the linear factor has to be applied here
        // to keep locked axes still.
        body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
        break;
    }
    // Bullet's apply calls don't wake a body, so without this a sleeping one would not respond.
    Wake(body);
}

void detail::AddTorqueTo(BodyRecord& r, const Vector3& torque, ForceMode mode) {
    if (r.kinematic || Refused("AddTorque", torque)) return;
    btRigidBody& body = *r.body;
    btVector3 t = ToBullet(torque);
    switch (mode) {
    case ForceMode::Force:
        body.applyTorque(t / r.massScale);
        break;
    case ForceMode::Acceleration:
        // The solver multiplies torque by its inverse inertia, so multiplying by that same inertia
        // first leaves the requested angular acceleration. No division by the mass scale is
        // needed.
        body.applyTorque(WorldInertiaTimes(body, t));
        break;
    case ForceMode::Impulse:
        body.applyTorqueImpulse(t / r.massScale);
        break;
    case ForceMode::VelocityChange:
        body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
        break;
    }
    Wake(body);
}

BodyRecord* PhysicsBody::Record(const char* call) const {
    // The name in call is only for the log. Callers must check for null: state_ may be unset, or
    // the id may no longer name a body.
    BodyRecord* record = state_ ? state_->GetBody(id_) : nullptr;
    if (!record) Log::Warning(std::string("PHYSICS: ") + call + " on a destroyed body");
    return record;
}

bool PhysicsBody::IsValid() const {
    // Asks the state directly rather than through Record, so that testing a dead handle logs
    // nothing.
    return state_ && state_->GetBody(id_) != nullptr;
}

Vector3 PhysicsBody::Position() const {
    BodyRecord* r = Record("Position");
    return r ? FromBullet(r->body->getWorldTransform().getOrigin()) : Vector3(0);
}

void PhysicsBody::Teleport(BodyRecord& r, const Vector3* position, const Quaternion* rotation) const {
    // Starting from the current transform keeps the part whose pointer is null. The velocities
    // aren't set here, so a teleport is not a stop.
    btTransform pose = r.body->getWorldTransform();
    if (position) pose.setOrigin(ToBullet(*position));
    if (rotation) pose.setRotation(ToBullet(glm::normalize(*rotation)));
    r.body->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the difference between these two poses, so
    // leaving the old one here would turn the jump into speed.
    r.body->setInterpolationWorldTransform(pose);
    // The world-space inverse inertia depends on the rotation; a pure move leaves it valid.
    if (rotation) r.body->updateInertiaTensor();
    // a pending kinematic move of the part set is dropped
    if (position) r.hasTargetPosition = false;
    if (rotation) r.hasTargetRotation = false;
    r.body->activate(true);
    state_->SyncTriggers(r);
    state_->MarkBodyMoved(id_.index);
}

void PhysicsBody::SetPosition(const Vector3& position) {
    BodyRecord* r = Record("SetPosition");
    // The hook runs while the body still has its old pose, and also when the value is refused just
    // after.
    if (r && state_->beforeTeleport) state_->beforeTeleport(id_.index);
    if (!r || Refused("SetPosition", position)) return;
    Teleport(*r, &position, nullptr);
}

Quaternion PhysicsBody::Rotation() const {
    BodyRecord* r = Record("Rotation");
    return r ? FromBullet(r->body->getWorldTransform().getRotation()) : Quaternion(1, 0, 0, 0);
}

void PhysicsBody::SetRotation(const Quaternion& rotation) {
    BodyRecord* r = Record("SetRotation");
    if (r && state_->beforeTeleport) state_->beforeTeleport(id_.index);
    if (!r || Refused("SetRotation", rotation)) return;
    Teleport(*r, nullptr, &rotation);
}

// One Teleport serves both parts, so the hook and the trigger sync happen once. A NaN position
// with a good rotation still turns the body.
void PhysicsBody::SetPose(const Vector3& position, const Quaternion& rotation) {
    BodyRecord* r = Record("SetPose");
    if (r && state_->beforeTeleport) state_->beforeTeleport(id_.index);
    if (!r) return;
    // each part on its own, as the two teleports would take them
    const bool move = !Refused("SetPose", position);
    const bool turn = !Refused("SetPose", rotation);
    if (move || turn) Teleport(*r, move ? &position : nullptr, turn ? &rotation : nullptr);
}

void PhysicsBody::MovePosition(const Vector3& position) {
    BodyRecord* r = Record("MovePosition");
    if (!r || Refused("MovePosition", position)) return;
    if (!r->kinematic) {
        Log::Warning("PHYSICS: MovePosition on a dynamic body teleports it; make it kinematic to sweep it");
        // SetPosition rather than Teleport, so that the beforeTeleport hook runs here too.
        SetPosition(position);
        return;
    }
    // Only recorded for now: the pose stays as it is, a later call replaces the target, and a
    // teleport of the position cancels it.
    r->targetPosition = ToBullet(position);
    r->hasTargetPosition = true;
}

void PhysicsBody::MoveRotation(const Quaternion& rotation) {
    BodyRecord* r = Record("MoveRotation");
    if (!r || Refused("MoveRotation", rotation)) return;
    if (!r->kinematic) {
        Log::Warning("PHYSICS: MoveRotation on a dynamic body teleports it; make it kinematic to sweep it");
        SetRotation(rotation);
        return;
    }
    r->targetRotation = ToBullet(glm::normalize(rotation));
    r->hasTargetRotation = true;
}

Vector3 PhysicsBody::Velocity() const {
    BodyRecord* r = Record("Velocity");
    return r ? FromBullet(r->body->getLinearVelocity()) : Vector3(0);
}

void PhysicsBody::SetVelocity(const Vector3& velocity) {
    BodyRecord* r = Record("SetVelocity");
    if (!r || r->kinematic || Refused("SetVelocity", velocity)) return;
    // The factor removes motion along locked axes: with (1, 0, 1) a velocity of (1, 2, 3) becomes
    // (1, 0, 3).
    r->body->setLinearVelocity(ToBullet(velocity) * r->body->getLinearFactor());
    r->body->activate(true);
}

Vector3 PhysicsBody::AngularVelocity() const {
    BodyRecord* r = Record("AngularVelocity");
    return r ? FromBullet(r->body->getAngularVelocity()) : Vector3(0);
}

void PhysicsBody::SetAngularVelocity(const Vector3& angularVelocity) {
    BodyRecord* r = Record("SetAngularVelocity");
    if (!r || r->kinematic || Refused("SetAngularVelocity", angularVelocity)) return;
    r->body->setAngularVelocity(ToBullet(angularVelocity) * r->body->getAngularFactor());
    r->body->activate(true);
}

Vector3 PhysicsBody::PointVelocity(const Vector3& worldPoint) const {
    BodyRecord* r = Record("PointVelocity");
    if (!r) return Vector3(0);
    // The offset is in world axes from the body's origin, and the result is the linear velocity
    // plus angular velocity × offset. Spinning at (0, 2, 0), an offset of (1, 0, 0) adds (0, 0,
    // -2).
    btVector3 rel = ToBullet(worldPoint) - r->body->getWorldTransform().getOrigin();
    return FromBullet(r->body->getVelocityInLocalPoint(rel));
}

void PhysicsBody::AddForce(const Vector3& force, ForceMode mode) {
    if (BodyRecord* r = Record("AddForce")) detail::AddForceTo(*r, force, mode);
}

void PhysicsBody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (BodyRecord* r = Record("AddTorque")) detail::AddTorqueTo(*r, torque, mode);
}

void PhysicsBody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    BodyRecord* r = Record("AddForceAtPosition");
    if (!r || r->kinematic || Refused("AddForceAtPosition", force) || Refused("AddForceAtPosition", worldPoint))
        return;
    btRigidBody& body = *r->body;
    btVector3 rel = ToBullet(worldPoint) - body.getWorldTransform().getOrigin();
    // Dividing by the scale here serves all four modes. Acceleration and VelocityChange then
    // multiply by the plain mass: an acceleration of 3 with mass 10 and scale 2 gives 1.5, then
    // 15, and 15 over Bullet's mass of 5 is 3 again.
    btVector3 f = ToBullet(force) / r->massScale;
    switch (mode) {
    case ForceMode::Force:
        body.applyForce(f, rel);
        break;
    case ForceMode::Acceleration:
        body.applyForce(f * r->mass, rel);
        break;
    case ForceMode::Impulse:
        body.applyImpulse(f, rel);
        break;
    case ForceMode::VelocityChange:
        body.applyImpulse(f * r->mass, rel);
        break;
    }
    Wake(body);
}

float PhysicsBody::Mass() const {
    BodyRecord* r = Record("Mass");
    return r ? r->mass : 0.f;
}

void PhysicsBody::SetMass(float mass) {
    BodyRecord* r = Record("SetMass");
    if (!r) return;
    // Written as a negation so that NaN fails too; a test for mass <= 0 would let it through.
    if (!(mass > 0)) {
        Log::Warning("PHYSICS: body mass must be above 0; the mass is unchanged");
        return;
    }
    r->mass = mass;
    state_->ApplyMotionType(*r);
}

float PhysicsBody::MassScale() const {
    BodyRecord* r = Record("MassScale");
    return r ? r->massScale : 1.f;
}

void PhysicsBody::SetMassScale(float scale) {
    BodyRecord* r = Record("SetMassScale");
    if (!r) return;
    if (!(scale > 0)) {
        Log::Warning("PHYSICS: mass scale must be above 0; the scale is unchanged");
        return;
    }
    r->massScale = scale;
    state_->ApplyMotionType(*r);
}

float PhysicsBody::LinearDrag() const {
    BodyRecord* r = Record("LinearDrag");
    return r ? r->linearDrag : 0.f;
}

void PhysicsBody::SetLinearDrag(float drag) {
    // Drag goes into the record alone, with no call into Bullet here. With 0.f as its first
    // argument, std::max turns NaN as well as negative values into 0.
    if (BodyRecord* r = Record("SetLinearDrag")) r->linearDrag = std::max(0.f, drag);
}

float PhysicsBody::AngularDrag() const {
    BodyRecord* r = Record("AngularDrag");
    return r ? r->angularDrag : 0.f;
}

void PhysicsBody::SetAngularDrag(float drag) {
    if (BodyRecord* r = Record("SetAngularDrag")) r->angularDrag = std::max(0.f, drag);
}

bool PhysicsBody::IsKinematic() const {
    BodyRecord* r = Record("IsKinematic");
    return r && r->kinematic;
}

void PhysicsBody::SetKinematic(bool kinematic) {
    BodyRecord* r = Record("SetKinematic");
    // Setting the current value again returns early, so pending moves survive it.
    if (!r || r->kinematic == kinematic) return;
    r->kinematic = kinematic;
    state_->FiltersChanged();
    r->hasTargetPosition = r->hasTargetRotation = false;
    // start the next kinematic sweep from the current pose
    r->body->setInterpolationWorldTransform(r->body->getWorldTransform());
    state_->ApplyMotionType(*r);
    r->body->activate(true);
}

bool PhysicsBody::UseGravity() const {
    BodyRecord* r = Record("UseGravity");
    return r && r->useGravity;
}

void PhysicsBody::SetUseGravity(bool useGravity) {
    BodyRecord* r = Record("SetUseGravity");
    if (!r) return;
    r->useGravity = useGravity;
    state_->ApplyMotionType(*r);
}

bool PhysicsBody::AllowSleep() const {
    BodyRecord* r = Record("AllowSleep");
    return r && r->allowSleep;
}

void PhysicsBody::SetAllowSleep(bool allowSleep) {
    BodyRecord* r = Record("SetAllowSleep");
    if (!r) return;
    r->allowSleep = allowSleep;
    state_->ApplyMotionType(*r);
}

bool PhysicsBody::IsSleeping() const {
    BodyRecord* r = Record("IsSleeping");
    // A body that is only waiting to fall asleep still counts as awake.
    return r && r->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsBody::WakeUp() {
    if (BodyRecord* r = Record("WakeUp")) r->body->activate(true);
}

void PhysicsBody::SetFreezeRotation(bool x, bool y, bool z) {
    BodyRecord* r = Record("SetFreezeRotation");
    if (!r) return;
    r->freezeRotation[0] = x;
    r->freezeRotation[1] = y;
    r->freezeRotation[2] = z;
    state_->ApplyMotionType(*r);
    // Read after ApplyMotionType, so that the factor reflects the new flags; the product stops any
    // spin already present about a frozen axis.
    btVector3 w = r->body->getAngularVelocity() * r->body->getAngularFactor();
    r->body->setAngularVelocity(w);
}

Vector3 PhysicsBody::FreezeRotation() const {
    BodyRecord* r = Record("FreezeRotation");
    if (!r) return Vector3(0);
    return Vector3(r->freezeRotation[0], r->freezeRotation[1], r->freezeRotation[2]);
}

void PhysicsBody::SetFreezePosition(bool x, bool y, bool z) {
    BodyRecord* r = Record("SetFreezePosition");
    if (!r) return;
    r->freezePosition[0] = x;
    r->freezePosition[1] = y;
    r->freezePosition[2] = z;
    state_->ApplyMotionType(*r);
    // Same order as for rotation: motion along an axis frozen just now is cleared.
    r->body->setLinearVelocity(r->body->getLinearVelocity() * r->body->getLinearFactor());
}

Vector3 PhysicsBody::FreezePosition() const {
    BodyRecord* r = Record("FreezePosition");
    if (!r) return Vector3(0);
    return Vector3(r->freezePosition[0], r->freezePosition[1], r->freezePosition[2]);
}

CollisionDetection PhysicsBody::Detection() const {
    BodyRecord* r = Record("Detection");
    return r ? r->detection : CollisionDetection::Discrete;
}

void PhysicsBody::SetCollisionDetection(CollisionDetection mode) {
    BodyRecord* r = Record("SetCollisionDetection");
    if (!r) return;
    r->detection = mode;
    state_->RefreshBody(id_.index);
}

Vector3 PhysicsBody::InertiaTensor() const {
    BodyRecord* r = Record("InertiaTensor");
    if (!r) return Vector3(0);
    const btVector3& inv = r->body->getInvInertiaDiagLocal();
    // Rebuilt from Bullet's inverse diagonal, in body axes: (0.5, 0, 0.25) gives (2, 0, 4). A 0 in
    // the result marks an axis that torque can't turn.
    return Vector3(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                   inv.z() > 0 ? 1 / inv.z() : 0);
}

void* PhysicsBody::UserPointer() const {
    BodyRecord* r = Record("UserPointer");
    return r ? r->userPointer : nullptr;
}

void PhysicsBody::SetUserPointer(void* pointer) {
    if (BodyRecord* r = Record("SetUserPointer")) r->userPointer = pointer;
}

std::vector<ColliderId> PhysicsBody::Colliders() const {
    // The result is a separate list with slots turned into ids, so callers can add or remove
    // colliders while walking it.
    std::vector<ColliderId> out;
    if (BodyRecord* r = Record("Colliders"))
        for (uint32_t slot : r->colliders)
            out.push_back(state_->ColliderIdOf(slot));
    return out;
}

} // namespace platform
