/*
 * Keeps hull points in local units and bakes the object's scale into a fresh copy; a negative
 * scale mirrors the hull.
 */
#include "platform/physics/MeshCollider.h"

namespace platform {

void MeshCollider::SetPoints(std::vector<Vector3> points) {
    points_ = std::move(points);
    MarkShapeChanged();
}

ColliderShape MeshCollider::ShapeFor(const Vector3& lossyScale) const {
    std::vector<Vector3> scaled;
    scaled.reserve(points_.size());
    for (const Vector3& p : points_)
        scaled.push_back(p * lossyScale);
    return ColliderShape::ConvexHull(std::move(scaled));
}

} // namespace platform
