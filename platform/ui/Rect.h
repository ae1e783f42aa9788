#pragma once
// Rect: an axis-aligned rectangle of the UI, x right and y down (screen convention).

#include "platform/engine/Math.h"

namespace platform {

/// An axis-aligned rectangle: x, y is the top-left corner, y grows downward.
struct Rect {
    /// Top-left corner and size.
    float x = 0, y = 0, width = 0, height = 0;

    /// An empty rectangle at the origin.
    constexpr Rect() = default;
    /// A rectangle from its top-left corner and size.
    constexpr Rect(float left, float top, float w, float h) : x(left), y(top), width(w), height(h) {}
    /// The rectangle between two corners (min top-left, max bottom-right).
    static Rect MinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    /// Left edge.
    float XMin() const { return x; }
    /// Top edge.
    float YMin() const { return y; }
    /// Right edge.
    float XMax() const { return x + width; }
    /// Bottom edge.
    float YMax() const { return y + height; }
    /// Top-left corner.
    Vector2 Min() const { return {x, y}; }
    /// Bottom-right corner.
    Vector2 Max() const { return {x + width, y + height}; }
    /// Width and height.
    Vector2 Size() const { return {width, height}; }
    /// The middle point.
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// True when the point lies inside or on the left/top edge (half-open on the right/bottom).
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    /// The overlap of two rectangles; an empty rectangle (zero size) when they do not overlap.
    Rect Intersect(const Rect& o) const {
        Vector2 lo = glm::max(Min(), o.Min()), hi = glm::min(Max(), o.Max());
        if (hi.x <= lo.x || hi.y <= lo.y) return {lo.x, lo.y, 0, 0};
        return MinMax(lo, hi);
    }
    /// Exact comparison of all four numbers.
    bool operator==(const Rect&) const = default;
};

} // namespace platform
