#pragma once
// Turns the contact manifolds Bullet leaves after a step into entered / staying / left
// notifications per pair of colliders. It runs after the step, so impulses read here are the
// ones the solver applied in that step. Internal to platform/physics.

#include "platform/physics/PhysicsTypes.h"

#include <compare>
#include <cstdint>
#include <vector>

namespace platform::detail {

class PhysicsState;

class ContactTracker {
public:
    /// Reads the manifolds of the last step and writes its notifications, in the order of the
    /// pairs' collider creation.
    void Collect(const PhysicsState& state, std::vector<TriggerEvent>& triggers,
                 std::vector<CollisionEvent>& collisions);
    /// Forgets every pair with this collider: it is leaving the world and gets no notification.
    void Forget(uint64_t serial);
    /// Number of pairs touching after the last step.
    int TouchingCount() const { return static_cast<int>(touching_.size()); }

private:
    struct PairKey {
        uint64_t a = 0, b = 0; // collider serials, a < b
        auto operator<=>(const PairKey&) const = default;
    };
    struct PairState {
        ColliderId a, b;
        BodyId bodyA, bodyB;
        bool trigger = false;
        bool triggerIsA = false; // which side a trigger notification names as the trigger
    };
    struct Accumulated {
        PairState pair;
        Vector3 impulse{0};
        Vector3 relativeVelocitySum{0};
        std::vector<ContactPointInfo> contacts;
    };

    static TriggerEvent TriggerOf(const PairState& pair, ContactPhase phase);

    // pairs touching after the last step, in key order, and this step's records (kept between
    // steps, so that a step allocates no nodes)
    std::vector<std::pair<PairKey, PairState>> touching_, touchingNext_;
    std::vector<std::pair<PairKey, Accumulated>> now_;
    std::vector<uint32_t> order_; // places in now_ of this step's pairs, in key order
    // contact lists of the last step's records and notifications, emptied for reuse
    std::vector<std::vector<ContactPointInfo>> spareContacts_;
};

} // namespace platform::detail
