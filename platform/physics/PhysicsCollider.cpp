/*
 * Gives callers a handle onto a collider whose data lives in PhysicsState. Each accessor looks its
 * record up again by id, so nothing is cached between calls. Getters answer from that record,
 * while setters write it and, where Bullet holds a copy, carry the change over. Trigger, enabled
 * and shape changes go through detaching or attaching the collider; layer, material and pose are
 * updated in place. How an update is applied depends on whether the collider has a Bullet object
 * of its own or is a child of its body's compound shape.
 */
#include "platform/physics/PhysicsCollider.h"

#include "platform/engine/Log.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/PhysicsState.h"

namespace platform {

using detail::ColliderRecord;
using detail::FromBullet;
using detail::ToBullet;

namespace {

// Tag() returns a reference, so its fallback must outlive the call; a temporary would dangle.
const std::string EMPTY_TAG;

/// The collider's pose in the world.
btTransform WorldPose(const detail::PhysicsState& state, const ColliderRecord& c) {
    // A negative slot means static, where the local pose already is the world pose. Otherwise the
    // body's transform goes first: a body at (10,0,0) turned 90° about Z puts a local (1,0,0) at
    // (10,1,0).
    if (c.body < 0) return c.local;
    return state.bodies.At(static_cast<uint32_t>(c.body))->body->getWorldTransform() * c.local;
}

} // namespace

ColliderRecord* PhysicsCollider::Record(const char* call) const {
    ColliderRecord* record = state_ ? state_->GetCollider(id_) : nullptr;
    if (!record) Log::Warning(std::string("PHYSICS: ") + call + " on a destroyed collider");
    return record;
}

// Looks the id up directly instead of through Record, so asking does not log.
bool PhysicsCollider::IsValid() const {
    return state_ && state_->GetCollider(id_) != nullptr;
}

BodyId PhysicsCollider::Body() const {
    ColliderRecord* c = Record("Body");
    return c ? state_->BodyIdOf(c->body) : BodyId{};
}

uint64_t PhysicsCollider::CreationOrder() const {
    ColliderRecord* c = Record("CreationOrder");
    return c ? c->serial : 0;
}

bool PhysicsCollider::IsTrigger() const {
    ColliderRecord* c = Record("IsTrigger");
    return c && c->trigger;
}

void PhysicsCollider::SetTrigger(bool trigger) {
    ColliderRecord* c = Record("SetTrigger");
    if (!c || c->trigger == trigger) return;
    // a trigger and a solid collider live in different Bullet objects: rebuild
    state_->DetachCollider(id_.index);
    // Changed between the two calls, so the detach runs on the old kind and the attach on the new
    // one.
    c->trigger = trigger;
    state_->AttachCollider(id_.index);
}

bool PhysicsCollider::Enabled() const {
    ColliderRecord* c = Record("Enabled");
    return c && c->enabled;
}

void PhysicsCollider::SetEnabled(bool enabled) {
    ColliderRecord* c = Record("SetEnabled");
    if (!c || c->enabled == enabled) return;
    c->enabled = enabled;
    if (enabled)
        state_->AttachCollider(id_.index);
    else
        state_->DetachCollider(id_.index);
}

int PhysicsCollider::Layer() const {
    ColliderRecord* c = Record("Layer");
    return c ? c->layer : 0;
}

void PhysicsCollider::SetLayer(int layer) {
    ColliderRecord* c = Record("SetLayer");
    if (!c || c->layer == layer) return;
    if (layer < 0 || layer > 31) {
        Log::Warning("PHYSICS: collider layer " + std::to_string(layer) +
                     " is outside 0-31; the layer is unchanged");
        return;
    }
    // Stored first, so the refreshes below work from the new layer.
    c->layer = layer;
    ++state_->labelEdits;
    state_->FiltersChanged();
    state_->queryTrees.MarkMembershipChanged();
    if (c->body >= 0) state_->RefreshBody(static_cast<uint32_t>(c->body));
    if (c->object) state_->CleanPairs(c->object.get());
}

const std::string& PhysicsCollider::Tag() const {
    ColliderRecord* c = Record("Tag");
    return c ? c->tag : EMPTY_TAG;
}

void PhysicsCollider::SetTag(std::string tag) {
    if (ColliderRecord* c = Record("SetTag")) {
        c->tag = std::move(tag);
        // Counts every call, even one that sets the same tag; SetLayer raises the same counter.
        ++state_->labelEdits;
    }
}

PhysicsMaterial PhysicsCollider::Material() const {
    ColliderRecord* c = Record("Material");
    return c ? c->material : PhysicsMaterial{};
}

void PhysicsCollider::SetMaterial(const PhysicsMaterial& material) {
    ColliderRecord* c = Record("SetMaterial");
    if (!c) return;
    c->material = material;
    // An attached solid collider on a body has no object of its own, so there only the record
    // changes.
    if (c->object) {
        c->object->setFriction(material.friction);
        c->object->setRestitution(material.restitution);
    }
}

ColliderShape PhysicsCollider::Shape() const {
    ColliderRecord* c = Record("Shape");
    return c ? c->shapeDesc : ColliderShape{};
}

// False for a destroyed collider even when asked about the default shape, which Shape() would
// return.
bool PhysicsCollider::HasShape(const ColliderShape& shape) const {
    ColliderRecord* c = Record("HasShape");
    return c && c->shapeDesc == shape;
}

void PhysicsCollider::SetShape(const ColliderShape& shape) {
    ColliderRecord* c = Record("SetShape");
    if (!c || c->shapeDesc == shape) return;
    state_->DetachCollider(id_.index, true);
    c->shapeDesc = shape;
    state_->AttachCollider(id_.index);
}

void* PhysicsCollider::UserPointer() const {
    ColliderRecord* c = Record("UserPointer");
    return c ? c->userPointer : nullptr;
}

void PhysicsCollider::SetUserPointer(void* pointer) {
    if (ColliderRecord* c = Record("SetUserPointer")) c->userPointer = pointer;
}

Vector3 PhysicsCollider::LocalPosition() const {
    ColliderRecord* c = Record("LocalPosition");
    return c ? FromBullet(c->local.getOrigin()) : Vector3(0);
}

Quaternion PhysicsCollider::LocalRotation() const {
    ColliderRecord* c = Record("LocalRotation");
    return c ? FromBullet(c->local.getRotation()) : Quaternion(1, 0, 0, 0);
}

void PhysicsCollider::SetLocalPose(const Vector3& position, const Quaternion& rotation) {
    ColliderRecord* c = Record("SetLocalPose");
    if (!c) return;
    btTransform pose = ToBullet(position, rotation);
    // An exact comparison: the smallest difference counts as a move.
    if (pose == c->local) return;
    c->local = pose;
    // A detached collider keeps the new pose in its record only.
    if (!c->attached) return;
    if (c->object) {
        // WorldPose reads c->local, so the pose has to be stored before this.
        c->object->setWorldTransform(WorldPose(*state_, *c));
        state_->MarkColliderMoved(id_.index);
        return;
    }
    // a solid collider on a body: move the compound child and refresh the body's inertia
    auto& body = *state_->bodies.At(static_cast<uint32_t>(c->body));
    // The child is found by its shape pointer because Bullet moves the last child into the gap
    // when one is removed, so indices do not stay put.
    for (int i = 0; i < body.compound->getNumChildShapes(); ++i)
        if (body.compound->getChildShape(i) == c->shape.get())
            body.compound->updateChildTransform(i, pose, true);
    state_->RefreshBody(static_cast<uint32_t>(c->body));
}

Vector3 PhysicsCollider::Position() const {
    ColliderRecord* c = Record("Position");
    return c ? FromBullet(WorldPose(*state_, *c).getOrigin()) : Vector3(0);
}

Quaternion PhysicsCollider::Rotation() const {
    ColliderRecord* c = Record("Rotation");
    return c ? FromBullet(WorldPose(*state_, *c).getRotation()) : Quaternion(1, 0, 0, 0);
}

} // namespace platform
