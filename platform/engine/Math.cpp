/*
 * Implements the colour, scalar, vector and rotation helpers as stateless functions over glm
 * types; SmoothDamp's velocity is carried between calls by the caller. Angles go in and out in
 * degrees and are turned into radians only around the trigonometry. Near-zero vectors are caught
 * by small thresholds and give a zero, identity or unchanged result instead of a division by zero.
 * The rotation helpers build on the vector ones, relying on Normalized returning length 1 or
 * exactly zero.
 */
#include "platform/engine/Math.h"

#include <array>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

namespace platform {

const Color Color::white{1, 1, 1, 1};
const Color Color::black{0, 0, 0, 1};
const Color Color::red{1, 0, 0, 1};
const Color Color::green{0, 1, 0, 1};
const Color Color::blue{0, 0, 1, 1};
const Color Color::yellow{1, 0.92f, 0.016f, 1};
const Color Color::clear{0, 0, 0, 0};
const Color Color::gray{0.5f, 0.5f, 0.5f, 1};

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace Mathf {

float DeltaAngle(float current, float target) {
    // fmod keeps the sign of the difference, leaving a value between -360 and 360, so one
    // correction by a full turn is enough. From 350 to 10 the difference is -340, which becomes
    // 20.
    float delta = std::fmod(target - current, 360.f);
    if (delta > 180.f) delta -= 360.f;
    // The <= turns -180 into 180, so a half turn has a single answer.
    if (delta <= -180.f) delta += 360.f;
    return delta;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    // Game Programming Gems 4, "Critically Damped Ease-In/Ease-Out Smoothing".
    smoothTime = std::max(0.0001f, smoothTime);
    // A smaller smoothTime makes a stiffer spring; the floor applied above keeps this division
    // finite.
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    // Polynomial approximation of e^-x. It stays between 0 and 1 for x >= 0, so long frames decay
    // the motion rather than blow it up.
    float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    // Caps the speed by limiting the distance the spring sees: maxSpeed 10 with smoothTime 0.5
    // allows 5 units. The target is then moved to match, which is why the real one is kept in
    // original.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the step went past the real target. Landing exactly on it, with velocity back at
    // 0, prevents oscillation around it.
    if ((original - current > 0.f) == (output > original)) {
        output = original;
        velocity = deltaTime > 0.f ? (output - original) / deltaTime : 0.f;
    }
    return output;
}

namespace {
// Ken Perlin's reference permutation ("Improving Noise", SIGGRAPH 2002).
constexpr std::array<unsigned char, 256> PERMUTATION = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// Wraps the index to 0..255, so the noise repeats every 256 units and negative cells work: -1
// reads entry 255.
inline int Perm(int i) { return PERMUTATION[static_cast<unsigned>(i) & 255u]; }
// Has zero slope and curvature at 0 and 1, so neighbouring cells join without visible seams.
inline float Fade(float t) { return t * t * t * (t * (t * 6.f - 15.f) + 10.f); }
// Dot product of the offset from a cell corner with one of eight directions, picked by the low
// three bits of the hash.
inline float Grad(int hash, float x, float y) {
    switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
    }
}
} // namespace

float PerlinNoise(float x, float y) {
    // floor rather than a plain cast, so that -0.25 lies in cell -1 at offset 0.75 and the offsets
    // stay in 0..1.
    int xi = static_cast<int>(std::floor(x));
    int yi = static_cast<int>(std::floor(y));
    float xf = x - xi, yf = y - yi;
    float u = Fade(xf), v = Fade(yf);
    // Hashes the four cell corners; the first letter is the x side and the second the y side.
    // Neighbouring cells hash a shared corner to the same value, which keeps the noise continuous.
    // At whole coordinates the near corner's offset is zero, so the result is 0.5.
    int aa = Perm(Perm(xi) + yi), ab = Perm(Perm(xi) + yi + 1);
    int ba = Perm(Perm(xi + 1) + yi), bb = Perm(Perm(xi + 1) + yi + 1);
    float x1 = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u);
    float x2 = LerpUnclamped(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u);
    // The 2D gradient noise lies in about -1..1; map it to about 0..1.
    return (LerpUnclamped(x1, x2, v) + 1.f) * 0.5f;
}

} // namespace Mathf

namespace Vec {

Vector3 Normalized(const Vector3& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vector3(0);
}
Vector2 Normalized(const Vector2& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vector2(0);
}
Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
    float len = glm::length(v);
    return len > maxLength && len > 0.f ? v * (maxLength / len) : v;
}
float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-12f) return 0.f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would return NaN.
    float c = Mathf::Clamp(glm::dot(from, to) / denom, -1.f, 1.f);
    return std::acos(c) * Mathf::Rad2Deg;
}
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float angle = Angle(from, to);
    // The cross product follows the right-hand rule: from +Z to +X around +Y gives +90.
    return glm::dot(axis, glm::cross(from, to)) < 0.f ? -angle : angle;
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    float sq = glm::dot(planeNormal, planeNormal);
    if (sq < 1e-12f) return v;
    // Dividing by the squared length means the normal need not be a unit vector: (3,4,0) with
    // normal (0,2,0) loses 2 * (0,2,0) and gives (3,0,0).
    return v - planeNormal * (glm::dot(v, planeNormal) / sq);
}
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    Vector3 d = target - current;
    float len = glm::length(d);
    // Returning the target itself avoids overshoot and lets callers reach it exactly; the second
    // test guards the division below.
    if (len <= maxDistance || len < 1e-9f) return target;
    return current + d / len * maxDistance;
}

} // namespace Vec

namespace Quat {

Quaternion AngleAxis(float angleDeg, const Vector3& axis) {
    return glm::angleAxis(angleDeg * Mathf::Deg2Rad, Vec::Normalized(axis));
}

Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    // Quaternion products apply right to left, so roll comes first and yaw last. EulerAngles
    // depends on this order.
    return AngleAxis(yDeg, Axis::up) * AngleAxis(xDeg, Axis::right) * AngleAxis(zDeg, Axis::forward);
}

Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of yaw * pitch * roll: read the rotation matrix columns.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sinPitch = Mathf::Clamp(-m[2][1], -1.f, 1.f);
    float x = std::asin(sinPitch);
    float y, z;
    // Close to straight up or down (about 89.2 degrees), yaw and roll turn around the same axis
    // and cannot be told apart. The other branch sets roll to 0 and puts the whole turn into yaw.
    if (std::fabs(sinPitch) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    auto wrap = [](float rad) {
        // Brings negative angles into the 0..360 range, so a pitch of -30 is reported as 330.
        float deg = std::fmod(rad * Mathf::Rad2Deg, 360.f);
        return deg < 0.f ? deg + 360.f : deg;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Vec::Normalized(forward);
    // Normalized gives length 1 or 0, so 0.5 simply separates a usable direction from a zero one.
    if (glm::length(f) < 0.5f) return Identity();
    Vector3 r = glm::cross(up, f);
    // When up is parallel to forward, the cross product vanishes and leaves no right axis, so a
    // world axis well away from forward stands in.
    if (glm::length(r) < 1e-5f) r = glm::cross(std::fabs(f.y) < 0.9f ? Axis::up : Axis::right, f);
    r = glm::normalize(r);
    // Both inputs are perpendicular unit vectors, so this is already unit length; it replaces the
    // up passed in, which may be tilted.
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Vec::Normalized(from), b = Vec::Normalized(to);
    if (glm::length(a) < 0.5f || glm::length(b) < 0.5f) return Identity();
    return glm::rotation(a, b);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped; this keeps the
    // angle within 0..180.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return d >= 1.f ? 0.f : 2.f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= maxDegrees || angle < 1e-4f) return to;
    // Flips the target onto the same side as from, so that slerp takes the short way. With 90
    // degrees to go and a limit of 30, the fraction below is 1/3.
    Quaternion target = glm::dot(from, to) < 0.f ? -to : to;
    return glm::slerp(from, target, maxDegrees / angle);
}

} // namespace Quat
} // namespace platform
