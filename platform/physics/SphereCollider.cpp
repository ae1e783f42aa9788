/*
 * Keeps a local radius without sign and scales it by the largest absolute axis, since a sphere
 * cannot stretch unevenly.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

namespace platform {

void SphereCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = std::fabs(radius);
    MarkShapeChanged();
}

ColliderShape SphereCollider::ShapeFor(const Vector3& lossyScale) const {
    Vector3 s = glm::abs(lossyScale);
    // Radius 0.5 under scale (1, -3, 2) gives 1.5.
    return ColliderShape::Sphere(radius_ * std::max({s.x, s.y, s.z}));
}

} // namespace platform
