#pragma once
// TweenHandle: what game code keeps of a running tween. It watches the tween without owning
// it, so it is safe to keep after the tween has ended (or after its world is gone): every query
// then reads as ended and every setting is ignored. The settings chain:
//
//   Tween::To(get, set, 1.f, 0.5f).SetDelay(0.8f).SetEase(Ease::Linear).OnComplete(done);
//
// Settings that shape the start (delay, relative, from) only work before the tween starts.

#include "platform/tween/Easing.h"

#include <functional>
#include <memory>

namespace platform {

class Object;
namespace detail {
class TweenState;
}

/// How a looping tween starts each pass: from the start again, or back the way it came.
enum class LoopType { Restart, Yoyo };

class TweenHandle {
public:
    /// An empty handle: reads as ended.
    TweenHandle() = default;
    /// A handle watching a tween (used by the tween system).
    explicit TweenHandle(std::weak_ptr<detail::TweenState> state) : state_(std::move(state)) {}

    /// True until the tween completes or is killed (also during its delay and while paused).
    bool IsActive() const;
    /// True while the tween is active and not paused.
    bool IsPlaying() const;
    /// Seconds played after the delay, every loop counted; 0 for an ended tween.
    float Elapsed() const;
    /// Passes finished so far (a yo-yo's way there and its way back are two); 0 for an ended tween.
    int CompletedLoops() const;
    /// Same as IsActive.
    explicit operator bool() const { return IsActive(); }

    /// Waits this many seconds before starting (before the tween starts only; negative reads as 0).
    TweenHandle SetDelay(float seconds) const;
    /// Sets the easing curve (OutQuad unless set).
    TweenHandle SetEase(Ease ease) const;
    /// Plays count passes (-1 = forever; 0 reads as 1), each restarting or going back (yo-yo).
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
    /// With true the tween runs on real time and ignores the time scale; game time otherwise.
    TweenHandle SetUpdate(bool ignoreTimeScale) const;
    /// Treats the end value as an offset from the start value (before the tween starts only).
    TweenHandle SetRelative(bool relative = true) const;
    /// Runs from the end value to the current value instead; the start is shown at once.
    TweenHandle From() const;
    /// Binds the tween to an object: it ends silently (no OnComplete) when the object is
    /// destroyed, and Tween::Kill(object) reaches it. Null unbinds it.
    TweenHandle SetTarget(const Object* target) const;
    /// Called after every update that wrote a value (and after the last one, before OnComplete).
    TweenHandle OnUpdate(std::function<void()> callback) const;
    /// Called once when the tween ends by running to its end or by Kill(true).
    TweenHandle OnComplete(std::function<void()> callback) const;

    /// Ends the tween where it stands (no OnComplete); with complete it first jumps to the end
    /// value and calls OnComplete. Ignored on an ended tween.
    void Kill(bool complete = false) const;
    /// Holds the tween where it is until Play.
    void Pause() const;
    /// Resumes a paused tween.
    void Play() const;
    /// Forgets the tween (the tween itself runs on).
    void Reset() { state_.reset(); }

private:
    // the tween while it is active, else null
    std::shared_ptr<detail::TweenState> Live() const;
    std::weak_ptr<detail::TweenState> state_;
};

} // namespace platform
