#include "MovementTest.h"

#include <cmath>
#include <vector>

using namespace platform;

namespace {

class CylinderNavMeshTest : public MovementTest {
protected:
    /// A static cylinder whose bottom stands at `base`.
    GameObject* Cylinder(const std::string& name, const Vector3& base, float radius, float height) {
        GameObject* object = GameObject::Create(name);
        object->GetTransform()->SetPosition(base + Vector3(0, 0.5f * height, 0));
        auto* collider = object->AddComponent<CylinderCollider>();
        collider->SetRadius(radius);
        collider->SetHeight(height);
        return object;
    }
};

/// Largest distance of the geometry's vertices from the line through `point` along `axis`, and
/// the smallest.
void RadialSpread(const NavMeshGeometry& g, const Vector3& point, const Vector3& axis, float& lo, float& hi) {
    lo = 1e9f, hi = 0;
    const std::vector<float>& v = g.Vertices();
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        Vector3 d = Vector3(v[i], v[i + 1], v[i + 2]) - point;
        float r = glm::length(d - axis * glm::dot(d, axis));
        // the caps' centres lie on the axis
        if (r < 1e-4f) continue;
        lo = std::min(lo, r), hi = std::max(hi, r);
    }
}

} // namespace

TEST_F(CylinderNavMeshTest, CylinderBecomesAPrismWithItsCornersOnTheCircle) {
    struct Case {
        const char* name;
        float radius, height;
        Vector3 eulerDegrees;
        Vector3 axis;
        int minSides, maxSides;
    };
    const Case cases[] = {
        // a pillar: the fewest sides already keep within 2 cm of its circle
        {"pillar", 0.6f, 1.f, {0, 30, 0}, {0, 1, 0}, 12, 14},
        // a round floor 14 m across needs many more
        {"floor", 7.f, 0.5f, {0, 0, 0}, {0, 1, 0}, 42, 64},
        {"lying on its side", 0.5f, 2.f, {0, 0, 90}, {-1, 0, 0}, 12, 12},
    };
    for (const Case& c : cases) {
        NavMeshGeometry g;
        const Vector3 at{1, 2, 3};
        g.AddShape(ColliderShape::Cylinder(c.radius, c.height), at, Quat::Euler(c.eulerDegrees));
        // per side: a quad of wall and one triangle of each cap
        int sides = g.TriangleCount() / 4;
        EXPECT_EQ(g.TriangleCount() % 4, 0) << c.name;
        EXPECT_GE(sides, c.minSides) << c.name;
        EXPECT_LE(sides, c.maxSides) << c.name;
        float lo, hi;
        RadialSpread(g, at, c.axis, lo, hi);
        EXPECT_NEAR(lo, c.radius, 1e-4f) << c.name;
        EXPECT_NEAR(hi, c.radius, 1e-4f) << c.name;
        // the middle of a side stays within 2 cm of the circle
        EXPECT_LT(c.radius * (1 - std::cos(Mathf::PI / static_cast<float>(sides))), 0.02f) << c.name;
        // the ends lie half the height along the axis
        Vector3 extent = g.BoundsMax() - at;
        EXPECT_NEAR(std::fabs(glm::dot(extent, c.axis)), 0.5f * c.height, 1e-4f) << c.name;
        // every triangle faces out of the cylinder
        const std::vector<float>& v = g.Vertices();
        const std::vector<int>& t = g.Triangles();
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            auto vertex = [&](int k) { return Vector3(v[3 * k], v[3 * k + 1], v[3 * k + 2]); };
            Vector3 a = vertex(t[i]), b = vertex(t[i + 1]), d = vertex(t[i + 2]);
            Vector3 middle = (a + b + d) / 3.f - at;
            EXPECT_GT(glm::dot(glm::cross(b - a, d - a), middle), 0.f) << c.name << " triangle " << i / 3;
        }
    }
}

TEST_F(CylinderNavMeshTest, RoundFloorIsWalkableInsideItsCircleWithAHoleRoundThePillar) {
    // a round arena: floor 14 m across with its top at 0, a pillar r 0.7, 1 m high at (-3, 2)
    Cylinder("Floor", {0, -0.5f, 0}, 7.f, 0.5f);
    Cylinder("Pillar", {-3, 0, 2}, 0.7f, 1.f);
    NavMeshGeometry geometry;
    ASSERT_EQ(geometry.CollectStaticColliders(), 2);
    NavMesh mesh;
    ASSERT_TRUE(mesh.Build(geometry));

    // walkable top: on the floor, at its height, within the agent's 0.4 m of the edge
    struct Case {
        const char* name;
        Vector3 query;
        bool onMesh;
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {"centre", {0, 0, 0}, true},
        {"near the edge on x", {6.4f, 0, 0}, true},
        {"near the edge on the diagonal", {6.4f * d, 0, -6.4f * d}, true},
        {"past the edge", {6.9f, 0, 0}, false},
        // a square floor's corner, outside the circle
        {"where a square's corner would be", {6.f, 0, 6.f}, false},
        {"beside the pillar", {-3.f + 1.3f, 0, 2}, true},
        {"at the pillar's foot", {-3.f + 0.8f, 0, 2}, false},
    };
    for (const Case& c : cases) {
        NavMeshHit hit = mesh.SamplePosition(c.query, 0.15f);
        EXPECT_EQ(hit.hit, c.onMesh) << c.name;
        if (hit.hit) {
            EXPECT_NEAR(hit.position.y, 0.f, 0.1f) << c.name;
        }
    }

    // a path past the pillar goes round it, keeping the agent's clearance from its side
    NavMeshPath path = mesh.FindPath({-3, 0, -1}, {-3, 0, 5});
    ASSERT_EQ(path.status, NavMeshPathStatus::Complete);
    EXPECT_GT(path.corners.size(), 2u);
    EXPECT_GT(path.Length(), 6.1f);
    EXPECT_LT(path.Length(), 7.5f);
    for (size_t i = 1; i < path.corners.size(); ++i)
        for (int k = 0; k <= 50; ++k) {
            Vector3 p = Vec::Lerp(path.corners[i - 1], path.corners[i], static_cast<float>(k) / 50.f);
            EXPECT_GT(std::hypot(p.x + 3.f, p.z - 2.f), 1.f) << "leg " << i << " at " << k;
        }
}
