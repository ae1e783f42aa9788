#pragma once
// FallGuard: sits on a level's root and watches the fighters in the level. A fighter whose
// walking body or hips drop more than safeDepthUnits below the floor (it got past the rim, or
// was thrown over it) takes lethal damage once, so a match always ends.

#include "platform/engine/Engine.h"

#include <vector>

class CharacterBase;

class FallGuard : public platform::Component {
    PLATFORM_COMPONENT(FallGuard)

    /// Damage that kills from full health even when halved (the player's fighter below half health).
    static constexpr float LETHAL_DAMAGE = 2.f;

    /// How far below the floor a fighter may fall before it dies, in world units.
    float safeDepthUnits = 3.f;
    /// Seconds of game time between two looks at the fighters.
    float checkIntervalSeconds = 0.1f;

    /// World height below which a fighter dies.
    float KillHeight() const;
    /// True when the fighter's walking body or hips are below KillHeight().
    bool HasFallen(const CharacterBase& fighter) const;
    /// Looks at every fighter in the level now; returns how many were killed by this call.
    int Check();

    void Update() override;

private:
    std::vector<platform::Handle<CharacterBase>> killed_;
    float sinceCheck_ = 0.f;
};
