#include "platform/physics/internal/ContactGeometry.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::detail {

namespace {

// Closer than a micrometre to the core a point counts as on its surface, where the direction
// to the closest point is no longer a usable normal; the nearest face's normal is used instead.
constexpr btScalar ON_SURFACE_SQUARED = btScalar(1e-12);
// How much closer than both ends a capsule's middle must come to add a contact of its own:
// a capsule lying flat on a face is held by its ends, and a third point there adds nothing.
constexpr btScalar MIDDLE_GAP = btScalar(0.002);
// The search for the middle stops once it is pinned down to a tenth of a millimetre along the
// segment; the distance there is flat to first order, so it is far more precise than that.
constexpr btScalar MIDDLE_STEP = btScalar(1e-4);
constexpr int MIDDLE_MAX_STEPS = 20;

CoreDistance PointDistance(const btVector3& p) {
    btScalar d = p.length();
    if (d * d > ON_SURFACE_SQUARED) return {p / d, btVector3(0, 0, 0), d};
    return {btVector3(0, 1, 0), btVector3(0, 0, 0), d};
}

CoreDistance BoxDistance(const btVector3& e, const btVector3& p) {
    btVector3 q(std::clamp(p.x(), -e.x(), e.x()), std::clamp(p.y(), -e.y(), e.y()),
                std::clamp(p.z(), -e.z(), e.z()));
    btVector3 diff = p - q;
    btScalar d2 = diff.length2();
    if (d2 > ON_SURFACE_SQUARED) {
        btScalar d = std::sqrt(d2);
        return {diff / d, q, d};
    }
    // inside or on the surface: out through the face with the least depth
    int axis = 0;
    btScalar depth = std::fabs(p[0]) - e[0];
    for (int i = 1; i < 3; ++i) {
        btScalar g = std::fabs(p[i]) - e[i];
        if (g > depth) {
            depth = g;
            axis = i;
        }
    }
    btVector3 n(0, 0, 0);
    n[axis] = p[axis] < 0 ? btScalar(-1) : btScalar(1);
    btVector3 face = p;
    face[axis] = n[axis] * e[axis];
    return {n, face, depth};
}

CoreDistance CylinderDistance(const btVector3& e, const btVector3& p) {
    const btScalar radius = e.x(), halfHeight = e.y();
    btScalar rho = std::sqrt(p.x() * p.x() + p.z() * p.z());
    btScalar side = rho - radius;
    btScalar cap = std::fabs(p.y()) - halfHeight;
    if (side > 0 || cap > 0) {
        // outside: the closest point is on the rim, the side or a cap
        btVector3 q = p;
        if (side > 0) {
            q.setX(p.x() * (radius / rho));
            q.setZ(p.z() * (radius / rho));
        }
        if (cap > 0) q.setY(std::copysign(halfHeight, p.y()));
        btVector3 diff = p - q;
        btScalar d2 = diff.length2();
        if (d2 > ON_SURFACE_SQUARED) {
            btScalar d = std::sqrt(d2);
            return {diff / d, q, d};
        }
    }
    // inside or on the surface: out through the side or the cap, whichever is nearer
    if (side > cap) {
        // on the axis every direction is as near; any one will do
        btVector3 radial = rho * rho > ON_SURFACE_SQUARED ? btVector3(p.x() / rho, 0, p.z() / rho) : btVector3(1, 0, 0);
        return {radial, btVector3(radial.x() * radius, p.y(), radial.z() * radius), side};
    }
    btScalar up = p.y() < 0 ? btScalar(-1) : btScalar(1);
    return {btVector3(0, up, 0), btVector3(p.x(), up * halfHeight, p.z()), cap};
}

bool InsideFace(const HullFaces& hull, const HullFaces::Face& face, const btVector3& onPlane) {
    for (int e = face.firstEdge; e < face.firstEdge + face.edgeCount; ++e)
        if (hull.edges[static_cast<size_t>(e)].outward.dot(onPlane) > hull.edges[static_cast<size_t>(e)].offset)
            return false;
    return true;
}

btVector3 ClosestOnEdge(const HullFaces::Edge& edge, const btVector3& p) {
    btVector3 along = edge.end - edge.start;
    btScalar length2 = along.length2();
    btScalar t = length2 > 0 ? std::clamp((p - edge.start).dot(along) / length2, btScalar(0), btScalar(1)) : btScalar(0);
    return edge.start + along * t;
}

CoreDistance HullDistance(const HullFaces& hull, const btVector3& p) {
    // the face whose plane p stands farthest in front of (or least behind)
    size_t top = 0;
    btScalar height = -std::numeric_limits<btScalar>::max();
    for (size_t i = 0; i < hull.faces.size(); ++i) {
        btScalar h = hull.faces[i].normal.dot(p) - hull.faces[i].offset;
        if (h > height) {
            height = h;
            top = i;
        }
    }
    // inside, or over that face: straight to its plane (no point of the hull is closer than
    // the plane of a face p stands in front of)
    const HullFaces::Face& face = hull.faces[top];
    btVector3 onTop = p - face.normal * height;
    if (height <= 0 || InsideFace(hull, face, onTop)) return {face.normal, onTop, height};

    // outside past an edge or corner: the nearest point on the edges of the faces p is in front
    // of (a face whose plane p stands closer to than the top's cannot hold p's projection)
    btVector3 best = onTop;
    btScalar bestD2 = std::numeric_limits<btScalar>::max();
    for (const HullFaces::Face& f : hull.faces) {
        btScalar h = f.normal.dot(p) - f.offset;
        if (h <= 0) continue;
        btVector3 onPlane = p - f.normal * h;
        for (int e = f.firstEdge; e < f.firstEdge + f.edgeCount; ++e) {
            const HullFaces::Edge& edge = hull.edges[static_cast<size_t>(e)];
            if (edge.outward.dot(onPlane) <= edge.offset) continue;
            btVector3 q = ClosestOnEdge(edge, p);
            btScalar d2 = (p - q).length2();
            if (d2 < bestD2) {
                bestD2 = d2;
                best = q;
            }
        }
    }
    if (bestD2 <= ON_SURFACE_SQUARED) return {face.normal, best, std::sqrt(bestD2)};
    btScalar d = std::sqrt(bestD2);
    return {(p - best) / d, best, d};
}

/// The closest point of [a, a + dir] to a point core at the origin.
CoreDistance SegmentToPoint(const btVector3& a, const btVector3& dir) {
    btScalar length2 = dir.length2();
    btScalar t = length2 > 0 ? std::clamp(-a.dot(dir) / length2, btScalar(0), btScalar(1)) : btScalar(0);
    btVector3 p = a + dir * t;
    CoreDistance d = PointDistance(p);
    if (d.distance * d.distance <= ON_SURFACE_SQUARED && length2 > 0) {
        // the point lies on the segment: leave sideways
        btVector3 side, other;
        btPlaneSpace1(dir / std::sqrt(length2), side, other);
        d.normal = side;
    }
    return d;
}

} // namespace

CoreDistance ContactCore::DistanceTo(const btVector3& p) const {
    switch (kind) {
    case Kind::Point:
        return PointDistance(p);
    case Kind::Box:
        return BoxDistance(halfExtents, p);
    case Kind::CylinderY:
        return CylinderDistance(halfExtents, p);
    case Kind::Hull:
        return HullDistance(*hull, p);
    }
    return PointDistance(p);
}

HullFaces HullFaces::Build(const btVector3* points, int count) {
    HullFaces hull;
    btConvexHullComputer computer;
    computer.compute(&points[0][0], static_cast<int>(sizeof(btVector3)), count, 0, 0);
    const int vertexCount = computer.vertices.size();
    if (computer.faces.size() < 4 || vertexCount < 4) return hull;
    btVector3 centre(0, 0, 0);
    for (int i = 0; i < vertexCount; ++i)
        centre += computer.vertices[i];
    centre /= btScalar(vertexCount);

    std::vector<btVector3> corners;
    for (int f = 0; f < computer.faces.size(); ++f) {
        // the face's corners in order, and its normal by Newell's method (robust for n-gons)
        corners.clear();
        const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[f]];
        const btConvexHullComputer::Edge* edge = first;
        do {
            corners.push_back(computer.vertices[edge->getSourceVertex()]);
            edge = edge->getNextEdgeOfFace();
        } while (edge != first);
        btVector3 normal(0, 0, 0), middle(0, 0, 0);
        for (size_t i = 0; i < corners.size(); ++i) {
            const btVector3& a = corners[i];
            const btVector3& b = corners[(i + 1) % corners.size()];
            normal += btVector3((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()),
                                (a.x() - b.x()) * (a.y() + b.y()));
            middle += a;
        }
        middle /= btScalar(corners.size());
        if (normal.length2() <= 0) continue;
        normal.normalize();
        if (normal.dot(middle - centre) < 0) normal = -normal;
        Face face{normal, normal.dot(middle), static_cast<int>(hull.edges.size()), static_cast<int>(corners.size())};
        for (size_t i = 0; i < corners.size(); ++i) {
            const btVector3& a = corners[i];
            const btVector3& b = corners[(i + 1) % corners.size()];
            btVector3 outward = (b - a).cross(normal);
            if (outward.length2() <= 0) continue;
            outward.normalize();
            if (outward.dot(middle - a) > 0) outward = -outward;
            hull.edges.push_back({a, b, outward, outward.dot(a)});
        }
        face.edgeCount = static_cast<int>(hull.edges.size()) - face.firstEdge;
        hull.faces.push_back(face);
    }
    if (hull.faces.size() < 4) hull = HullFaces{};
    return hull;
}

namespace {

/// Bisects [a, a + dir] on the sign of the distance's slope (it falls toward the closest point and
/// rises past it), keeping in `closest` the nearest point seen when nearer than it already is.
void BisectForClosest(const ContactCore& core, const btVector3& a, const btVector3& dir, CoreDistance& closest) {
    const btScalar tolerance = MIDDLE_STEP / std::sqrt(dir.length2());
    btScalar lo = 0, hi = 1;
    for (int i = 0; i < MIDDLE_MAX_STEPS && hi - lo > tolerance; ++i) {
        btScalar t = btScalar(0.5) * (lo + hi);
        CoreDistance d = core.DistanceTo(a + dir * t);
        if (d.distance < closest.distance) closest = d;
        if (d.normal.dot(dir) < 0)
            lo = t;
        else
            hi = t;
    }
}

} // namespace

int SegmentContacts(const ContactCore& core, const btVector3& a, const btVector3& b, btScalar maxDistance,
                    CoreDistance out[3]) {
    const btVector3 dir = b - a;
    if (core.kind == ContactCore::Kind::Point) {
        // two round shapes touch at one point
        out[0] = SegmentToPoint(a, dir);
        return out[0].distance < maxDistance ? 1 : 0;
    }

    // both ends
    int count = 0;
    const CoreDistance first = core.DistanceTo(a);
    if (first.distance < maxDistance) out[count++] = first;
    if (dir.length2() <= ON_SURFACE_SQUARED) return count;
    const CoreDistance last = core.DistanceTo(b);
    if (last.distance < maxDistance) out[count++] = last;

    // the signed distance to a convex core is convex along the segment, so its minimum lies
    // between the ends only if it falls leaving a and rises arriving at b
    const btScalar slopeFirst = first.normal.dot(dir), slopeLast = last.normal.dot(dir);
    if (!(slopeFirst < 0 && slopeLast > 0)) return count;
    // and it stays above both end tangents: skip the search when they already rule it out
    const btScalar nearestEnd = std::min(first.distance, last.distance);
    const btScalar meet = (last.distance - first.distance - slopeLast) / (slopeFirst - slopeLast);
    const btScalar lowest = first.distance + slopeFirst * meet;
    if (lowest > nearestEnd - MIDDLE_GAP || lowest >= maxDistance) return count;

    CoreDistance middle = first;
    middle.distance = nearestEnd;
    BisectForClosest(core, a, dir, middle);
    if (middle.distance < nearestEnd - MIDDLE_GAP && middle.distance < maxDistance) out[count++] = middle;
    return count;
}

CoreDistance SegmentDistance(const ContactCore& core, const btVector3& a, const btVector3& b) {
    const btVector3 dir = b - a;
    if (core.kind == ContactCore::Kind::Point) return SegmentToPoint(a, dir);
    const CoreDistance first = core.DistanceTo(a);
    if (dir.length2() <= ON_SURFACE_SQUARED) return first;
    const CoreDistance last = core.DistanceTo(b);
    CoreDistance best = first.distance <= last.distance ? first : last;
    // the distance is convex along the segment: a minimum between the ends shows as a fall
    // leaving a and a rise arriving at b; bisect on the sign of the slope
    if (first.normal.dot(dir) < 0 && last.normal.dot(dir) > 0) BisectForClosest(core, a, dir, best);
    return best;
}

} // namespace platform::detail
