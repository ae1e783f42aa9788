#pragma once
// RaycastHit: where a ray or swept shape met a collider, as Physics queries report it.

#include "platform/engine/Math.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; ///< null for a static collider
    Transform* transform = nullptr; ///< the collider's transform
    Vector3 point{0};               ///< world position of the hit
    Vector3 normal{0};              ///< surface normal, pointing back toward the query
    float distance = 0;             ///< metres from the query's origin
};

} // namespace platform
