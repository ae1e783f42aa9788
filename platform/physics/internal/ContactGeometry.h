#pragma once
// Closed-form distances between a rounded shape (a sphere or a capsule: a point or a segment
// with a radius) and the core of the shape it touches (a point, a box, a Y-axis cylinder or a
// convex hull), in that shape's own frame. Bullet keeps a box's or a cylinder's margin inside
// its half sizes and rounds the edges by it, and grows a hull's points by its margin, so the
// surface it collides with is the core grown by the margin; a sphere is a point core grown by
// its radius. Internal to platform/physics, used by ContactAlgorithms.

#include <LinearMath/btVector3.h>

#include <vector>

namespace platform::detail {

/// The signed distance from a point to a core, where it is reached and which way it grows.
struct CoreDistance {
    btVector3 normal; // unit, pointing out of the core towards the point
    btVector3 point;  // the closest point on the core's surface
    btScalar distance; // negative inside the core (the depth below its nearest face)
};

/// The faces of a convex hull as planes with their edges, for closest points on its surface.
struct HullFaces {
    struct Edge {
        btVector3 start, end;
        btVector3 outward; // in the face's plane, away from the face
        btScalar offset;   // outward·x <= offset for points of the face
    };
    struct Face {
        btVector3 normal; // unit, out of the hull
        btScalar offset;  // normal·x == offset on the face's plane
        int firstEdge, edgeCount;
    };
    std::vector<Face> faces;
    std::vector<Edge> edges;

    /// The hull of the points; no faces when they span no volume.
    static HullFaces Build(const btVector3* points, int count);
};

/// A convex core in its own frame.
struct ContactCore {
    enum class Kind { Point, Box, CylinderY, Hull };
    Kind kind = Kind::Point;
    /// Box: half sizes, about the origin. Cylinder: x is the radius and y the half height (along
    /// Y), about the origin.
    btVector3 halfExtents{0, 0, 0};
    /// Hull: its faces.
    const HullFaces* hull = nullptr;

    /// Signed distance from p; a point inside leaves by the nearest face.
    CoreDistance DistanceTo(const btVector3& p) const;
};

/// Up to three closest approaches of the segment [a, b] to a core: one for each end closer than
/// maxDistance and, when the segment's closest point lies between the ends and is clearly closer
/// than both (a limb lying across an edge), that one too. Returns how many were written to out.
/// For a point core only the segment's closest point is given. a == b makes a single point.
int SegmentContacts(const ContactCore& core, const btVector3& a, const btVector3& b, btScalar maxDistance,
                    CoreDistance out[3]);

/// The closest approach of the whole segment [a, b] to a core (found to a tenth of a millimetre
/// along it when it lies between the ends). a == b makes a single point.
CoreDistance SegmentDistance(const ContactCore& core, const btVector3& a, const btVector3& b);

} // namespace platform::detail
