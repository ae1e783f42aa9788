/*
 * Keeps a capsule's local dimensions and turns them into a scaled shape on request. The radius and
 * height setters store absolute values, and a value equal to the stored one marks nothing as
 * changed.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

namespace platform {

void CapsuleCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = std::fabs(radius);
    MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (height_ == height) return;
    height_ = std::fabs(height);
    MarkShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
    if (direction_ == direction) return;
    direction_ = direction;
    MarkShapeChanged();
}

ColliderShape CapsuleCollider::ShapeFor(const Vector3& lossyScale) const {
    Vector3 s = glm::abs(lossyScale);
    // the length scales with the capsule's own axis, the radius with the wider of the others
    float along = 0, across = 0;
    switch (direction_) {
    case CapsuleDirection::X:
        along = s.x, across = std::max(s.y, s.z);
        break;
    case CapsuleDirection::Y:
        along = s.y, across = std::max(s.x, s.z);
        break;
    case CapsuleDirection::Z:
        along = s.z, across = std::max(s.x, s.y);
        break;
    }
    // Radius 0.5 and height 2 along Y under scale (1, 3, 2) give along 3 and across 2, so radius 1
    // and height 6.
    return ColliderShape::Capsule(radius_ * across, height_ * along, direction_);
}

} // namespace platform
