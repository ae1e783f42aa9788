#include "fighters/FighterRig.h"

#include "platform/engine/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/ragdoll/Ragdoll.h"

using namespace platform;

namespace {

void SetLayerDeep(GameObject& object, int layer) {
    object.SetLayer(layer);
    for (auto& child : object.Children()) SetLayerDeep(*child, layer);
}

} // namespace

void FighterRig::Awake() {
    GameObject* self = GetGameObject();
    if (built_ || self->IsTemplate()) return;
    auto* ragdoll = GetComponent<RagdollController>();
    if (!ragdoll) {
        Log::Error("FIGHTER: rig on " + self->Name() + " has no ragdoll controller");
        return;
    }
    if (ragdoll->IsBuilt()) return;
    Transform* root = skeleton.Get();
    if (!root) {
        Log::Error("FIGHTER: rig on " + self->Name() + " has no skeleton to build the ragdoll on");
        return;
    }
    // The walking body's capsule stands inside the ragdoll: the two layers must never touch.
    Physics::IgnoreLayerCollision(root->GetGameObject()->Layer(), RAGDOLL_LAYER);
    // Nothing on the walking layer touches the arena: the walking bodies move by sweeps and
    // rest on it without contacts, and an attack sensor (a trigger on that layer, around the
    // fighter) only ever cares about other fighters, so it need not be tested against the floor
    // and the blocks every step.
    for (const char* level : {"Ground", "Obstacle"})
        if (int layer = Layers::NameToLayer(level); layer >= 0)
            Physics::IgnoreLayerCollision(root->GetGameObject()->Layer(), layer);
    if (!ragdoll->Build(root)) return; // the controller logged why
    built_ = true;
    for (Muscle& muscle : ragdoll->Muscles())
        if (Rigidbody* body = muscle.rigidbody.Get()) SetLayerDeep(*body->GetGameObject(), RAGDOLL_LAYER);
    GameObject* fighterRoot = self->Parent() ? self->Parent() : self;
    if (dress) dress(*ragdoll, *fighterRoot);
}
