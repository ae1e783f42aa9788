#pragma once
// The primitive shapes fighters, props and arenas are built from, and the triangle data for
// each. Shapes are centred on the origin, Y is their long axis; sizes follow the common engine
// conventions so builders can scale them the way game developers expect.

#include "platform/engine/Math.h"

#include <cstdint>
#include <vector>

namespace platform {

/// Which primitive a mesh is.
enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane, Cone };

/// How finely round shapes are cut; chosen per instance from its size on screen.
enum class MeshDetail { Low, Medium, High };

/// Identifies one built mesh: the shape, its sizes rounded to a tenth of a millimetre (finer
/// changes cannot be seen), its sides and its detail. Instances with equal keys draw together.
struct MeshKey {
    /// The shape, sizes in tenths of a millimetre, sides and detail, as whole numbers.
    int shape = 0, height = 0, radius = 0, sides = 0, detail = 0;
    auto operator<=>(const MeshKey&) const = default;
};

/// One vertex of a primitive: position and unit normal in the mesh's own space.
struct MeshVertex {
    /// Position in the mesh's own space.
    Vector3 position;
    /// Unit normal, pointing out of the shape.
    Vector3 normal;
};

/// Triangles of a primitive; indices come in threes, front faces wind so that
/// cross(b - a, c - a) points out of the shape.
struct MeshData {
    /// Every vertex once.
    std::vector<MeshVertex> vertices;
    /// Three vertex indices per triangle.
    std::vector<uint32_t> indices;
};

/// A primitive mesh by value: the shape plus its few parameters.
struct PrimitiveMesh {
    PrimitiveShape shape = PrimitiveShape::Box;
    /// Total height along Y (capsule: including both caps; cylinder, cone). Unused otherwise.
    float height = 1.f;
    /// Radius (capsule, cylinder, cone). Unused otherwise.
    float radius = 0.5f;
    /// Number of sides around Y for cylinders and cones (6 gives a hexagonal platform); 0 = smooth.
    int sides = 0;

    /// A 1x1x1 cube.
    static PrimitiveMesh Box() { return {PrimitiveShape::Box, 1.f, 0.5f, 0}; }
    /// A sphere of diameter 1.
    static PrimitiveMesh Sphere() { return {PrimitiveShape::Sphere, 1.f, 0.5f, 0}; }
    /// A capsule along Y; height includes both caps and is raised to 2 * radius when shorter.
    static PrimitiveMesh Capsule(float height = 2.f, float radius = 0.5f) {
        return {PrimitiveShape::Capsule, height, radius, 0};
    }
    /// A closed cylinder along Y.
    static PrimitiveMesh Cylinder(float height = 2.f, float radius = 0.5f, int sides = 0) {
        return {PrimitiveShape::Cylinder, height, radius, sides};
    }
    /// A 10x10 plane on XZ facing +Y, visible from above only.
    static PrimitiveMesh Plane() { return {PrimitiveShape::Plane, 0.f, 5.f, 0}; }
    /// A closed cone along Y with its apex up; base at -height/2.
    static PrimitiveMesh Cone(float height = 1.f, float radius = 0.5f, int sides = 0) {
        return {PrimitiveShape::Cone, height, radius, sides};
    }

    /// The mesh with parameters the shape ignores reset and the rest clamped to sane values,
    /// so two meshes that look the same compare equal.
    PrimitiveMesh Normalized() const;
    /// Radius of the smallest origin-centred sphere holding the mesh.
    float BoundingRadius() const;
    /// Builds the triangles; round shapes get fewer segments at lower detail (faceted
    /// cylinders and cones keep their sides at every detail).
    MeshData Build(MeshDetail detail = MeshDetail::High) const;
    /// The key of this mesh built at a detail.
    MeshKey Key(MeshDetail detail) const;
    /// The mesh a key describes (sizes as rounded in the key).
    static PrimitiveMesh FromKey(const MeshKey& key);
    /// The detail a round shape needs when its bounding radius covers this many pixels.
    static MeshDetail DetailForPixelRadius(float pixels);

    bool operator==(const PrimitiveMesh&) const = default;
};

} // namespace platform
