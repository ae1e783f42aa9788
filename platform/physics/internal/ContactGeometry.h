#pragma once
// Closed-form distances between a rounded shape (a sphere or a capsule: a point or a segment
// with a radius) and the core of the shape it touches (a point, a box or a Y-axis cylinder),
// in that shape's own frame. Bullet keeps a box's or a cylinder's margin inside its half sizes
// and rounds the edges by it, so the surface it collides with is the core grown by the margin;
// a sphere is a point core grown by its radius. Internal to platform/physics, used by
// ContactAlgorithms.

#include <LinearMath/btVector3.h>

namespace platform::detail {

/// The signed distance from a point to a core, where it is reached and which way it grows.
struct CoreDistance {
    btVector3 normal; // unit, pointing out of the core towards the point
    btVector3 point;  // the closest point on the core's surface
    btScalar distance; // negative inside the core (the depth below its nearest face)
};

/// A convex core in its own frame, centred on the origin.
struct ContactCore {
    enum class Kind { Point, Box, CylinderY };
    Kind kind = Kind::Point;
    /// Box: half sizes. Cylinder: x is the radius and y the half height (along Y).
    btVector3 halfExtents{0, 0, 0};

    /// Signed distance from p; a point inside leaves by the nearest face.
    CoreDistance DistanceTo(const btVector3& p) const;
};

/// Up to three closest approaches of the segment [a, b] to a core: one for each end closer than
/// maxDistance and, when the segment's closest point lies between the ends and is clearly closer
/// than both (a limb lying across an edge), that one too. Returns how many were written to out.
/// For a point core only the segment's closest point is given. a == b makes a single point.
int SegmentContacts(const ContactCore& core, const btVector3& a, const btVector3& b, btScalar maxDistance,
                    CoreDistance out[3]);

} // namespace platform::detail
