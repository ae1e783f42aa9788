/*
 * Culls spheres against six inward-facing planes cut from a clip-space matrix, so one plane with
 * the sphere wholly behind it settles the test.
 */
#include "platform/render/Frustum.h"

namespace platform {

// A zero normal with offset 1 puts each centre at distance 1, so nothing is culled.
Frustum::Frustum() { planes_.fill(Vector4(0.f, 0.f, 0.f, 1.f)); }

Frustum::Frustum(const Matrix4x4& m) {
    // rows of the matrix (glm is column-major: m[column][row])
    const Vector4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const Vector4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const Vector4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const Vector4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
    planes_ = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (Vector4& p : planes_) {
        const float len = glm::length(Vector3(p));
        // Unit normals make the plane distance comparable with a radius.
        p = len > 1e-12f ? p / len : Vector4(0.f, 0.f, 0.f, 1.f);
    }
}

bool Frustum::IntersectsSphere(const Vector3& centre, float radius) const {
    for (const Vector4& p : planes_) {
        if (glm::dot(Vector3(p), centre) + p.w < -radius) return false;
    }
    return true;
}

} // namespace platform
