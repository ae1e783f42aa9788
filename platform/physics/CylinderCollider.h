#pragma once
// CylinderCollider: an upright cylinder with flat ends along the object's local Y axis, around
// the collider's centre (round floors, pillars). Its height scales with Y, its radius with the
// larger of X and Z. Contacts and queries against it cost the same whatever its size, unlike a
// many-sided convex hull.

#include "platform/physics/Collider.h"

namespace platform {

class CylinderCollider : public Collider {
    PLATFORM_COMPONENT(CylinderCollider)

    /// Radius in local units (default 0.5).
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    /// Height from the flat bottom to the flat top in local units (default 2).
    float Height() const { return height_; }
    void SetHeight(float height);
    ColliderShape ShapeFor(const Vector3& lossyScale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
};

} // namespace platform
