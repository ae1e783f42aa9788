#pragma once
// SphereCollider: a ball around the collider's centre; it scales with the object's largest axis.

#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
    PLATFORM_COMPONENT(SphereCollider)

    /// Radius in the object's local units (default 0.5).
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    ColliderShape ShapeFor(const Vector3& lossyScale) const override;

private:
    float radius_ = 0.5f;
};

} // namespace platform
