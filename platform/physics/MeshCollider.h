#pragma once
// MeshCollider: the convex hull of a set of points in the object's local space (props, weapon
// blades). Concave meshes are not supported: the hull of their points is used.

#include "platform/physics/Collider.h"

#include <vector>

namespace platform {

class MeshCollider : public Collider {
    PLATFORM_COMPONENT(MeshCollider)

    /// Hull points in local units, around the collider's centre.
    const std::vector<Vector3>& Points() const { return points_; }
    /// Sets the hull's points (at least 4 that span a volume).
    void SetPoints(std::vector<Vector3> points);
    ColliderShape ShapeFor(const Vector3& lossyScale) const override;

private:
    std::vector<Vector3> points_;
};

} // namespace platform
