#pragma once
// TweenDriver: the part of a tween that knows what it animates. The tween's timeline hands it
// an eased fraction; the driver turns that into a value between the start and end it captured
// and writes it somewhere (ValueDriver: through a setter; VirtualDriver: to a callback).

#include "platform/engine/Math.h"

namespace platform::detail {

class TweenDriver {
public:
    virtual ~TweenDriver() = default;
    /// Reads the start value; with relative the end setting is an offset from it; with from the
    /// tween runs from the end setting back to the value read.
    virtual void Capture(bool relative, bool from) = 0;
    /// Writes the value at an eased fraction (0 = start, 1 = end; may overshoot either way).
    virtual void Apply(float eased) = 0;
};

/// Interpolation that lands exactly on both ends: (1 - t) a + t b is a at t = 0 and b at t = 1.
inline float Blend(float a, float b, float t) {
    return a * (1.f - t) + b * t;
}
inline Vector2 Blend(const Vector2& a, const Vector2& b, float t) {
    return a * (1.f - t) + b * t;
}
inline Vector3 Blend(const Vector3& a, const Vector3& b, float t) {
    return a * (1.f - t) + b * t;
}
inline Color Blend(const Color& a, const Color& b, float t) {
    return {Blend(a.r, b.r, t), Blend(a.g, b.g, t), Blend(a.b, b.b, t), Blend(a.a, b.a, t)};
}
inline float Offset(float a, float b) {
    return a + b;
}
inline Vector2 Offset(const Vector2& a, const Vector2& b) {
    return a + b;
}
inline Vector3 Offset(const Vector3& a, const Vector3& b) {
    return a + b;
}
inline Color Offset(const Color& a, const Color& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}

} // namespace platform::detail
