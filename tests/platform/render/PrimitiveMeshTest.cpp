/*
 * Builds the primitive shapes and checks their geometry: size, winding, normals and how the
 * triangle count follows the level of detail. The parameterised tests run over the list of shapes
 * at INSTANTIATE_TEST_SUITE_P, so a new shape gets the bounds and winding checks by adding one
 * entry there. The plain tests below it cover rules that concern particular shapes or the
 * normalising of parameters.
 */
#include "platform/render/PrimitiveMesh.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct ShapeCase {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters and
    // digits.
    const char* name;
    PrimitiveMesh mesh;
    Vector3 halfExtents; // expected half size of the axis-aligned bounds
};

class PrimitiveMeshShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveMeshShapes, BoundsMatchTheShapesSize) {
    const ShapeCase& c = GetParam();
    const MeshData data = c.mesh.Build();
    ASSERT_FALSE(data.vertices.empty());
    // Starts inside out, so the first vertex sets both corners.
    Vector3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : data.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        // Each vertex must lie within the bounding sphere around the origin. For the cylinder of
        // height 2 and radius 0.5 the farthest is a rim point, at sqrt(1 + 0.25), about 1.118.
        EXPECT_LE(glm::length(v.position), c.mesh.BoundingRadius() + 1e-4f);
    }
    for (int axis = 0; axis < 3; ++axis) {
        // The low side is held to the same number with its sign flipped, so a shape that is the
        // right size but off centre fails too.
        EXPECT_NEAR(hi[axis], c.halfExtents[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(lo[axis], -c.halfExtents[axis], 1e-4f) << "axis " << axis;
    }
}

TEST_P(PrimitiveMeshShapes, TrianglesFaceOutwardWithUnitNormalsAtEveryDetail) {
    for (MeshDetail detail : {MeshDetail::Low, MeshDetail::Medium, MeshDetail::High}) {
        SCOPED_TRACE(static_cast<int>(detail));
        const MeshData data = GetParam().mesh.Build(detail);
        ASSERT_EQ(data.indices.size() % 3, 0u);
        int degenerate = 0;
        for (size_t i = 0; i < data.indices.size(); i += 3) {
            // at() throws on an index past the vertex list, so a bad index fails the test instead
            // of reading stray memory.
            const MeshVertex& a = data.vertices.at(data.indices[i]);
            const MeshVertex& b = data.vertices.at(data.indices[i + 1]);
            const MeshVertex& c = data.vertices.at(data.indices[i + 2]);
            // The sign of this cross product follows the order of the corners, so swapping two of
            // them would turn the face inward and fail the check below.
            const Vector3 faceNormal = glm::cross(b.position - a.position, c.position - a.position);
            // A triangle without area has no direction to test. It is skipped here but counted,
            // and the count must end at zero, so poles and tips may not leave collapsed triangles
            // behind.
            if (glm::length(faceNormal) < 1e-9f) {
                ++degenerate;
                continue;
            }
            // every shape is convex around the origin (the plane faces +Y), so outward means away from it
            const Vector3 centroid = (a.position + b.position + c.position) / 3.f;
            // The plane contains the origin, so its centroids lie in the plane itself and their
            // dot product with the face normal would be 0.
            const Vector3 outward = GetParam().mesh.shape == PrimitiveShape::Plane ? Vector3(0, 1, 0) : centroid;
            EXPECT_GT(glm::dot(faceNormal, outward), 0.f) << "triangle " << i / 3;
            // vertex normals lean the same way as the face
            EXPECT_GT(glm::dot(a.normal, faceNormal), 0.f) << "triangle " << i / 3;
        }
        EXPECT_EQ(degenerate, 0);
        for (const MeshVertex& v : data.vertices) EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
    }
}

// Half extents follow from the parameters. A capsule's height includes its caps, so height 2
// reaches 1 upward. Height 0.2 with radius 0.5 is too short for two caps and comes out as a ball
// of half size 0.5. The hexagon's walls lie nearer than its corners, at 4 * cos(30 degrees) =
// 3.4641. The function at the end names each test after its shape instead of its index.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveMeshShapes,
    ::testing::Values(ShapeCase{"Box", PrimitiveMesh::Box(), {0.5f, 0.5f, 0.5f}},
                      ShapeCase{"Sphere", PrimitiveMesh::Sphere(), {0.5f, 0.5f, 0.5f}},
                      ShapeCase{"Capsule", PrimitiveMesh::Capsule(2.f, 0.5f), {0.5f, 1.f, 0.5f}},
                      ShapeCase{"SquatCapsule", PrimitiveMesh::Capsule(1.2f, 0.4f), {0.4f, 0.6f, 0.4f}},
                      ShapeCase{"CapsuleShorterThanItsCaps", PrimitiveMesh::Capsule(0.2f, 0.5f), {0.5f, 0.5f, 0.5f}},
                      ShapeCase{"Cylinder", PrimitiveMesh::Cylinder(2.f, 0.5f), {0.5f, 1.f, 0.5f}},
                      // six sides: corners at +-Z, flat walls at +-X
                      ShapeCase{"HexPlatform", PrimitiveMesh::Cylinder(0.5f, 4.f, 6), {3.4641f, 0.25f, 4.f}},
                      ShapeCase{"Plane", PrimitiveMesh::Plane(), {5.f, 0.f, 5.f}},
                      ShapeCase{"Cone", PrimitiveMesh::Cone(1.f, 0.5f), {0.5f, 0.5f, 0.5f}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(PrimitiveMesh, NormalizedIgnoresParametersTheShapeDoesNotUse) {
    PrimitiveMesh box = PrimitiveMesh::Box();
    // A box uses neither height nor sides. Normalising resets them, so boxes that look the same
    // also compare equal.
    box.height = 7.f;
    box.sides = 5;
    EXPECT_EQ(box.Normalized(), PrimitiveMesh::Box());
    // fewer than three sides means smooth
    EXPECT_EQ(PrimitiveMesh::Cylinder(1.f, 1.f, 2).Normalized(), PrimitiveMesh::Cylinder(1.f, 1.f, 0));
    // zero and negative sizes are clamped, never degenerate
    const PrimitiveMesh flat = PrimitiveMesh::Capsule(-1.f, 0.f).Normalized();
    EXPECT_GT(flat.radius, 0.f);
    // The exact smallest size is left open; what must hold is that the height has room for both
    // caps.
    EXPECT_GE(flat.height, 2.f * flat.radius);
}

TEST(PrimitiveMesh, LowerDetailCutsRoundShapesOnly) {
    for (const PrimitiveMesh& round : {PrimitiveMesh::Sphere(), PrimitiveMesh::Capsule(), PrimitiveMesh::Cylinder()}) {
        // The index count stands in for the triangle count, at three indices each.
        const size_t low = round.Build(MeshDetail::Low).indices.size();
        const size_t medium = round.Build(MeshDetail::Medium).indices.size();
        const size_t high = round.Build(MeshDetail::High).indices.size();
        EXPECT_LT(low, medium);
        EXPECT_LT(medium, high);
    }
    // boxes, planes and faceted shapes are the same at every detail
    for (const PrimitiveMesh& flat : {PrimitiveMesh::Box(), PrimitiveMesh::Plane(), PrimitiveMesh::Cylinder(1.f, 1.f, 6)}) {
        // Flat faces gain nothing from more triangles, so only the lowest and highest levels need
        // comparing.
        EXPECT_EQ(flat.Build(MeshDetail::Low).indices.size(), flat.Build(MeshDetail::High).indices.size());
    }
    // The three radii lie a factor of ten apart, which leaves room to adjust the limits between
    // levels without touching this test.
    EXPECT_EQ(PrimitiveMesh::DetailForPixelRadius(2.f), MeshDetail::Low);
    EXPECT_EQ(PrimitiveMesh::DetailForPixelRadius(20.f), MeshDetail::Medium);
    EXPECT_EQ(PrimitiveMesh::DetailForPixelRadius(200.f), MeshDetail::High);
}

TEST(PrimitiveMesh, FacetedCylinderHasOneNormalPerWall) {
    const MeshData data = PrimitiveMesh::Cylinder(1.f, 1.f, 6).Build();
    int wallNormals = 0;
    std::vector<Vector3> seen;
    for (const MeshVertex& v : data.vertices) {
        // Cap normals point straight up or down, wall normals lie level, so the y component tells
        // them apart.
        if (std::fabs(v.normal.y) > 1e-3f) continue; // caps
        bool known = false;
        // Compares with a tolerance, because corners of one wall may differ by rounding and would
        // otherwise count as separate normals.
        for (const Vector3& n : seen) known |= glm::length(n - v.normal) < 1e-4f;
        if (!known) {
            seen.push_back(v.normal);
            ++wallNormals;
        }
    }
    EXPECT_EQ(wallNormals, 6);
}

} // namespace
} // namespace platform
