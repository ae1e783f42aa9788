#pragma once
// HostSystem: gives the current mini-game host its frame, after the routines, on unscaled time
// (adverts run while the game is paused by a zero time scale).

#include "platform/engine/World.h"

namespace platform {

class HostSystem final : public WorldSystem {
public:
    /// Calls Update on the current host.
    void Frame(float dt) override;
    /// Makes sure the current world gives the host its frames; false when there is no world.
    static bool Ensure();
};

} // namespace platform
