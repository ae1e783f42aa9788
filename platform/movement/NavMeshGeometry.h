#pragma once
// NavMeshGeometry: the triangles a navigation mesh is built from, in world space. The level
// builder adds triangles or boxes itself, or collects the static colliders of chosen layers.
// Shapes are approximated: boxes exactly, cylinders as prisms with enough sides that no side
// strays more than 2 cm from the circle (walkable top, blocking sides), spheres and capsules as
// 12-sided upright prisms (an upright capsule's footprint is exact; a tilted one gets the prism
// of its bounds), convex hulls as the box of their points.

#include "platform/engine/Math.h"
#include "platform/physics/PhysicsTypes.h"

#include <cstdint>
#include <vector>

namespace platform {

class NavMeshGeometry {
public:
    /// Corner positions, three floats per vertex as the mesh builder reads them.
    const std::vector<float>& Vertices() const { return vertices_; }
    /// Three vertex indices per triangle; a triangle's front is where (b − a) × (c − a) points.
    const std::vector<int>& Triangles() const { return triangles_; }
    /// Number of triangles.
    int TriangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    /// True when there is no triangle.
    bool IsEmpty() const { return triangles_.empty(); }
    /// Drops every triangle.
    void Clear();

    /// Adds one triangle whose front is the side (b − a) × (c − a) points to (walkable floors
    /// face up: for example (0,0,0), (0,0,1), (1,0,0)).
    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c);
    /// Adds triangles from a vertex list and index triples (out-of-range indices are logged
    /// and the triangle skipped).
    void AddTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices);
    /// Adds a box by centre, rotation and half sizes, faces pointing out.
    void AddBox(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents);
    /// Adds a collider shape at a world pose (see the approximations above).
    void AddShape(const ColliderShape& shape, const Vector3& position, const Quaternion& rotation);
    /// Adds the solid static colliders (no Rigidbody, not triggers) of the current world whose
    /// layer is in the mask; returns how many were added (0, logged, without a world).
    int CollectStaticColliders(uint32_t layerMask = ALL_LAYERS);

    /// Smallest corner of the triangles' bounds (zero when empty).
    Vector3 BoundsMin() const;
    /// Largest corner of the triangles' bounds (zero when empty).
    Vector3 BoundsMax() const;

private:
    int AddVertex(const Vector3& v);
    void AddFacing(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward);
    void AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                 const Vector3& outward);
    void AddCylinder(const Vector3& center, const Quaternion& rotation, float radius, float halfHeight);

    std::vector<float> vertices_;
    std::vector<int> triangles_;
};

} // namespace platform
