/*
 * Turns boxes, cylinders, hulls, round shapes and loose triangles into one flat triangle list in
 * world space. AddShape picks an approximation by shape type, and the solids are built from
 * AddQuad and AddFacing, which settle the winding before AddTriangle stores it.
 * CollectStaticColliders feeds AddShape with shapes and poses read from the physics world. The
 * adders append to the same two vectors, so Clear must run first when a level is gathered anew.
 */
#include "platform/movement/NavMeshGeometry.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsCollider.h"
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace platform {

namespace {

/// Sides of the prism that stands in for round shapes: fine enough for an arena's pillars.
constexpr int ROUND_SIDES = 12;
/// Farthest a cylinder's prism side may lie inside its circle: a fifth of the mesh's 0.1 m cells.
constexpr float CYLINDER_MAX_GAP = 0.02f;
/// Fewest and most sides of a cylinder's prism (a pillar's and a large round floor's).
constexpr int CYLINDER_MIN_SIDES = 12;
constexpr int CYLINDER_MAX_SIDES = 64;

/// Sides of the prism for a cylinder of this radius: a side's middle lies r·(1 − cos(π/n))
/// inside the circle, kept under CYLINDER_MAX_GAP.
int CylinderSides(float radius) {
    // The test is negated so that NaN takes this exit too. A tiny radius would push the acos
    // argument below -1 and a zero one would divide by zero, while the cast to int below needs a
    // finite number.
    if (!(radius > CYLINDER_MAX_GAP)) return CYLINDER_MIN_SIDES;
    float halfAngle = std::acos(1.f - CYLINDER_MAX_GAP / radius);
    // Radius 1 gives acos(0.98) ≈ 0.2003 and π / 0.2003 ≈ 15.7, so 16 sides; radius 0.5 gives
    // 11.07, so 12. From about 16.6 m upward the cap of 64 decides and the gap grows with the
    // radius.
    int sides = static_cast<int>(std::ceil(Mathf::PI / halfAngle));
    return std::clamp(sides, CYLINDER_MIN_SIDES, CYLINDER_MAX_SIDES);
}

} // namespace

void NavMeshGeometry::Clear() {
    vertices_.clear();
    triangles_.clear();
}

int NavMeshGeometry::AddVertex(const Vector3& v) {
    vertices_.push_back(v.x);
    vertices_.push_back(v.y);
    vertices_.push_back(v.z);
    return static_cast<int>(vertices_.size() / 3) - 1;
}

// Corners are not shared: a triangle brings three vertices of its own even where neighbours meet,
// and appending more leaves earlier indices valid.
void NavMeshGeometry::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
    int ia = AddVertex(a);
    int ib = AddVertex(b);
    int ic = AddVertex(c);
    triangles_.insert(triangles_.end(), {ia, ib, ic});
}

void NavMeshGeometry::AddTriangles(const std::vector<Vector3>& vertices, const std::vector<int>& indices) {
    int count = static_cast<int>(vertices.size());
    // Adding 2 to i, rather than subtracting it from the unsigned size, avoids a wrap on an empty
    // list. An incomplete last triple is left out: 7 indices give 2 triangles.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            Log::Warning("MOVEMENT: navigation triangle " + std::to_string(i / 3) +
                         " names a vertex outside the list of " + std::to_string(count) + "; skipped");
            continue;
        }
        AddTriangle(vertices[a], vertices[b], vertices[c]);
    }
}

void NavMeshGeometry::AddFacing(const Vector3& a, const Vector3& b, const Vector3& c,
                                const Vector3& outward) {
    // For a top cap, edges (1,0,0) and (0,0,1) give the cross product (0,-1,0), which points
    // against up, so b and c are swapped; swapping two corners reverses the front.
    if (glm::dot(glm::cross(b - a, c - a), outward) >= 0)
        AddTriangle(a, b, c);
    else
        AddTriangle(a, c, b);
}

void NavMeshGeometry::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                              const Vector3& outward) {
    // wind both halves so that their normal points outward
    Vector3 normal = glm::cross(b - a, c - a);
    // The first half decides for both, so the four corners must lie in one plane and run around
    // the outline in order, with a and c as the ends of the shared diagonal.
    if (glm::dot(normal, outward) >= 0) {
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    } else {
        AddTriangle(a, c, b);
        AddTriangle(a, d, c);
    }
}

void NavMeshGeometry::AddBox(const Vector3& center, const Quaternion& rotation, const Vector3& halfExtents) {
    Vector3 x = rotation * Vector3(halfExtents.x, 0, 0);
    Vector3 y = rotation * Vector3(0, halfExtents.y, 0);
    Vector3 z = rotation * Vector3(0, 0, halfExtents.z);
    auto corner = [&](float sx, float sy, float sz) { return center + x * sx + y * sy + z * sz; };
    AddQuad(corner(-1, 1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(-1, 1, 1), y);
    AddQuad(corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1), corner(-1, -1, 1), -y);
    AddQuad(corner(1, -1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(1, -1, 1), x);
    AddQuad(corner(-1, -1, -1), corner(-1, 1, -1), corner(-1, 1, 1), corner(-1, -1, 1), -x);
    AddQuad(corner(-1, -1, 1), corner(1, -1, 1), corner(1, 1, 1), corner(-1, 1, 1), z);
    AddQuad(corner(-1, -1, -1), corner(1, -1, -1), corner(1, 1, -1), corner(-1, 1, -1), -z);
}

void NavMeshGeometry::AddCylinder(const Vector3& center, const Quaternion& rotation, float radius,
                                  float halfHeight) {
    // a prism in the cylinder's own frame, turned with it, corners on the circle
    const int sides = CylinderSides(radius);
    const Vector3 up = rotation * Vector3(0, halfHeight, 0);
    const Vector3 top = center + up, bottom = center - up;
    // The modulo brings the last side back to exactly corner 0, so rounding in the angle leaves no
    // slit at the seam.
    auto corner = [&](int i) {
        float angle = 2 * Mathf::PI * static_cast<float>(i % sides) / static_cast<float>(sides);
        return rotation * Vector3(std::cos(angle) * radius, 0, std::sin(angle) * radius);
    };
    for (int i = 0; i < sides; ++i) {
        Vector3 r0 = corner(i), r1 = corner(i + 1);
        AddQuad(bottom + r0, bottom + r1, top + r1, top + r0, r0 + r1);
        AddFacing(top, top + r0, top + r1, up);
        AddFacing(bottom, bottom + r0, bottom + r1, -up);
    }
}

void NavMeshGeometry::AddShape(const ColliderShape& shape, const Vector3& position,
                               const Quaternion& rotation) {
    switch (shape.type) {
    case ShapeType::Box:
        AddBox(position, rotation, shape.halfExtents);
        return;
    case ShapeType::ConvexHull: {
        if (shape.points.empty()) return;
        // Bounds are taken in the hull's local frame and turned afterwards, so the box rotates
        // with the hull. Points from 0 to 2 along x give a local centre of 1 and a half size of 1.
        Vector3 lo = shape.points.front(), hi = lo;
        for (const Vector3& p : shape.points) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        AddBox(position + rotation * ((lo + hi) * 0.5f), rotation, (hi - lo) * 0.5f);
        return;
    }
    case ShapeType::Cylinder:
        AddCylinder(position, rotation, shape.radius, shape.height * 0.5f);
        return;
    case ShapeType::Sphere:
    case ShapeType::Capsule: {
        // an upright prism around the shape's world bounds
        float halfHeight = shape.radius;
        Vector3 axis = Axis::up;
        if (shape.type == ShapeType::Capsule) {
            Vector3 local = shape.direction == CapsuleDirection::X   ? Axis::right
                            : shape.direction == CapsuleDirection::Y ? Axis::up
                                                                     : Axis::forward;
            axis = rotation * local;
        }
        // The height counts both caps, so half of it less the radius is the distance from the
        // middle to a cap's centre. Radius 0.5 and height 2 give 0.5: standing, the prism has
        // radius 0.5 and half height 1; lying, radius 1 and half height 0.5.
        float segment =
            shape.type == ShapeType::Capsule ? std::max(0.f, shape.height * 0.5f - shape.radius) : 0.f;
        // For a unit axis the root is its horizontal length; max keeps rounding in axis.y from
        // putting a negative number under it.
        float spreadXZ = shape.radius + segment * std::sqrt(std::max(0.f, 1 - axis.y * axis.y));
        halfHeight = shape.radius + segment * std::fabs(axis.y);
        std::array<Vector3, ROUND_SIDES> ring;
        for (int i = 0; i < ROUND_SIDES; ++i) {
            float angle = 2 * Mathf::PI * i / ROUND_SIDES;
            ring[i] = Vector3(std::cos(angle) * spreadXZ, 0, std::sin(angle) * spreadXZ);
        }
        Vector3 top = position + Vector3(0, halfHeight, 0);
        Vector3 bottom = position - Vector3(0, halfHeight, 0);
        for (int i = 0; i < ROUND_SIDES; ++i) {
            const Vector3& r0 = ring[i];
            const Vector3& r1 = ring[(i + 1) % ROUND_SIDES];
            AddQuad(bottom + r0, bottom + r1, top + r1, top + r0, (r0 + r1) * 0.5f);
            AddFacing(top, top + r0, top + r1, Axis::up);
            AddFacing(bottom, bottom + r0, bottom + r1, -Axis::up);
        }
        return;
    }
    }
}

int NavMeshGeometry::CollectStaticColliders(uint32_t layerMask) {
    World* world = World::Current();
    PhysicsSystem* system = PhysicsSystem::Current();
    if (!world || !system) {
        Log::Error("MOVEMENT: CollectStaticColliders needs a current world; nothing collected");
        return 0;
    }
    // Collider setters such as SetCenter only mark the collider dirty, so the flush comes before
    // shapes and poses are read below.
    system->Flush();
    int added = 0;
    world->ForEachComponent(
        [&](Component& component) {
            auto* collider = dynamic_cast<Collider*>(&component);
            if (!collider || !collider->IsActiveAndEnabled() || collider->IsTrigger()) return true;
            if (collider->AttachedRigidbody() || !collider->Id().IsSet()) return true;
            PhysicsCollider view = system->GetWorld().Collider(collider->Id());
            // The mask holds one bit per layer: layer 3 is taken when the bit of value 8 is set.
            if (!view.IsValid() || !(layerMask & (1u << view.Layer()))) return true;
            AddShape(view.Shape(), view.Position(), view.Rotation());
            ++added;
            return true;
        },
        false);
    return added;
}

Vector3 NavMeshGeometry::BoundsMin() const {
    if (vertices_.empty()) return Vector3(0);
    // Starting from the first vertex instead of zero keeps the origin out of the bounds of a level
    // that lies away from it.
    Vector3 lo(vertices_[0], vertices_[1], vertices_[2]);
    for (size_t i = 0; i + 2 < vertices_.size(); i += 3)
        lo = glm::min(lo, Vector3(vertices_[i], vertices_[i + 1], vertices_[i + 2]));
    return lo;
}

Vector3 NavMeshGeometry::BoundsMax() const {
    if (vertices_.empty()) return Vector3(0);
    Vector3 hi(vertices_[0], vertices_[1], vertices_[2]);
    for (size_t i = 0; i + 2 < vertices_.size(); i += 3)
        hi = glm::max(hi, Vector3(vertices_[i], vertices_[i + 1], vertices_[i + 2]));
    return hi;
}

} // namespace platform
