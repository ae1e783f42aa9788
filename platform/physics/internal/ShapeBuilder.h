#pragma once
// Builds Bullet shapes from collider descriptions and works out their volume for mass sharing.
// Internal to platform/physics.

#include "platform/physics/PhysicsTypes.h"

#include <memory>

class btCollisionShape;

namespace platform::detail {

class ShapeBuilder {
public:
    /// A new Bullet shape for the description; degenerate sizes are raised to a small minimum
    /// and logged.
    static std::unique_ptr<btCollisionShape> Build(const ColliderShape& shape);
    /// Volume in cubic metres (the bounding box for convex hulls).
    static float Volume(const ColliderShape& shape);
    /// Radius of the largest sphere that fits inside, used for continuous detection.
    static float InnerRadius(const ColliderShape& shape);
};

} // namespace platform::detail
