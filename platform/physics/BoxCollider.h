#pragma once
// BoxCollider: a box of a given size around the collider's centre, scaled with its object.

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
    PLATFORM_COMPONENT(BoxCollider)

    /// Full edge lengths in the object's local units (default 1 × 1 × 1).
    Vector3 Size() const { return size_; }
    void SetSize(const Vector3& size);
    ColliderShape ShapeFor(const Vector3& lossyScale) const override;

private:
    Vector3 size_{1};
};

} // namespace platform
