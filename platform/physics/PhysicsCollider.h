#pragma once
// PhysicsCollider: a view of one collider of a PhysicsWorld (on a body or static). Views are
// cheap to copy and never own the collider; on a destroyed collider every call logs a warning
// and returns a default.

#include "platform/physics/PhysicsTypes.h"

#include <string>

namespace platform {

namespace detail {
class PhysicsState;
struct ColliderRecord;
} // namespace detail

class PhysicsCollider {
public:
    PhysicsCollider(detail::PhysicsState* state, ColliderId id) : state_(state), id_(id) {}

    ColliderId Id() const { return id_; }
    /// True while the collider exists.
    bool IsValid() const;
    /// The body it belongs to; unset for a static collider.
    BodyId Body() const;
    bool IsStatic() const { return !Body().IsSet(); }
    /// A number that grows with every collider created: the order queries report in.
    uint64_t CreationOrder() const;

    bool IsTrigger() const;
    /// Turns the collider into a trigger (reports overlaps, never pushes) or back.
    void SetTrigger(bool trigger);
    bool Enabled() const;
    /// A disabled collider leaves the simulation and every query; its pairs end silently.
    void SetEnabled(bool enabled);
    int Layer() const;
    /// Moves the collider to a layer (0-31; others are logged and ignored).
    void SetLayer(int layer);
    const std::string& Tag() const;
    void SetTag(std::string tag);
    bool CompareTag(const std::string& tag) const { return Tag() == tag; }
    PhysicsMaterial Material() const;
    void SetMaterial(const PhysicsMaterial& material);
    /// The geometry; a default box for a destroyed collider.
    ColliderShape Shape() const;
    /// Whether the geometry is this one, compared in place (no copy of a hull's points).
    bool HasShape(const ColliderShape& shape) const;
    /// Replaces the geometry (the body's mass properties follow); pairs that still touch
    /// afterwards carry on as staying.
    void SetShape(const ColliderShape& shape);
    void* UserPointer() const;
    void SetUserPointer(void* pointer);

    /// Offset from the body's origin, or the world position of a static collider.
    Vector3 LocalPosition() const;
    Quaternion LocalRotation() const;
    /// Places the collider relative to its body (or in the world when static).
    void SetLocalPose(const Vector3& position, const Quaternion& rotation);
    /// World position of the collider's origin.
    Vector3 Position() const;
    /// World rotation of the collider.
    Quaternion Rotation() const;

private:
    detail::ColliderRecord* Record(const char* call) const;
    detail::PhysicsState* state_;
    ColliderId id_;
};

} // namespace platform
