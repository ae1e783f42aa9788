#pragma once
// The six planes of a view volume, for culling bounding spheres before drawing.

#include "platform/engine/Math.h"

#include <array>

namespace platform {

class Frustum {
public:
    /// A frustum that contains everything.
    Frustum();
    /// The planes of a GL clip-space matrix (projection * view), after Gribb and Hartmann,
    /// "Fast extraction of viewing frustum planes from the world-view-projection matrix" (2001).
    explicit Frustum(const Matrix4x4& viewProjection);
    /// True when a sphere at centre with the radius is at least partly inside.
    bool IntersectsSphere(const Vector3& centre, float radius) const;

private:
    std::array<Vector4, 6> planes_; // xyz = inward normal (unit), w = offset
};

} // namespace platform
