#pragma once
// Level: the root of an arena level template; carries the arena's size (the camera's confiner
// is scaled to it) and the spawners of the fighters.

#include "platform/engine/Engine.h"

class Level : public platform::Component {
    PLATFORM_COMPONENT(Level)

    /// Arena size in world units (x across, y deep).
    platform::Vector2 size{1.f, 1.f};
    platform::Vector2 Size() const { return size; }
};
