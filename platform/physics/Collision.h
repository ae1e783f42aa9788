#pragma once
// Collision: what a component's OnCollisionEnter/Stay/Exit receives, seen from the receiving
// side: the other collider, its body and object, the impulse on this side, the relative velocity
// and the contact points. Valid only during the call.

#include "platform/engine/Math.h"

#include <vector>

namespace platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// One point where two colliders touch.
struct ContactPoint {
    Vector3 point{0};     ///< world position
    Vector3 normal{0};    ///< points from the other collider toward this one
    float separation = 0; ///< negative while overlapping
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;     ///< the other collider
    Rigidbody* rigidbody = nullptr;   ///< the other collider's body, null for a static collider
    GameObject* gameObject = nullptr; ///< the other collider's object
    Transform* transform = nullptr;   ///< the other collider's transform
    Collider* thisCollider = nullptr; ///< the receiving side's collider
    Vector3 impulse{0};               ///< total contact impulse on this side in the step (N·s); zero on exit
    Vector3 relativeVelocity{0};      ///< velocity of the other side relative to this one, before the step
    std::vector<ContactPoint> contacts; ///< empty on exit

    int ContactCount() const { return static_cast<int>(contacts.size()); }
    /// The contact at an index (the first one for an index out of range; a blank one if none).
    const ContactPoint& GetContact(int index) const;
};

} // namespace platform
