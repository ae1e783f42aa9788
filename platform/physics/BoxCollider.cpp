/*
 * Keeps a box's size non-negative and halves it for physics.
 */
#include "platform/physics/BoxCollider.h"

namespace platform {

void BoxCollider::SetSize(const Vector3& size) {
    if (size_ == size) return;
    size_ = glm::abs(size);
    MarkShapeChanged();
}

ColliderShape BoxCollider::ShapeFor(const Vector3& lossyScale) const {
    // Size 2 under scale -3 gives half extent 3.
    return ColliderShape::Box(0.5f * size_ * glm::abs(lossyScale));
}

} // namespace platform
