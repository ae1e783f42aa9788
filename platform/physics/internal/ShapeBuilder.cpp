/*
 * Builds Bullet collision shapes from collider descriptions, raising sizes that are too small, and
 * works out volume and inner radius from the same descriptions. ShapeCache looks for a description
 * among its entries, kept most recently used first, and calls Build only when none matches. Build
 * reports through its flag whether it departed from the description, and that decides whether the
 * new shape joins the entries.
 */
#include "platform/physics/internal/ShapeBuilder.h"

#include "platform/engine/Log.h"
#include "platform/physics/internal/BulletMath.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform::detail {

namespace {

// Smaller sizes make Bullet's margins larger than the shape itself.
constexpr float MIN_SIZE = 0.001f;
// Margin of convex hulls: Bullet's 0.04 default would grow a hand-sized hull visibly.
constexpr float HULL_MARGIN = 0.01f;

// NaN fails the comparison too and becomes MIN_SIZE. The flag is set but never cleared here, so
// one flag can gather the outcome of several sizes; it must start false, and may be null.
float Positive(float value, const char* what, bool* corrected) {
    if (value >= MIN_SIZE) return value;
    Log::Warning(std::string("PHYSICS: collider ") + what + " is too small, using " +
                 std::to_string(MIN_SIZE));
    if (corrected) *corrected = true;
    return MIN_SIZE;
}

/// Length of the straight part of a capsule given end-to-end height.
float CylinderPart(const ColliderShape& shape) {
    // Height 2 with radius 0.5 leaves 1; height 0.8 with radius 0.5 would leave -0.2, so it
    // becomes 0 and the capsule is a plain sphere.
    return std::max(0.f, shape.height - 2.f * shape.radius);
}

void HullBounds(const ColliderShape& shape, Vector3& lo, Vector3& hi) {
    lo = Vector3(std::numeric_limits<float>::max());
    hi = Vector3(-std::numeric_limits<float>::max());
    for (const Vector3& p : shape.points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    if (shape.points.empty()) lo = hi = Vector3(0);
}

/// Whether two descriptions build the same shape to the bit (so one built shape serves both).
bool SameDescription(const ColliderShape& a, const ColliderShape& b) {
    // These fields are compared whatever the type, so two spheres with different half extents do
    // not match. Settling the point counts here keeps the index into b.points in range below.
    if (a.type != b.type || a.direction != b.direction || !SameBits(a.radius, b.radius) ||
        !SameBits(a.height, b.height) || !SameBits(a.halfExtents, b.halfExtents) ||
        a.points.size() != b.points.size())
        return false;
    for (size_t i = 0; i < a.points.size(); ++i)
        if (!SameBits(a.points[i], b.points[i])) return false;
    return true;
}

} // namespace

std::unique_ptr<btCollisionShape> ShapeBuilder::Build(const ColliderShape& shape, bool* corrected) {
    switch (shape.type) {
    case ShapeType::Box: {
        Vector3 h(Positive(shape.halfExtents.x, "half size", corrected),
                  Positive(shape.halfExtents.y, "half size", corrected),
                  Positive(shape.halfExtents.z, "half size", corrected));
        auto box = std::make_unique<btBoxShape>(ToBullet(h));
        // Bullet keeps the margin inside a box, but a margin larger than the box distorts it
        float smallest = std::min({h.x, h.y, h.z});
        if (smallest < box->getMargin()) box->setMargin(smallest * 0.5f);
        return box;
    }
    case ShapeType::Sphere:
        return std::make_unique<btSphereShape>(Positive(shape.radius, "radius", corrected));
    case ShapeType::Capsule: {
        float r = Positive(shape.radius, "radius", corrected);
        float h = CylinderPart(shape);
        switch (shape.direction) {
        case CapsuleDirection::X:
            return std::make_unique<btCapsuleShapeX>(r, h);
        case CapsuleDirection::Z:
            return std::make_unique<btCapsuleShapeZ>(r, h);
        case CapsuleDirection::Y:
            break;
        }
        return std::make_unique<btCapsuleShape>(r, h);
    }
    case ShapeType::ConvexHull: {
        if (shape.points.size() < 4) {
            Log::Warning("PHYSICS: convex hull needs at least 4 points, using a small box");
            if (corrected) *corrected = true;
            return std::make_unique<btBoxShape>(btVector3(MIN_SIZE, MIN_SIZE, MIN_SIZE));
        }
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update that addPoint would otherwise do for each
        // point; recalcLocalAabb then does it once and must follow the loop, or the bounds would
        // not cover the points.
        for (const Vector3& p : shape.points)
            hull->addPoint(ToBullet(p), false);
        hull->recalcLocalAabb();
        hull->setMargin(HULL_MARGIN);
        return hull;
    }
    case ShapeType::Cylinder: {
        // Bullet keeps a cylinder's margin inside its half sizes (as for a box, shrinking the
        // margin to a tenth of the smallest half size), so the flat top and the side stand
        // exactly at the given height and radius; only the rim's edge is rounded by the margin
        float r = Positive(shape.radius, "radius", corrected);
        float halfHeight = 0.5f * Positive(shape.height, "height", corrected);
        return std::make_unique<btCylinderShape>(btVector3(r, halfHeight, r));
    }
    }
    return std::make_unique<btSphereShape>(0.5f);
}

float ShapeBuilder::Volume(const ColliderShape& shape) {
    switch (shape.type) {
    case ShapeType::Box:
        return 8.f * shape.halfExtents.x * shape.halfExtents.y * shape.halfExtents.z;
    case ShapeType::Sphere:
        return 4.f / 3.f * Mathf::PI * shape.radius * shape.radius * shape.radius;
    case ShapeType::Capsule: {
        float r = shape.radius;
        return Mathf::PI * r * r * CylinderPart(shape) + 4.f / 3.f * Mathf::PI * r * r * r;
    }
    case ShapeType::ConvexHull: {
        Vector3 lo, hi;
        HullBounds(shape, lo, hi);
        Vector3 size = hi - lo;
        // The bounding box stands in for the hull, so this is an upper limit: a corner tetrahedron
        // with unit edges along the axes gives 1, though it fills only a sixth of that.
        return size.x * size.y * size.z;
    }
    case ShapeType::Cylinder:
        return Mathf::PI * shape.radius * shape.radius * shape.height;
    }
    return 0.f;
}

float ShapeBuilder::InnerRadius(const ColliderShape& shape) {
    switch (shape.type) {
    case ShapeType::Box:
        return std::min({shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z});
    case ShapeType::Sphere:
    case ShapeType::Capsule:
        return shape.radius;
    case ShapeType::ConvexHull: {
        Vector3 lo, hi;
        HullBounds(shape, lo, hi);
        Vector3 size = hi - lo;
        // Half the thinnest side of the bounds, which can exceed the largest sphere that really
        // fits inside the hull.
        return 0.5f * std::min({size.x, size.y, size.z});
    }
    case ShapeType::Cylinder:
        return std::min(shape.radius, 0.5f * shape.height);
    }
    return 0.f;
}

// The returned reference names a slot, not a description: a later call can move or write another
// entry into it, so use it before calling again.
ShapeCache::Entry& ShapeCache::Get(const ColliderShape& description) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (SameDescription(entries_[i].description, description)) {
            // Moves the match to the front and shifts those before it back by one: A B C with a
            // match on C becomes C A B.
            std::rotate(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(i),
                        entries_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return entries_.front();
        }
    bool corrected = false;
    Entry built;
    built.description = description;
    built.shape = ShapeBuilder::Build(description, &corrected);
    if (corrected) {
        // A corrected shape stays out of the entries, so the same bad description is built again,
        // and logs its warning again, each time it is asked for.
        corrected_ = std::move(built);
        return corrected_;
    }
    if (entries_.size() < CAPACITY) entries_.emplace_back();
    // The last slot, either the blank just added or the least recently used entry, comes to the
    // front to be overwritten. When A B C is full, D first gives C A B, then D A B.
    std::rotate(entries_.begin(), entries_.end() - 1, entries_.end());
    entries_.front() = std::move(built);
    return entries_.front();
}

// The stored rotation counts only once turned is set. A quaternion and its negative describe the
// same rotation but do not match here.
bool ShapeCache::IsTurnedBy(const Entry& entry, const Quaternion& rotation) {
    return entry.turned && SameBits(entry.rotation.w, rotation.w) && SameBits(entry.rotation.x, rotation.x) &&
           SameBits(entry.rotation.y, rotation.y) && SameBits(entry.rotation.z, rotation.z);
}

} // namespace platform::detail
