#include "platform/physics/CylinderCollider.h"

#include <algorithm>
#include <cmath>

namespace platform {

void CylinderCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = std::fabs(radius);
    MarkShapeChanged();
}

void CylinderCollider::SetHeight(float height) {
    if (height_ == height) return;
    height_ = std::fabs(height);
    MarkShapeChanged();
}

ColliderShape CylinderCollider::ShapeFor(const Vector3& lossyScale) const {
    Vector3 s = glm::abs(lossyScale);
    // the height follows the cylinder's own axis, the radius the wider of the other two
    return ColliderShape::Cylinder(radius_ * std::max(s.x, s.z), height_ * s.y);
}

} // namespace platform
