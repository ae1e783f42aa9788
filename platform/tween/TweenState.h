#pragma once
// TweenState: one tween's record, shared by the tween system (which owns it) and the handles
// game code keeps (which only watch it). It holds the settings, the timeline (delay, loops,
// elapsed time) and the callbacks, and advances itself one frame at a time.

#include "platform/engine/Object.h"
#include "platform/tween/Easing.h"
#include "platform/tween/TweenDriver.h"
#include "platform/tween/TweenHandle.h"

#include <functional>
#include <memory>

namespace platform::detail {

class TweenState {
public:
    using Callback = std::shared_ptr<const std::function<void()>>;

    /// A tween of durationSeconds driven by a driver (null for a delayed call, which only waits).
    TweenState(std::unique_ptr<TweenDriver> driver, float durationSeconds);

    /// Plays dt seconds: the delay first, then the loops; writes the value and runs the callbacks.
    void Advance(double dt);
    /// Ends the tween; with complete it first jumps to the end value and calls OnComplete.
    void Kill(bool complete);
    /// Makes the tween run from its end setting to the current value; shows the start at once.
    void MakeFrom();
    /// Binds the tween to an object (null unbinds it); the tween ends silently with it.
    void SetTarget(const Object* object);
    /// True when the tween is bound to an object that has been destroyed.
    bool TargetLost() const { return targetLink_ && targetLink_->object == nullptr; }
    /// True when the tween is bound to this object.
    bool Targets(const Object* object) const {
        return targetLink_ && object && targetLink_->object == object;
    }

    // Settings.
    float duration = 0;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1; // -1 = forever
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;
    bool relative = false;
    bool from = false;
    Callback onUpdate, onComplete;

    // Timeline.
    bool active = true; // false once ended (completed or killed)
    bool paused = false;
    bool started = false;  // the delay is over
    bool captured = false; // start and end values are known
    double delayElapsed = 0;
    double position = 0; // seconds into the current loop
    double played = 0;   // seconds played after the delay, every loop counted
    int completedLoops = 0;

private:
    void Capture();
    // the progress (0..1, before easing) inside the current loop, reversed on yo-yo returns
    float LoopProgress() const;
    // the progress the tween ends on: 1, or 0 when a yo-yo's last pass runs backward
    float FinalProgress() const;
    void Show(float progress);

    std::unique_ptr<TweenDriver> driver_;
    // The target's link, which reads null once the object is freed. Kept instead of a Handle so
    // that a tween started while a hierarchy is being copied is not remapped with the copy.
    std::shared_ptr<ObjectLink> targetLink_;
};

} // namespace platform::detail
