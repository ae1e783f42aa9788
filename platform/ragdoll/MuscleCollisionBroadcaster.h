#pragma once
// MuscleCollisionBroadcaster: sits on every muscle's object, passes the muscle's collisions on
// to its puppet behaviour's muscle-collision event, and takes hits aimed at the muscle (a punch
// finds a head by its collider and hits it through here).

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/physics/PhysicsTypes.h"

namespace platform {

class PuppetBehaviour;
class RagdollController;

class MuscleCollisionBroadcaster : public Component {
    PLATFORM_COMPONENT(MuscleCollisionBroadcaster)

    /// Ties the broadcaster to its controller and muscle (the controller does this when building).
    void SetMuscle(RagdollController* controller, int muscleIndex);
    /// The controller, or null once it is gone.
    RagdollController* Controller() const { return controller_.Get(); }
    /// The muscle's index in its controller.
    int MuscleIndex() const { return muscleIndex_; }
    /// The puppet behaviour on the controller's object, or null.
    PuppetBehaviour* Behaviour() const;
    /// Hits this muscle (see PuppetBehaviour::Hit); without a puppet behaviour it logs and does nothing.
    void Hit(float unpinAmount, const Vector3& force, const Vector3& position);

    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;

private:
    void Forward(ContactPhase phase, const Collision& collision);

    Handle<RagdollController> controller_;
    mutable Handle<PuppetBehaviour> behaviour_; // found on the controller's object, kept while it lives
    int muscleIndex_ = -1;
};

} // namespace platform
