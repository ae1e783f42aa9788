#pragma once
// Builds Bullet shapes from collider descriptions and works out their volume for mass sharing;
// keeps the shapes of queries built once. Internal to platform/physics.

#include "platform/physics/PhysicsTypes.h"

#include <LinearMath/btMatrix3x3.h>
#include <LinearMath/btVector3.h>

#include <memory>
#include <vector>

class btCollisionShape;

namespace platform::detail {

class ShapeBuilder {
public:
    /// A new Bullet shape for the description; degenerate sizes are raised to a small minimum
    /// and logged (and `corrected`, when given, is set).
    static std::unique_ptr<btCollisionShape> Build(const ColliderShape& shape, bool* corrected = nullptr);
    /// Volume in cubic metres (the bounding box for convex hulls).
    static float Volume(const ColliderShape& shape);
    /// Radius of the largest sphere that fits inside, used for continuous detection.
    static float InnerRadius(const ColliderShape& shape);
};

/// The Bullet shapes of a world's shape queries, each built once for its description: walking
/// bodies sweep the same capsule several times a step. It keeps the few descriptions in use;
/// the one used longest ago makes room for a new one.
class ShapeCache {
public:
    struct Entry {
        ColliderShape description;
        std::unique_ptr<btCollisionShape> shape;
        /// The shape turned by `rotation`, once worked out: the rotation's basis and a
        /// translation's bounds about the shape's centre (they follow from the shape and its
        /// rotation alone).
        bool turned = false;
        Quaternion rotation{1, 0, 0, 0};
        btMatrix3x3 basis = btMatrix3x3::getIdentity();
        btVector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    };
    /// The entry of a description, built now if it is not kept. A description that Build has
    /// to correct is built (and logged) anew every time. Valid until the next call.
    Entry& Get(const ColliderShape& description);
    /// Whether the basis and bounds kept in the entry are those of this rotation.
    static bool IsTurnedBy(const Entry& entry, const Quaternion& rotation);

private:
    static constexpr size_t CAPACITY = 8;
    std::vector<Entry> entries_; // most recently used first
    Entry corrected_;            // the last description Build had to correct
};

} // namespace platform::detail
