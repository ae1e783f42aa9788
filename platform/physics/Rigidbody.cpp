/*
 * Connects a component's stored settings to a body that exists only while a PhysicsSystem runs it.
 * The setters for mass, drag, flags and velocities write settings_ first and then pass the value
 * to the live body if there is one, so they work on an inactive object too. Reads of pose and
 * velocity go the other way: the Bullet body answers while it exists, and the transform or
 * settings_ otherwise. Forces and kinematic moves have no stored form, so without a body they are
 * dropped with a warning. OnEnable registers with the current system, and OnDisable saves the
 * motion before it unregisters.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/PhysicsState.h"

#include <algorithm>

namespace platform {

namespace {

/// The record of a running body, or null: one slot look-up, with no view built and no log, for
/// the reads that every pin and drive makes each step.
detail::BodyRecord* RecordOf(PhysicsSystem* system, BodyId id) {
    // Null covers both cases, no system and no record for the handle, so callers need a single
    // test.
    return system ? system->GetWorld().State().GetBody(id) : nullptr;
}

/// Kept out of Live, so that the check every force and read makes stays small enough to inline.
[[gnu::noinline]] void WarnNotRunning(const char* call) {
    Log::Warning(std::string("PHYSICS: Rigidbody.") + call +
                 " on a body that is not running (inactive object)");
}

} // namespace

// system_ and id_ are left at their defaults, so the copy never shares the source's body. The user
// pointer is cleared because the copied settings would otherwise carry the source's value.
Rigidbody::Rigidbody(const Rigidbody& other) : Component(other), settings_(other.settings_) {
    settings_.userPointer = nullptr;
}

Rigidbody::~Rigidbody() {
    if (system_) system_->Unregister(*this);
}

// Tells whether a record exists, which also means system_ is not null: callers test this before
// they dereference it. Pass null to stay silent where a missing body is normal, or the bare method
// name where the call's effect would be lost.
bool Rigidbody::Live(const char* call) const {
    if (RecordOf(system_, id_)) return true;
    if (call) WarnNotRunning(call);
    return false;
}

void Rigidbody::SetMass(float mass) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused along
    // with 0 and negatives.
    if (!(mass > 0)) {
        Log::Warning("PHYSICS: Rigidbody mass must be above 0; the mass is unchanged");
        return;
    }
    settings_.mass = mass;
    if (Live(nullptr)) system_->GetWorld().Body(id_).SetMass(mass);
}

void Rigidbody::SetDrag(float drag) {
    // Negative drag becomes 0. With 0 as the first argument, std::max also turns NaN into 0.
    settings_.linearDrag = std::max(0.f, drag);
    if (Live(nullptr)) system_->GetWorld().Body(id_).SetLinearDrag(settings_.linearDrag);
}

void Rigidbody::SetAngularDrag(float drag) {
    settings_.angularDrag = std::max(0.f, drag);
    if (Live(nullptr)) system_->GetWorld().Body(id_).SetAngularDrag(settings_.angularDrag);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    settings_.kinematic = kinematic;
    if (Live(nullptr)) system_->GetWorld().Body(id_).SetKinematic(kinematic);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    settings_.useGravity = useGravity;
    if (Live(nullptr)) system_->GetWorld().Body(id_).SetUseGravity(useGravity);
}

void Rigidbody::SetMassScale(float scale) {
    // Refuses NaN as well, as SetMass does, and leaves both settings_ and the body untouched.
    if (!(scale > 0)) {
        Log::Warning("PHYSICS: mass scale must be above 0; the scale is unchanged");
        return;
    }
    settings_.massScale = scale;
    if (Live(nullptr)) system_->GetWorld().Body(id_).SetMassScale(scale);
}

void Rigidbody::SetAllowSleep(bool allowSleep) {
    settings_.allowSleep = allowSleep;
    if (Live(nullptr)) system_->GetWorld().Body(id_).SetAllowSleep(allowSleep);
}

bool Rigidbody::IsSleeping() const {
    // A component without a body counts as awake.
    return Live(nullptr) && system_->GetWorld().Body(id_).IsSleeping();
}

void Rigidbody::WakeUp() {
    if (Live(nullptr)) system_->GetWorld().Body(id_).WakeUp();
}

// Replaces all three flags at once, so a false releases an axis frozen earlier: (true, false,
// true) leaves only rotation around y free.
void Rigidbody::SetFreezeRotation(bool x, bool y, bool z) {
    settings_.freezeRotationX = x;
    settings_.freezeRotationY = y;
    settings_.freezeRotationZ = z;
    if (Live(nullptr)) system_->GetWorld().Body(id_).SetFreezeRotation(x, y, z);
}

void Rigidbody::SetFreezePosition(bool x, bool y, bool z) {
    settings_.freezePositionX = x;
    settings_.freezePositionY = y;
    settings_.freezePositionZ = z;
    if (Live(nullptr)) system_->GetWorld().Body(id_).SetFreezePosition(x, y, z);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetection mode) {
    settings_.collisionDetection = mode;
    if (Live(nullptr)) system_->GetWorld().Body(id_).SetCollisionDetection(mode);
}

Vector3 Rigidbody::Position() const {
    if (const detail::BodyRecord* r = RecordOf(system_, id_))
        return detail::FromBullet(r->body->getWorldTransform().getOrigin());
    return GetTransform() ? GetTransform()->Position() : Vector3(0);
}

// Moves the object even without a body. With one, the note is read back from the transform rather
// than taken from the argument, so it matches what the transform reports even if that differs by
// rounding.
void Rigidbody::SetPosition(const Vector3& position) {
    if (GetTransform()) GetTransform()->SetPosition(position);
    if (!Live(nullptr)) return;
    system_->GetWorld().Body(id_).SetPosition(position);
    writtenPosition_ = GetTransform()->Position();
}

Quaternion Rigidbody::Rotation() const {
    if (const detail::BodyRecord* r = RecordOf(system_, id_))
        return detail::FromBullet(r->body->getWorldTransform().getRotation());
    // Quaternion takes w first, so this is the identity rotation.
    return GetTransform() ? GetTransform()->Rotation() : Quaternion(1, 0, 0, 0);
}

void Rigidbody::SetRotation(const Quaternion& rotation) {
    if (GetTransform()) GetTransform()->SetRotation(rotation);
    if (!Live(nullptr)) return;
    system_->GetWorld().Body(id_).SetRotation(rotation);
    writtenRotation_ = GetTransform()->Rotation();
}

void Rigidbody::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    Transform* transform = GetTransform();
    if (transform) {
        transform->SetPosition(position);
        transform->SetRotation(rotation);
    }
    // The transform already has the new pose, which is all there is to do without a body.
    if (!Live(nullptr)) return;
    system_->GetWorld().Body(id_).SetPose(position, rotation);
    // the object's position does not depend on its own rotation: read after both, it is what
    // SetPosition alone would have noted
    writtenPosition_ = transform->Position();
    writtenRotation_ = transform->Rotation();
}

// Unlike SetPosition, this leaves the transform and the written pose alone and only hands the
// target to the body.
void Rigidbody::MovePosition(const Vector3& position) {
    if (Live("MovePosition")) system_->GetWorld().Body(id_).MovePosition(position);
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (Live("MoveRotation")) system_->GetWorld().Body(id_).MoveRotation(rotation);
}

Vector3 Rigidbody::Velocity() const {
    const detail::BodyRecord* r = RecordOf(system_, id_);
    // The stored velocity answers only without a body; a live one has its own, which the
    // simulation changes.
    return r ? detail::FromBullet(r->body->getLinearVelocity()) : settings_.velocity;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    settings_.velocity = velocity;
    if (Live(nullptr)) system_->GetWorld().Body(id_).SetVelocity(velocity);
}

Vector3 Rigidbody::AngularVelocity() const {
    const detail::BodyRecord* r = RecordOf(system_, id_);
    return r ? detail::FromBullet(r->body->getAngularVelocity()) : settings_.angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
    settings_.angularVelocity = angularVelocity;
    if (Live(nullptr)) system_->GetWorld().Body(id_).SetAngularVelocity(angularVelocity);
}

// Gives zero without a body, even when settings_ holds a velocity.
Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    return Live(nullptr) ? system_->GetWorld().Body(id_).PointVelocity(worldPoint) : Vector3(0);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // the record at hand, with no view to build and no second look-up: pins push every step
    if (detail::BodyRecord* r = RecordOf(system_, id_))
        detail::AddForceTo(*r, force, mode);
    else
        WarnNotRunning("AddForce");
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (detail::BodyRecord* r = RecordOf(system_, id_))
        detail::AddTorqueTo(*r, torque, mode);
    else
        WarnNotRunning("AddTorque");
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (Live("AddForceAtPosition")) system_->GetWorld().Body(id_).AddForceAtPosition(force, position, mode);
}

// Each entry of bodies must be non-null, and both output arrays need room for count entries; a
// count of 0 or less writes nothing.
void Rigidbody::GetPositionsAndVelocities(Rigidbody* const* bodies, int count, Vector3* positions,
                                          Vector3* velocities) {
    // a chunk at a time: the records looked up, then the Bullet bodies found, then read
    constexpr int CHUNK = 32;
    for (int first = 0; first < count; first += CHUNK) {
        // The last chunk may be short: 70 bodies go as 32, 32 and 6.
        const int n = std::min(CHUNK, count - first);
        const detail::BodyRecord* records[CHUNK];
        for (int k = 0; k < n; ++k)
            records[k] = RecordOf(bodies[first + k]->system_, bodies[first + k]->id_);
        const btRigidBody* live[CHUNK];
        for (int k = 0; k < n; ++k)
            live[k] = records[k] ? records[k]->body.get() : nullptr;
        for (int k = 0; k < n; ++k) {
            if (live[k]) {
                positions[first + k] = detail::FromBullet(live[k]->getWorldTransform().getOrigin());
                velocities[first + k] = detail::FromBullet(live[k]->getLinearVelocity());
            } else {
                // A body that is not running still fills its slot, from its transform and stored
                // velocity, so outputs keep the order of bodies.
                positions[first + k] = bodies[first + k]->Position();
                velocities[first + k] = bodies[first + k]->Velocity();
            }
        }
    }
}

// Forces go on in array order, and a body listed twice gets both. An entry without a body is
// skipped with its own warning, under AddForce's name, and the rest still get theirs.
void Rigidbody::AddForces(Rigidbody* const* bodies, const Vector3* forces, int count, ForceMode mode) {
    constexpr int CHUNK = 32;
    for (int first = 0; first < count; first += CHUNK) {
        const int n = std::min(CHUNK, count - first);
        detail::BodyRecord* records[CHUNK];
        for (int k = 0; k < n; ++k)
            records[k] = RecordOf(bodies[first + k]->system_, bodies[first + k]->id_);
        for (int k = 0; k < n; ++k) {
            if (records[k])
                detail::AddForceTo(*records[k], forces[first + k], mode);
            else
                WarnNotRunning("AddForce");
        }
    }
}

// With no current system the component stays without a body and keeps working from its settings.
// Nothing here sets system_ or id_; that is left to the system, a friend of the class.
void Rigidbody::OnEnable() {
    if (PhysicsSystem* system = PhysicsSystem::Current()) system->Register(*this);
}

void Rigidbody::OnDisable() {
    if (system_) {
        // keep the motion so that a re-enabled body carries on
        if (Live(nullptr)) {
            // Must come before Unregister: once the body is gone, Velocity() would only return the
            // older stored value.
            settings_.velocity = Velocity();
            settings_.angularVelocity = AngularVelocity();
        }
        system_->Unregister(*this);
    }
}

} // namespace platform
