#pragma once
// MuscleCollision: a collision that one muscle of a puppet took part in, as the puppet
// behaviour broadcasts it. Valid only during the call.

#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsTypes.h"

namespace platform {

struct MuscleCollision {
    int muscleIndex = -1;                     ///< the muscle that touched something
    ContactPhase phase = ContactPhase::Enter; ///< enter, stay or exit
    const Collision* collision = nullptr; ///< the other collider, impulse (N·s), relative velocity, contacts
};

} // namespace platform
