/*
 * Eases one position between 0 and 1 towards the toggle's state each frame and derives both track
 * colour and knob offset from it, so they stay in step.
 */
#include "ui/SwitchLook.h"

#include "platform/engine/Engine.h"

using namespace platform;

void SwitchLook::OnEnable() {
    // Start at the current state, no slide.
    position_ = toggle && toggle->IsOn() ? 1.f : 0.f;
    LateUpdate();
}

void SwitchLook::LateUpdate() {
    if (!toggle) return;
    float target = toggle->IsOn() ? 1.f : 0.f;
    // A 0.03 s frame with a 0.12 s slide moves a quarter of the way.
    float step = slideSeconds > 0 ? Time::UnscaledDeltaTime() / slideSeconds : 1.f;
    position_ = Mathf::MoveTowards(position_, target, step);
    if (track) track->SetColor(Color::Lerp(offColor, onColor, position_));
    if (knob) {
        Vector2 p = knob->AnchoredPosition();
        p.x = Mathf::Lerp(-knobTravel, knobTravel, position_);
        knob->SetAnchoredPosition(p);
    }
}
