#pragma once
// TweenSystem: the world's tweens. The world calls Frame once per frame, after the components'
// Update and the routines; every active tween advances by the frame's game time (or real time
// when it ignores the time scale), in the order the tweens were made. A tween made during this
// update (from a callback) first moves on the next frame; tweens killed during it stop at once.
// Game code reaches it through the Tween facade or World::Current()->GetSystem<TweenSystem>().

#include "platform/engine/World.h"
#include "platform/tween/TweenDriver.h"
#include "platform/tween/TweenHandle.h"

#include <memory>
#include <vector>

namespace platform {

class TweenSystem final : public WorldSystem {
public:
    TweenSystem();
    ~TweenSystem() override;

    /// Advances every active tween by one frame of dt game seconds (real tweens use the unscaled frame).
    void Frame(float dt) override;
    /// Ends, without completing, every tween bound to an object that is being freed.
    void OnObjectDestroyed(Object& object) override;

    /// Starts a tween of durationSeconds with a driver (null for a plain wait), bound to target
    /// when it is not null. It first moves on the next Frame that is not already under way.
    TweenHandle Add(std::unique_ptr<detail::TweenDriver> driver, float durationSeconds,
                    const Object* target = nullptr);
    /// Kills every active tween bound to the target (see TweenHandle::Kill); returns how many.
    int Kill(const Object* target, bool complete = false);
    /// Kills every active tween; returns how many.
    int KillAll(bool complete = false);
    /// True when some active tween is bound to the target.
    bool IsTweening(const Object* target) const;
    /// Number of active tweens.
    int ActiveCount() const;

private:
    // drops tweens that have ended, keeping the creation order of the rest
    void Sweep();

    std::vector<std::shared_ptr<detail::TweenState>> tweens_;
};

} // namespace platform
