#pragma once
// CameraConfiner: a 2D bounding shape on the ground that a camera's look-at point is kept
// inside (the arena outline). The shape is a simple polygon (convex or not) of 2D points; the
// confiner's object places it: point (u, v) lies at the object's position plus
// (u × scale.x, v × scale.y) along world X and Z, turned by the object's yaw. So the unit
// square that is the default shape, on an object of local scale (size x, size y, 0), is a
// size x by size y rectangle. Heights are left alone: only X and Z are confined.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

#include <vector>

namespace platform {

class CameraConfiner : public Component {
    PLATFORM_COMPONENT(CameraConfiner)

public:
    /// The shape's points in order (either winding); the unit square around 0 by default.
    const std::vector<Vector2>& Shape() const { return shape_; }
    /// Sets the shape; fewer than 3 points is logged and confines nothing until a real shape is set.
    void SetShape(std::vector<Vector2> points);
    /// A w by h rectangle centred on 0, for SetShape.
    static std::vector<Vector2> Rectangle(float width, float height);
    /// A regular polygon of `sides` corners at `radius` from 0 (a round or hexagonal arena), for SetShape.
    static std::vector<Vector2> RegularPolygon(int sides, float radius);

    /// The shape's corners on the ground (x = world X, y = world Z), after the object's pose and scale.
    std::vector<Vector2> WorldShape() const;
    /// True when the point's X/Z lies inside the shape or on its edge (always true with no usable shape).
    bool Contains(const Vector3& point) const;
    /// The point itself when inside; otherwise the nearest point of the shape's outline on the
    /// ground, at the point's own height.
    Vector3 Confine(const Vector3& point) const;

private:
    std::vector<Vector2> shape_ = Rectangle(1.f, 1.f);
};

} // namespace platform
