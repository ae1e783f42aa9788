#pragma once
// FighterRig: builds a fighter's active ragdoll when the fighter comes alive. A template cannot
// hold a ragdoll (its bodies need a live world), so the template carries this component on its
// ragdoll object: when a copy wakes, it builds the ragdoll on the walking skeleton, puts the
// bodies on the ragdoll layer and hands the ragdoll to a dressing function (meshes, gloves, the
// weapon holder, effects) that the content sets.

#include "platform/engine/Engine.h"

#include <functional>

namespace platform {
class RagdollController;
}

class FighterRig : public platform::Component {
    PLATFORM_COMPONENT(FighterRig)

    /// The layer every ragdoll body goes on (the ragdolls of all fighters share it).
    static constexpr int RAGDOLL_LAYER = 9;

    /// The root of the animated skeleton the ragdoll follows.
    platform::Handle<platform::Transform> skeleton;
    /// Dresses a freshly built ragdoll; the second argument is the fighter's root object.
    std::function<void(platform::RagdollController&, platform::GameObject& fighterRoot)> dress;

    /// True once this rig built its ragdoll.
    bool Built() const { return built_; }

    /// Builds the ragdoll on the skeleton (live copies only), sets the layers (the skeleton's layer,
    /// that of the walking body, stops colliding with the ragdoll layer), calls dress.
    void Awake() override;

private:
    bool built_ = false;
};
