#pragma once
// CapsuleCollider: a capsule along one local axis around the collider's centre. Its height
// scales with that axis, its radius with the larger of the other two.

#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider : public Collider {
    PLATFORM_COMPONENT(CapsuleCollider)

    /// Radius in local units (default 0.5).
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    /// End-to-end height in local units, caps included (default 2; never below twice the radius).
    float Height() const { return height_; }
    void SetHeight(float height);
    /// The local axis the capsule runs along (default Y).
    CapsuleDirection Direction() const { return direction_; }
    void SetDirection(CapsuleDirection direction);
    ColliderShape ShapeFor(const Vector3& lossyScale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    CapsuleDirection direction_ = CapsuleDirection::Y;
};

} // namespace platform
