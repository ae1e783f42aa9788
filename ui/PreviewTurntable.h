#pragma once
// PreviewTurntable: turns its object slowly about the world up axis, in real time, so a model on
// a menu keeps turning while the game is slowed down or paused.

#include "platform/engine/Engine.h"

class PreviewTurntable : public platform::Component {
    PLATFORM_COMPONENT(PreviewTurntable)

    /// Turning speed in degrees per real second.
    float degreesPerSecond = 24.f;

    void Update() override;
};
