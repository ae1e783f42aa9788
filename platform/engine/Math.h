#pragma once
// Vector maths for the engine and the game: glm types under engine names, plus the small
// helpers game code expects (clamps, lerps, angles in degrees, rotations from Euler angles).
// Axes: +X right, +Y up, +Z forward; a positive yaw turns forward toward right.

#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

/// An RGBA colour with float channels in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.f) : r(red), g(green), b(blue), a(alpha) {}
    /// Builds a colour from 0xRRGGBB and an alpha.
    static constexpr Color Hex(unsigned rgb, float alpha = 1.f) {
        return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, alpha};
    }
    /// Linear interpolation of every channel, t clamped to 0..1.
    static Color Lerp(const Color& a, const Color& b, float t);
    bool operator==(const Color&) const = default;
    static const Color white, black, red, green, blue, yellow, clear, gray;
};

/// Whether two values of plain floats hold the same bits: unlike ==, 0 and -0 differ and a NaN
/// equals itself, so "unchanged" means exactly unchanged (a value worked out again from the same
/// bits comes out the same).
template <class T>
bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

/// The world's axes.
namespace Axis {
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 forward{0, 0, 1};
} // namespace Axis

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
inline constexpr float Epsilon = 1e-6f;

inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
/// Interpolates from a to b with t clamped to 0..1.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Where v lies between a and b, clamped to 0..1 (0 when a equals b).
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
/// Moves current toward target by at most maxDelta.
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
/// Shortest signed difference between two angles in degrees (-180..180].
float DeltaAngle(float current, float target);
/// Critically damped smoothing toward a target (the common game-engine SmoothDamp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
/// 2D Perlin noise with values about 0..1 (can overshoot slightly), smooth in x and y.
float PerlinNoise(float x, float y);
inline float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }
inline bool Approximately(float a, float b) {
    return std::fabs(a - b) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-5f);
}
} // namespace Mathf

namespace Vec {
/// Length of a vector.
inline float Magnitude(const Vector3& v) { return glm::length(v); }
/// The vector scaled to length 1, or zero for a (near) zero vector.
Vector3 Normalized(const Vector3& v);
Vector2 Normalized(const Vector2& v);
/// Clamps the vector's length to at most maxLength (inline: the ragdoll's pins clamp every body's
/// pull every step).
inline Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float len = glm::length(v);
    return len > maxLength && len > 0.f ? v * (maxLength / len) : v;
}
Vector2 ClampMagnitude(const Vector2& v, float maxLength);
/// Distance between two points.
inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
/// Unsigned angle in degrees between two directions (0 when either is zero).
float Angle(const Vector3& from, const Vector3& to);
/// Signed angle in degrees from one direction to another around an axis.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
/// The vector with its component along the normal removed.
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
/// Moves a point toward a target by at most maxDistance.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
/// Interpolates with t clamped to 0..1.
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
} // namespace Vec

namespace Quat {
inline Quaternion Identity() { return Quaternion(1, 0, 0, 0); }
/// Rotation from Euler angles in degrees, applied z, then x, then y (roll, pitch, yaw).
Quaternion Euler(float xDeg, float yDeg, float zDeg);
inline Quaternion Euler(const Vector3& deg) { return Euler(deg.x, deg.y, deg.z); }
/// Euler angles in degrees (each 0..360) of a rotation, inverse of Euler.
Vector3 EulerAngles(const Quaternion& q);
/// Rotation of angleDeg degrees around an axis.
Quaternion AngleAxis(float angleDeg, const Vector3& axis);
/// Rotation whose forward (+Z) looks along forward, with its up as close to up as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Axis::up);
/// Shortest rotation turning one direction into another.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
/// Spherical interpolation with t clamped to 0..1.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
/// Rotates from toward to by at most maxDegrees.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
/// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
} // namespace Quat

} // namespace platform
