#include "platform/physics/PhysicsSystem.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/PhysicsState.h"

#include <algorithm>

namespace platform {

namespace {

// Collider poses closer than this to what the physics collider has are left alone: a pose
// recomputed from moving transforms never comes out bit-identical.
constexpr float POSE_EPSILON = 1e-5f;

template <class T> void EraseOne(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

/// Far beyond any world: a pose worked out from values this size cannot overflow or turn NaN.
constexpr float POSE_LIMIT = 1e15f;

template <int COUNT> bool Bounded(const float* values) {
    // every value looked at, with no early way out: the loop becomes a few vector compares
    bool bounded = true;
    for (int i = 0; i < COUNT; ++i)
        bounded &= std::fabs(values[i]) <= POSE_LIMIT; // false for NaN too
    return bounded;
}

/// Vector3(m * Vector4(p, 1)) with glm's order of operations, (m0·x + m1·y) + (m2·z + m3·1),
/// less the multiplication by 1 (exact) and the fourth row.
Vector3 MapPoint(const Matrix4x4& m, const Vector3& p) {
    return {(m[0].x * p.x + m[1].x * p.y) + (m[2].x * p.z + m[3].x),
            (m[0].y * p.x + m[1].y * p.y) + (m[2].y * p.z + m[3].y),
            (m[0].z * p.x + m[1].z * p.y) + (m[2].z * p.z + m[3].z)};
}

bool SamePose(const Vector3& p0, const Quaternion& q0, const Vector3& p1, const Quaternion& q1) {
    return glm::length(p0 - p1) <= POSE_EPSILON &&
           std::fabs(std::fabs(glm::dot(q0, q1)) - 1.f) <= POSE_EPSILON;
}

// Transform::Rotation and LossyScale as they work them out, without the world matrix they build
// and keep on the way: ReadTransforms looks at every body before the step moves it again, and
// nothing reads that matrix in between.
Quaternion WorldRotation(const Transform& t) {
    const Transform* parent = t.Parent();
    return parent ? glm::normalize(parent->Rotation() * t.LocalRotation()) : t.LocalRotation();
}

Vector3 WorldScale(const Transform& t, const Transform* parent) {
    return parent ? parent->LossyScale() * t.LocalScale() : t.LocalScale();
}

int Depth(const Transform* t) {
    int depth = 0;
    for (const Transform* p = t->Parent(); p; p = p->Parent())
        ++depth;
    return depth;
}

/// The running components that hear about a collider, of the classes with their own body for
/// that notification: its object's, then its body's object's.
void Receivers(const Collider& collider, Component::ContactCallback callback,
               std::vector<Handle<Component>>& out) {
    out.clear();
    auto add = [&out, callback](const GameObject* object) {
        // (the transform is a final class that hears nothing)
        const Transform* transform = object->GetTransform();
        for (const auto& c : object->Components())
            if (c.get() != transform && (c->ContactCallbacks() & callback) && c->IsActiveAndEnabled())
                out.emplace_back(c.get());
    };
    add(collider.GetGameObject());
    if (Rigidbody* body = collider.AttachedRigidbody();
        body && body->GetGameObject() != collider.GetGameObject())
        add(body->GetGameObject());
}

/// The collision as one side sees it (into c, whose contact list is reused).
void SideOf(const CollisionEvent& e, Collider& self, Collider& other, bool selfIsA, Collision& c) {
    c.collider = &other;
    c.rigidbody = other.AttachedRigidbody();
    c.gameObject = other.GetGameObject();
    c.transform = other.GetTransform();
    c.thisCollider = &self;
    float sign = selfIsA ? 1.f : -1.f;
    c.impulse = e.impulse * sign;
    c.relativeVelocity = -e.relativeVelocity * sign;
    c.contacts.clear();
    for (const ContactPointInfo& p : e.contacts)
        c.contacts.push_back({p.point, p.normal * sign, p.separation, &self, &other});
}

} // namespace

PhysicsSystem::PhysicsSystem() {
    // Rigidbody::SetPosition/SetRotation teleport the body before they note the pose they set
    world_.State().beforeTeleport = [this](uint32_t slot) { SettleWriteOfSlot(slot); };
    world_.SetPreStepCallback([this](float dt) {
        // listeners may add or remove listeners: walk a snapshot of the ids
        std::vector<int> ids = std::move(preStepIds_);
        ids.clear();
        for (const auto& [id, listener] : preStep_)
            ids.push_back(id);
        for (int id : ids)
            if (auto it = preStep_.find(id); it != preStep_.end()) it->second(dt);
        preStepIds_ = std::move(ids);
    });
}

PhysicsSystem::~PhysicsSystem() {
    // the world frees objects before systems; anything left only loses its link
    for (const BodyEntry& entry : bodies_)
        entry.body->system_ = nullptr, entry.body->id_ = {};
    for (const ColliderEntry& entry : colliders_)
        entry.collider->system_ = nullptr, entry.collider->id_ = {};
    for (Joint* joint : joints_)
        joint->system_ = nullptr, joint->id_ = {};
}

PhysicsSystem* PhysicsSystem::Current() {
    World* world = World::Current();
    if (!world) {
        Log::Error("PHYSICS: no world is running");
        return nullptr;
    }
    return &world->GetSystem<PhysicsSystem>();
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsSystem::FixedStep(float dt) {
    world_.SetFixedStep(dt);
    SyncTransforms();
    world_.Step(dt);
    WriteTransforms();
    SendTriggerEvents();
    SendCollisionEvents();
}

void PhysicsSystem::SyncTransforms() {
    ReadTransforms();
    Flush();
}

void PhysicsSystem::Flush() {
    if (!anyDirty_) return;
    anyDirty_ = false;
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (colliders_[i].collider->dirty_) BuildCollider(*colliders_[i].collider);
    for (size_t i = 0; i < joints_.size(); ++i)
        if (joints_[i]->dirty_) BuildJoint(*joints_[i]);
}

void PhysicsSystem::RefreshEntries() {
    if (!entriesStale_ && entriesVersion_ == GameObject::HierarchyVersion()) return;
    entriesStale_ = false;
    entriesVersion_ = GameObject::HierarchyVersion();
    // pending writes go by the parents about to be forgotten
    for (BodyEntry& entry : bodies_)
        SettleWrite(entry);
    parents_.clear();
    auto parentIndex = [this](const Transform* parent) {
        // a ragdoll's bodies come one after another under one parent: look from the back
        for (size_t i = parents_.size(); i-- > 0;)
            if (parents_[i].transform == parent) return static_cast<int>(i);
        parents_.push_back({parent});
        return static_cast<int>(parents_.size() - 1);
    };
    entryOfSlot_.assign(world_.State().bodies.Capacity(), -1);
    for (BodyEntry& entry : bodies_) {
        if (entry.body->id_.index < entryOfSlot_.size())
            entryOfSlot_[entry.body->id_.index] = static_cast<int>(&entry - bodies_.data());
        entry.transform = entry.body->GetTransform();
        const Transform* parent = entry.transform->Parent();
        entry.parent = parent ? parentIndex(parent) : -1;
        entry.depth = Depth(entry.transform);
        entry.noted = false;
    }
    // parents before children, so that writing a parent never moves a child already written
    // (by depth, then in registration order)
    writeOrder_.resize(bodies_.size());
    for (size_t i = 0; i < bodies_.size(); ++i)
        writeOrder_[i] = static_cast<int>(i);
    std::sort(writeOrder_.begin(), writeOrder_.end(), [this](int a, int b) {
        const int da = bodies_[static_cast<size_t>(a)].depth, db = bodies_[static_cast<size_t>(b)].depth;
        return da != db ? da < db : a < b;
    });
    for (ColliderEntry& entry : colliders_) {
        entry.transform = entry.collider->GetTransform();
        entry.parent = entry.transform->Parent();
        entry.parentEntry = -1;
        entry.scaleNoted = false;
        for (size_t i = parents_.size(); entry.parent && i-- > 0;)
            if (parents_[i].transform == entry.parent) {
                entry.parentEntry = static_cast<int>(i);
                break;
            }
    }
}

void PhysicsSystem::NoteParentPose(ParentEntry& parent) {
    const Matrix4x4 matrix = parent.transform->LocalToWorldMatrix();
    const Quaternion rotation = parent.transform->Rotation();
    const Vector3 scale = parent.transform->LossyScale();
    if (SameBits(matrix, parent.matrix) && SameBits(rotation, parent.rotation) && SameBits(scale, parent.scale))
        return;
    parent.matrix = matrix;
    parent.rotation = rotation;
    parent.scale = scale;
    ++parent.pose;
}

void PhysicsSystem::SettleWrite(BodyEntry& entry) {
    if (!entry.writePending) return;
    entry.writePending = false;
    // what Position and Rotation worked out right after the write
    const ParentEntry& parent = parents_[static_cast<size_t>(entry.parent)];
    entry.body->writtenPosition_ = MapPoint(parent.writeMatrix, entry.localPosition);
    entry.body->writtenRotation_ = glm::normalize(parent.writeRotation * entry.localRotation);
}

void PhysicsSystem::SettleWriteOfSlot(uint32_t slot) {
    auto owns = [this, slot](const BodyEntry& entry) {
        return entry.body->system_ == this && entry.body->id_.index == slot;
    };
    // the slot map is as of the last refresh; bodies that came or went since are looked for
    if (slot < entryOfSlot_.size() && entryOfSlot_[slot] >= 0 &&
        static_cast<size_t>(entryOfSlot_[slot]) < bodies_.size() && owns(bodies_[static_cast<size_t>(entryOfSlot_[slot])])) {
        SettleWrite(bodies_[static_cast<size_t>(entryOfSlot_[slot])]);
        return;
    }
    if (!entriesStale_) return; // the map is whole: no body of this system's is in that slot
    for (BodyEntry& entry : bodies_)
        if (owns(entry)) SettleWrite(entry);
}

void PhysicsSystem::ReadTransforms() {
    RefreshEntries();
    // parents game code moved since the bodies below them were written
    for (ParentEntry& parent : parents_)
        NoteParentPose(parent);

    // bodies whose object game code moved: kinematic ones sweep there, dynamic ones jump (a
    // transform whose local pose and parent are as physics left them is where it was written)
    for (BodyEntry& entry : bodies_) {
        Transform* t = entry.transform;
        if (entry.noted && (entry.parent < 0 || parents_[static_cast<size_t>(entry.parent)].pose == entry.parentPose) &&
            SameBits(t->LocalPosition(), entry.localPosition) && SameBits(t->LocalRotation(), entry.localRotation))
            continue;
        Rigidbody* rb = entry.body;
        SettleWrite(entry);
        Vector3 p = t->Position();
        Quaternion q = WorldRotation(*t);
        if (p != rb->writtenPosition_ || q != rb->writtenRotation_) {
            PhysicsBody body = world_.Body(rb->id_);
            if (rb->settings_.kinematic) {
                if (p != rb->writtenPosition_) body.MovePosition(p);
                if (q != rb->writtenRotation_) body.MoveRotation(q);
            } else {
                body.SetPosition(p);
                body.SetRotation(q);
            }
            rb->writtenPosition_ = p;
            rb->writtenRotation_ = q;
        }
        // the same bits next step give the same pose, which then matches (unless it is NaN)
        entry.localPosition = t->LocalPosition();
        entry.localRotation = t->LocalRotation();
        entry.parentPose = entry.parent < 0 ? 0 : parents_[static_cast<size_t>(entry.parent)].pose;
        entry.noted = p == rb->writtenPosition_ && q == rb->writtenRotation_;
    }

    // colliders: a new body above them, another layer or scale, or a moved pose (bodies that
    // come and go mark the colliders below them; objects that change parents are caught here)
    const uint64_t hierarchy = GameObject::HierarchyVersion();
    // layers and tags as the objects have them: compared only after one of either side changed
    const bool labelsMayDiffer =
        GameObject::LabelVersion() != labelsSeen_ || world_.State().labelEdits != labelEditsSeen_;
    for (ColliderEntry& entry : colliders_) {
        Collider* c = entry.collider;
        if (c->dirty_) continue;
        const detail::ColliderRecord* record = world_.State().GetCollider(c->id_);
        if (!record) {
            MarkDirty(*c);
            continue;
        }
        if (entry.attachedBuildSeen != c->builds_ || entry.attachedDestroyedSeen != Object::DestroyedCount()) {
            entry.attached = c->attachedBody_.Get();
            entry.onAttachedObject = entry.attached && entry.attached->GetGameObject() == c->GetGameObject();
            entry.attachedBuildSeen = c->builds_;
            entry.attachedDestroyedSeen = Object::DestroyedCount();
        }
        Rigidbody* owner = entry.attached;
        GameObject* go = c->GetGameObject();
        if (c->hierarchySeen_ != hierarchy) {
            c->hierarchySeen_ = hierarchy;
            // the common case first: the collider sits on the object of the body it is attached to
            if (!owner || owner->system_ != this || owner->GetGameObject() != go ||
                go->GetComponent<Rigidbody>() != owner) {
                owner = nullptr;
                for (GameObject* o = go; o && !owner; o = o->Parent())
                    if (Rigidbody* rb = o->GetComponent<Rigidbody>(); rb && rb->system_ == this) owner = rb;
            }
        }
        Transform* t = entry.transform;
        if (owner != entry.attached) {
            MarkDirty(*c);
            continue;
        }
        // the scale: as noted while the same bits give the same world scale
        if (!entry.scaleNoted || parents_[static_cast<size_t>(entry.parentEntry)].pose != entry.parentPose ||
            !SameBits(t->LocalScale(), entry.localScale) || !SameBits(c->lastScale_, entry.lastScale)) {
            if (WorldScale(*t, entry.parent) != c->lastScale_) {
                MarkDirty(*c);
                continue;
            }
            if (entry.parentEntry >= 0) {
                entry.scaleNoted = true;
                entry.parentPose = parents_[static_cast<size_t>(entry.parentEntry)].pose;
                entry.localScale = t->LocalScale();
                entry.lastScale = c->lastScale_;
            }
        }
        // read from the record: the view's getters would look the collider up once each
        if (labelsMayDiffer) {
            if (record->layer != go->Layer()) world_.Collider(c->id_).SetLayer(go->Layer());
            if (record->tag != go->Tag()) world_.Collider(c->id_).SetTag(go->Tag());
        }
        // a collider on its body's own object moves with the body by definition
        if (owner && entry.onAttachedObject) continue;
        Vector3 position = t->TransformPoint(c->center_);
        Quaternion rotation = t->Rotation();
        if (owner) {
            Quaternion inverse = glm::inverse(owner->GetTransform()->Rotation());
            position = inverse * (position - owner->GetTransform()->Position());
            rotation = inverse * rotation;
        }
        if (SamePose(position, rotation, c->lastPosition_, c->lastRotation_)) continue;
        world_.Collider(c->id_).SetLocalPose(position, rotation);
        c->lastPosition_ = position;
        c->lastRotation_ = rotation;
    }
    labelsSeen_ = GameObject::LabelVersion();
    labelEditsSeen_ = world_.State().labelEdits;
}

void PhysicsSystem::WriteTransforms() {
    RefreshEntries();
    const detail::PhysicsState& state = world_.State();
    if (bodiesDestroyedSeen_ != state.bodiesDestroyed) {
        // a body whose physics body went behind its back is not written again below: what the
        // last write left must be worked out before its parent's pose moves on
        bodiesDestroyedSeen_ = state.bodiesDestroyed;
        for (BodyEntry& entry : bodies_)
            if (!state.GetBody(entry.body->id_)) SettleWrite(entry);
    }
    // bodies of one depth never move each other's parents, so a parent's world pose is worked
    // out once for all its bodies of that depth (a ragdoll's bodies share one parent)
    int parentSeen = -1;
    int parentDepth = -1;
    Matrix4x4 parentInverse(1.f);
    Quaternion parentRotationInverse(1, 0, 0, 0);
    bool parentBounded = false;
    // In passes over all the bodies, so that the scattered reads of one body overlap the next
    // one's instead of waiting in line: the poses straight from the records (as
    // PhysicsBody::Position/Rotation read them), then as the engine keeps them, then the writes.
    writePoses_.resize(writeOrder_.size());
    for (size_t i = 0; i < writeOrder_.size(); ++i) {
        const detail::BodyRecord* record = state.GetBody(bodies_[static_cast<size_t>(writeOrder_[i])].body->id_);
        writePoses_[i].bullet = record ? &record->body->getWorldTransform() : nullptr;
    }
    for (WritePose& pose : writePoses_)
        if (pose.bullet) {
            pose.position = detail::FromBullet(pose.bullet->getOrigin());
            pose.rotation = detail::FromBullet(pose.bullet->getRotation());
        }
    for (size_t i = 0; i < writeOrder_.size(); ++i) {
        if (!writePoses_[i].bullet) continue;
        BodyEntry& entry = bodies_[static_cast<size_t>(writeOrder_[i])];
        Rigidbody* rb = entry.body;
        Transform* t = entry.transform;
        const Vector3& position = writePoses_[i].position;
        const Quaternion& rotation = writePoses_[i].rotation;
        if (entry.parent < 0) {
            // at the root, Position and Rotation are the local pose as set
            t->SetPosition(position);
            t->SetRotation(rotation);
            rb->writtenPosition_ = t->LocalPosition();
            rb->writtenRotation_ = t->LocalRotation();
            entry.localPosition = rb->writtenPosition_;
            entry.localRotation = rb->writtenRotation_;
            entry.noted = rb->writtenPosition_ == rb->writtenPosition_ && rb->writtenRotation_ == rb->writtenRotation_;
            continue;
        }
        ParentEntry& parent = parents_[static_cast<size_t>(entry.parent)];
        if (entry.parent != parentSeen || entry.depth != parentDepth) {
            parentSeen = entry.parent;
            parentDepth = entry.depth;
            NoteParentPose(parent);
            parent.writeMatrix = parent.matrix;
            parent.writeRotation = parent.rotation;
            parentInverse = glm::inverse(parent.matrix);
            parentRotationInverse = glm::inverse(parent.rotation);
            parentBounded = Bounded<16>(&parent.matrix[0][0]) && Bounded<4>(&parent.rotation[0]);
        }
        // what SetPosition/SetRotation work out, from the kept parent pose; the world pose this
        // leaves (what Position/Rotation would work out) is settled when it is needed
        t->SetLocalPosition(MapPoint(parentInverse, position));
        t->SetLocalRotation(parentRotationInverse * rotation);
        entry.localPosition = t->LocalPosition();
        entry.localRotation = t->LocalRotation();
        entry.parentPose = parent.pose;
        entry.writePending = true;
        // bounded values leave a finite pose, which the same bits next step match again
        entry.noted = parentBounded && Bounded<3>(&entry.localPosition[0]) && Bounded<4>(&entry.localRotation[0]);
    }
}

// ---------------------------------------------------------------------------------------------
// Building

void PhysicsSystem::BuildCollider(Collider& c) {
    c.dirty_ = false;
    ++c.builds_;
    GameObject* go = c.GetGameObject();
    Transform* t = c.GetTransform();
    Rigidbody* owner = nullptr;
    for (GameObject* o = go; o && !owner; o = o->Parent())
        if (Rigidbody* rb = o->GetComponent<Rigidbody>(); rb && rb->system_ == this) owner = rb;

    ColliderSettings s;
    s.shape = c.ShapeFor(t->LossyScale());
    s.isTrigger = c.isTrigger_;
    s.material = c.material_;
    s.layer = go->Layer();
    s.tag = go->Tag();
    s.userPointer = &c;
    s.localPosition = t->TransformPoint(c.center_);
    s.localRotation = t->Rotation();
    if (owner) {
        Quaternion inverse = glm::inverse(owner->GetTransform()->Rotation());
        s.localPosition = inverse * (s.localPosition - owner->GetTransform()->Position());
        s.localRotation = inverse * s.localRotation;
    }
    c.lastScale_ = t->LossyScale();
    c.lastPosition_ = s.localPosition;
    c.lastRotation_ = s.localRotation;

    if (world_.IsValid(c.id_) && c.attachedBody_.Get() == owner) {
        // same body: change it in place, so that touching pairs carry on
        PhysicsCollider physics = world_.Collider(c.id_);
        physics.SetTrigger(s.isTrigger);
        physics.SetShape(s.shape);
        physics.SetMaterial(s.material);
        physics.SetLayer(s.layer);
        physics.SetTag(s.tag);
        physics.SetLocalPose(s.localPosition, s.localRotation);
        return;
    }
    if (world_.IsValid(c.id_)) world_.DestroyCollider(c.id_);
    c.id_ = owner ? world_.AddCollider(owner->id_, s) : world_.CreateStaticCollider(s);
    c.attachedBody_ = Handle<Rigidbody>(owner);
    for (const Handle<Collider>& partner : c.ignored_)
        if (Collider* other = partner.Get(); other && world_.IsValid(other->id_))
            world_.IgnoreCollision(c.id_, other->id_);
}

void PhysicsSystem::BuildJoint(Joint& j) {
    j.dirty_ = false;
    if (world_.IsValid(j.id_)) world_.DestroyJoint(j.id_);
    j.id_ = {};
    Rigidbody* own = j.GetComponent<Rigidbody>();
    if (!own || own->system_ != this) {
        Log::Warning("PHYSICS: Joint on " + j.GetGameObject()->Name() +
                     " needs a running Rigidbody on its object");
        return;
    }
    Rigidbody* parent = j.connectedBody_.Get();
    if (parent && parent->system_ != this) return; // built when the parent's body starts running
    JointSettings s = j.settings_;
    s.body = own->id_;
    s.connectedBody = parent ? parent->id_ : BodyId{};
    j.id_ = world_.CreateJoint(s);
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsSystem::Register(Rigidbody& rb) {
    if (rb.system_) return;
    BodySettings s = rb.settings_;
    s.position = rb.GetTransform()->Position();
    s.rotation = rb.GetTransform()->Rotation();
    s.userPointer = &rb;
    rb.id_ = world_.CreateBody(s);
    rb.system_ = this;
    rb.writtenPosition_ = s.position;
    rb.writtenRotation_ = s.rotation;
    bodies_.push_back({&rb});
    entriesStale_ = true;
    MarkHierarchyChanged(*rb.GetGameObject());
    for (Joint* joint : joints_)
        if (joint->connectedBody_.Get() == &rb) MarkDirty(*joint);
}

void PhysicsSystem::Unregister(Rigidbody& rb) {
    if (rb.system_ != this) return;
    // the world drops the body's colliders and joints with it; their components rebuild
    world_.DestroyBody(rb.id_);
    rb.id_ = {};
    rb.system_ = nullptr;
    bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(),
                               [&rb](const BodyEntry& entry) { return entry.body == &rb; }));
    entriesStale_ = true;
    MarkHierarchyChanged(*rb.GetGameObject());
    for (Joint* joint : joints_)
        if (joint->connectedBody_.Get() == &rb) MarkDirty(*joint);
}

void PhysicsSystem::Register(Collider& c) {
    if (c.system_) return;
    c.system_ = this;
    colliders_.push_back({&c});
    entriesStale_ = true;
    MarkDirty(c);
}

void PhysicsSystem::Unregister(Collider& c) {
    if (c.system_ != this) return;
    if (world_.IsValid(c.id_)) world_.DestroyCollider(c.id_);
    c.id_ = {};
    c.attachedBody_ = nullptr;
    ++c.builds_;
    c.system_ = nullptr;
    colliders_.erase(std::find_if(colliders_.begin(), colliders_.end(),
                                  [&c](const ColliderEntry& entry) { return entry.collider == &c; }));
    entriesStale_ = true;
}

void PhysicsSystem::Register(Joint& j) {
    if (j.system_) return;
    j.system_ = this;
    joints_.push_back(&j);
    MarkDirty(j);
}

void PhysicsSystem::Unregister(Joint& j) {
    if (j.system_ != this) return;
    if (world_.IsValid(j.id_)) world_.DestroyJoint(j.id_);
    j.id_ = {};
    j.system_ = nullptr;
    EraseOne(joints_, &j);
}

void PhysicsSystem::MarkHierarchyChanged(GameObject& root) {
    for (Collider* c : root.GetComponentsInChildren<Collider>(true))
        if (c->system_ == this) MarkDirty(*c);
    for (Joint* j : root.GetComponentsInChildren<Joint>(true))
        if (j->system_ == this) MarkDirty(*j);
}

void PhysicsSystem::MarkDirty(Collider& c) {
    c.dirty_ = true;
    anyDirty_ = true;
}

void PhysicsSystem::MarkDirty(Joint& j) {
    j.dirty_ = true;
    anyDirty_ = true;
}

void PhysicsSystem::OnObjectDestroyed(Object& object) {
    if (auto* rb = dynamic_cast<Rigidbody*>(&object))
        Unregister(*rb);
    else if (auto* c = dynamic_cast<Collider*>(&object))
        Unregister(*c);
    else if (auto* j = dynamic_cast<Joint*>(&object))
        Unregister(*j);
}

int PhysicsSystem::AddPreStepListener(std::function<void(float)> listener) {
    int id = nextListenerId_++;
    preStep_.emplace(id, std::move(listener));
    return id;
}

void PhysicsSystem::RemovePreStepListener(int id) {
    preStep_.erase(id);
}

Collider* PhysicsSystem::ColliderOf(ColliderId id) {
    const detail::ColliderRecord* record = world_.State().GetCollider(id);
    return record ? static_cast<Collider*>(record->userPointer) : nullptr;
}

Rigidbody* PhysicsSystem::RigidbodyOf(BodyId id) {
    const detail::BodyRecord* record = world_.State().GetBody(id);
    return record ? static_cast<Rigidbody*>(record->userPointer) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Notifications

PhysicsSystem::Delivery& PhysicsSystem::BeginDelivery() {
    if (deliveryDepth_ == deliveries_.size()) deliveries_.push_back(std::make_unique<Delivery>());
    return *deliveries_[deliveryDepth_++];
}

void PhysicsSystem::SendTriggerEvents() {
    // callbacks may disable or destroy colliders (check handles before each call), but only a
    // step changes the list, and none runs from here
    const std::vector<TriggerEvent>& events = world_.TriggerEvents();
    for (const TriggerEvent& e : events) {
        Handle<Collider> trigger(ColliderOf(e.trigger));
        Handle<Collider> other(ColliderOf(e.other));
        if (!trigger || !other) continue;
        auto send = [this, &e](const Handle<Collider>& self, const Handle<Collider>& argument) {
            if (!self || !argument) return;
            // a nested delivery gets spare lists of its own
            std::vector<Handle<Component>>& receivers = BeginDelivery().receivers;
            Receivers(*self,
                      e.phase == ContactPhase::Enter  ? Component::TriggerEnterCallback
                      : e.phase == ContactPhase::Stay ? Component::TriggerStayCallback
                                                      : Component::TriggerExitCallback,
                      receivers);
            for (const Handle<Component>& receiver : receivers) {
                Component* c = receiver.Get();
                Collider* arg = argument.Get();
                if (!c || !arg || !c->IsActiveAndEnabled()) continue;
                switch (e.phase) {
                case ContactPhase::Enter:
                    c->OnTriggerEnter(*arg);
                    break;
                case ContactPhase::Stay:
                    c->OnTriggerStay(*arg);
                    break;
                case ContactPhase::Exit:
                    c->OnTriggerExit(*arg);
                    break;
                }
            }
            EndDelivery();
        };
        send(trigger, other);
        send(other, trigger);
    }
}

void PhysicsSystem::SendCollisionEvents() {
    const std::vector<CollisionEvent>& events = world_.CollisionEvents();
    for (const CollisionEvent& e : events) {
        Handle<Collider> a(ColliderOf(e.colliderA));
        Handle<Collider> b(ColliderOf(e.colliderB));
        if (!a || !b) continue;
        auto send = [this, &e](const Handle<Collider>& self, const Handle<Collider>& other, bool selfIsA) {
            if (!self || !other) return;
            Delivery& delivery = BeginDelivery();
            std::vector<Handle<Component>>& receivers = delivery.receivers;
            Receivers(*self,
                      e.phase == ContactPhase::Enter  ? Component::CollisionEnterCallback
                      : e.phase == ContactPhase::Stay ? Component::CollisionStayCallback
                                                      : Component::CollisionExitCallback,
                      receivers);
            // (a side nobody hears is not worked out)
            Collision& collision = delivery.collision;
            if (!receivers.empty()) SideOf(e, *self, *other, selfIsA, collision);
            for (const Handle<Component>& receiver : receivers) {
                Component* c = receiver.Get();
                if (!c || !self || !other || !c->IsActiveAndEnabled()) continue;
                switch (e.phase) {
                case ContactPhase::Enter:
                    c->OnCollisionEnter(collision);
                    break;
                case ContactPhase::Stay:
                    c->OnCollisionStay(collision);
                    break;
                case ContactPhase::Exit:
                    c->OnCollisionExit(collision);
                    break;
                }
            }
            EndDelivery();
        };
        send(a, b, true);
        send(b, a, false);
    }
}

} // namespace platform
