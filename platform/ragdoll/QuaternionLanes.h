#pragma once
// QuaternionLanes: glm's quaternion inverse, product and normalisation on SSE registers, for the
// ragdoll drive's three quaternion steps per joint and step. Each lane runs the very multiplies,
// divides and adds of glm's scalar code in the same order (a subtraction as the addition of the
// negated product, the same float in IEEE arithmetic), so the results have glm's bits; lanes
// hold x, y, z, w, glm's layout.

#include "platform/engine/Math.h"

#include <cmath>
#include <immintrin.h>

namespace platform::QuaternionLanes {

/// A quaternion's components in lanes x, y, z, w.
inline __m128 Lanes(const Quaternion& q) {
    return _mm_loadu_ps(&q.x);
}

/// The quaternion in lanes x, y, z, w.
inline Quaternion FromLanes(__m128 lanes) {
    Quaternion q;
    _mm_storeu_ps(&q.x, lanes);
    return q;
}

/// glm::dot(q, q) in lane 0: (w·w + x·x) + (y·y + z·z).
inline __m128 SelfDot(__m128 q) {
    __m128 squares = _mm_mul_ps(q, q);
    __m128 pairs = _mm_add_ps(squares, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(0, 1, 2, 3)));
    return _mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 1, 1, 1)));
}

/// glm::inverse: the conjugate divided by the squared length.
inline __m128 Inverse(__m128 q) {
    const __m128 negateXyz = _mm_setr_ps(-0.f, -0.f, -0.f, 0.f);
    __m128 d = SelfDot(q);
    return _mm_div_ps(_mm_xor_ps(q, negateXyz), _mm_shuffle_ps(d, d, 0));
}

/// glm's p * q.
inline __m128 Product(__m128 p, __m128 q) {
    const __m128 negateW = _mm_setr_ps(0.f, 0.f, 0.f, -0.f);
    // x = ((pw·qx + px·qw) + py·qz) - pz·qy, and so on; w = ((pw·qw - px·qx) - py·qy) - pz·qz
    __m128 t1 = _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(3, 3, 3, 3)), q);
    __m128 t2 = _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 2, 1, 0)), _mm_shuffle_ps(q, q, _MM_SHUFFLE(0, 3, 3, 3)));
    __m128 t3 = _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 0, 2, 1)), _mm_shuffle_ps(q, q, _MM_SHUFFLE(1, 1, 0, 2)));
    __m128 t4 = _mm_mul_ps(_mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 1, 0, 2)), _mm_shuffle_ps(q, q, _MM_SHUFFLE(2, 0, 2, 1)));
    return _mm_sub_ps(_mm_add_ps(_mm_add_ps(t1, _mm_xor_ps(t2, negateW)), _mm_xor_ps(t3, negateW)), t4);
}

/// glm::normalize: times one over the length; the identity for a zero quaternion.
inline __m128 Normalized(__m128 q) {
    float length = std::sqrt(_mm_cvtss_f32(SelfDot(q)));
    if (length <= 0.f) return _mm_setr_ps(0.f, 0.f, 0.f, 1.f);
    return _mm_mul_ps(q, _mm_set1_ps(1.f / length));
}

} // namespace platform::QuaternionLanes
