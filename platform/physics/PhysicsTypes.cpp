/*
 * Builds ColliderShape values: each factory starts from the default shape and sets just the fields
 * its kind needs, so the rest keep their defaults and still count in operator==.
 */
#include "platform/physics/PhysicsTypes.h"

#include <algorithm>

namespace platform {

ColliderShape ColliderShape::Box(const Vector3& halfExtents) {
    ColliderShape s;
    s.type = ShapeType::Box;
    s.halfExtents = halfExtents;
    return s;
}

ColliderShape ColliderShape::Sphere(float radius) {
    ColliderShape s;
    s.type = ShapeType::Sphere;
    s.radius = radius;
    return s;
}

ColliderShape ColliderShape::Capsule(float radius, float height, CapsuleDirection direction) {
    ColliderShape s;
    s.type = ShapeType::Capsule;
    s.radius = radius;
    // A height below two radii is raised to fit both caps: radius 0.5 with height 0.6 is stored as
    // height 1, which is a sphere.
    s.height = std::max(height, 2.f * radius);
    s.direction = direction;
    return s;
}

ColliderShape ColliderShape::ConvexHull(std::vector<Vector3> points) {
    ColliderShape s;
    s.type = ShapeType::ConvexHull;
    s.points = std::move(points);
    return s;
}

ColliderShape ColliderShape::Cylinder(float radius, float height) {
    ColliderShape s;
    s.type = ShapeType::Cylinder;
    s.radius = radius;
    s.height = height;
    return s;
}

} // namespace platform
