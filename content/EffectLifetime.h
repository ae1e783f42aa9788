#pragma once
// EffectLifetime: the clock of a one-shot effect. It removes the effect's object after a set
// number of game seconds (slow motion stretches it too), and may grow one part while fading it
// out on the way (the bright flash of a punch, the puff of dust).

#include "platform/engine/Engine.h"

namespace platform {
class MeshRenderer;
}

class EffectLifetime : public platform::Component {
    PLATFORM_COMPONENT(EffectLifetime)

    /// Game seconds until the effect's object removes itself.
    float lifetime = 0.6f;
    /// A part that grows and fades over fadeSeconds (none: nothing grows).
    platform::Handle<platform::MeshRenderer> fade;
    /// Seconds the part takes to grow to its end scale and fade out.
    float fadeSeconds = 0.15f;
    /// The part's uniform scale at the start and at the end of its fade.
    float startScale = 0.2f;
    float endScale = 0.8f;

    /// Game seconds since the effect woke.
    float Age() const { return age_; }

    void Start() override;
    void Update() override;

private:
    void Pose();
    float age_ = 0.f;
    float startAlpha_ = 1.f;
};
