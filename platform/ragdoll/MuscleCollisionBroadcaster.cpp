/*
 * Links one muscle's object to the puppet behaviour in both directions: collision callbacks go out
 * through Forward as one event with a phase, and hits come in with the muscle's index added. Both
 * paths find the behaviour through Behaviour(), which needs a live controller, so SetMuscle has to
 * come first; until then collisions are dropped silently and hits only log a warning.
 */
#include "platform/ragdoll/MuscleCollisionBroadcaster.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/ragdoll/PuppetBehaviour.h"
#include "platform/ragdoll/RagdollController.h"

namespace platform {

void MuscleCollisionBroadcaster::SetMuscle(RagdollController* controller, int muscleIndex) {
    controller_ = controller;
    // A behaviour found through the previous controller must not outlive the switch; the next use
    // looks it up again.
    behaviour_ = nullptr;
    muscleIndex_ = muscleIndex;
}

PuppetBehaviour* MuscleCollisionBroadcaster::Behaviour() const {
    RagdollController* controller = controller_.Get();
    if (!controller) return nullptr;
    PuppetBehaviour* behaviour = behaviour_.Get();
    // The object check catches a kept behaviour that is alive but sits on a different object than
    // the controller. A failed search stores null, so it is repeated on the next call.
    if (!behaviour || behaviour->GetGameObject() != controller->GetGameObject()) {
        behaviour = controller->GetComponent<PuppetBehaviour>();
        behaviour_ = behaviour;
    }
    return behaviour;
}

void MuscleCollisionBroadcaster::Hit(float unpinAmount, const Vector3& force, const Vector3& position) {
    PuppetBehaviour* behaviour = Behaviour();
    if (!behaviour) {
        Log::Warning("RAGDOLL: hit on a muscle whose ragdoll has no puppet behaviour");
        return;
    }
    behaviour->Hit(muscleIndex_, unpinAmount, force, position);
}

void MuscleCollisionBroadcaster::Forward(ContactPhase phase, const Collision& collision) {
    PuppetBehaviour* behaviour = Behaviour();
    if (!behaviour || !behaviour->onMuscleCollision.HasListeners()) return; // nobody to tell
    // touches between muscles of the same puppet are not news. Its muscles' objects are the
    // controller object's children, so only a child is searched for a broadcaster: the floor,
    // walls and other fighters (most touches) cost no component search.
    if (const GameObject* touched = collision.gameObject) {
        const Transform* parent = touched->GetTransform() ? touched->GetTransform()->Parent() : nullptr;
        // Controller() is not null here, since Behaviour() returns a behaviour only through a live
        // controller. A child without a broadcaster, or with another controller's, is still
        // reported.
        if (parent && parent == Controller()->GetTransform())
            if (auto* other = touched->GetComponent<MuscleCollisionBroadcaster>())
                if (other->Controller() == Controller()) return;
    }
    MuscleCollision event;
    event.muscleIndex = muscleIndex_;
    event.phase = phase;
    // Points at the caller's collision without copying it, so a listener must not keep the event.
    event.collision = &collision;
    behaviour->onMuscleCollision.Invoke(event);
}

void MuscleCollisionBroadcaster::OnCollisionEnter(const Collision& collision) {
    Forward(ContactPhase::Enter, collision);
}

void MuscleCollisionBroadcaster::OnCollisionStay(const Collision& collision) {
    Forward(ContactPhase::Stay, collision);
}

void MuscleCollisionBroadcaster::OnCollisionExit(const Collision& collision) {
    Forward(ContactPhase::Exit, collision);
}

} // namespace platform
