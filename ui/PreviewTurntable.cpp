/*
 * Each frame adds a yaw step; 24 degrees per second over 0.5 seconds gives 12.
 */
#include "ui/PreviewTurntable.h"

using namespace platform;

void PreviewTurntable::Update() {
    Transform* transform = GetTransform();
    transform->SetLocalRotation(Quat::Euler(0, degreesPerSecond * Time::UnscaledDeltaTime(), 0) *
                                transform->LocalRotation());
}
