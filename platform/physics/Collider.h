#pragma once
// Collider: the base of the shape components. A collider belongs to the nearest running
// Rigidbody on its object or above it; without one it is static. Its layer and tag are its
// object's. Triggers report overlaps (OnTriggerEnter/Stay/Exit) and never push; solid colliders
// report touches (OnCollisionEnter/Stay/Exit) to their object and to their body's object.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/physics/PhysicsTypes.h"

#include <vector>

namespace platform {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
public:
    Collider() = default;
    /// Copies the settings; the copy gets its own physics collider once it runs.
    Collider(const Collider& other);
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    PhysicsMaterial Material() const { return material_; }
    void SetMaterial(const PhysicsMaterial& material);
    /// Offset of the shape from the object's origin, in the object's local space.
    Vector3 Center() const { return center_; }
    void SetCenter(const Vector3& center);

    /// The body the collider belongs to, or null when it is static or not running.
    Rigidbody* AttachedRigidbody() const;
    /// The collider in the physics world; unset while not running.
    ColliderId Id() const { return id_; }

    /// The geometry in world units for the object's scale.
    virtual ColliderShape ShapeFor(const Vector3& lossyScale) const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// Tells the physics system that the shape changed (size setters call it).
    void MarkShapeChanged();

private:
    friend class PhysicsSystem;
    friend class Physics;

    bool isTrigger_ = false;
    PhysicsMaterial material_;
    Vector3 center_{0};

    PhysicsSystem* system_ = nullptr; // while running
    ColliderId id_;
    Handle<Rigidbody> attachedBody_;
    bool dirty_ = true;                     // needs building or updating before the next step
    std::vector<Handle<Collider>> ignored_; // IgnoreCollision partners, kept across rebuilds
    Vector3 lastScale_{0};
    uint64_t hierarchySeen_ = 0; // GameObject::HierarchyVersion() when its body was last looked up
    uint32_t builds_ = 0;        // times built (attachedBody_ may have changed)
    Vector3 lastPosition_{0}; // pose last given to the physics collider (relative to its body)
    Quaternion lastRotation_{1, 0, 0, 0};
};

} // namespace platform
