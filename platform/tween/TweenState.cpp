#include "platform/tween/TweenState.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <cmath>

namespace platform::detail {
namespace {
// Frame times are float sums: fifty steps of 0.02f add up to a hair under one second. Ten
// microseconds of slack (well under a thousandth of a frame) lets such a tween end on the frame
// a player would expect instead of one frame late.
constexpr double TIME_EPSILON = 1e-5;

void Call(const TweenState::Callback& callback) {
    // A copy of the pointer keeps the function alive even if the callback replaces itself.
    if (TweenState::Callback keep = callback) (*keep)();
}
} // namespace

TweenState::TweenState(std::unique_ptr<TweenDriver> driver, float durationSeconds)
    : duration(durationSeconds), driver_(std::move(driver)) {}

void TweenState::SetTarget(const Object* object) {
    targetLink_ = object ? object->Link() : nullptr;
}

void TweenState::Capture() {
    if (captured) return;
    captured = true;
    if (driver_) driver_->Capture(relative, from);
}

void TweenState::MakeFrom() {
    if (captured) {
        Log::Warning("TWEEN: From() on a tween that has already started has no effect");
        return;
    }
    if (TargetLost()) return;
    from = true;
    Capture();
    Show(0.f);
}

float TweenState::LoopProgress() const {
    float t = duration > 0 ? static_cast<float>(std::clamp(position / duration, 0.0, 1.0)) : 1.f;
    bool backward = loopType == LoopType::Yoyo && completedLoops % 2 == 1;
    return backward ? 1.f - t : t;
}

float TweenState::FinalProgress() const {
    // the last pass of a finite tween, or the pass now playing of an endless one
    int last = loops >= 0 ? std::max(loops, 1) - 1 : completedLoops;
    return loopType == LoopType::Yoyo && last % 2 == 1 ? 0.f : 1.f;
}

void TweenState::Show(float progress) {
    if (driver_) driver_->Apply(Easing::Evaluate(ease, progress));
}

void TweenState::Advance(double dt) {
    if (!active || paused) return;
    // A tween dies silently with its object: nothing is written into a destroyed target.
    if (TargetLost()) {
        active = false;
        return;
    }
    // The delay first; what is left of the frame after it plays the tween.
    if (!started) {
        delayElapsed += dt;
        if (delayElapsed + TIME_EPSILON < delay) return;
        dt = std::max(0.0, delayElapsed - delay);
        delayElapsed = delay;
        started = true;
    }
    // Start and end values are read when the tween starts moving, not when it was made.
    Capture();
    played += dt;
    position += dt;

    // Whole passes finished during this frame.
    int loopCount = loops >= 0 ? std::max(loops, 1) : -1;
    bool finished = false;
    if (duration <= TIME_EPSILON) {
        position = 0;
        if (loopCount >= 0) finished = true;
    } else if (position + TIME_EPSILON >= duration) {
        double passes = std::floor((position + TIME_EPSILON) / duration);
        if (loopCount >= 0 && completedLoops + passes >= loopCount) {
            finished = true;
        } else {
            completedLoops += static_cast<int>(passes);
            position = std::max(0.0, position - passes * duration);
        }
    }
    if (finished) {
        completedLoops = loopCount;
        position = duration;
        played = static_cast<double>(duration) * loopCount;
    }

    // Write the value, then tell the game; a callback may kill this very tween.
    Show(finished ? FinalProgress() : LoopProgress());
    Call(onUpdate);
    if (!active || !finished) return;
    active = false;
    Call(onComplete);
}

void TweenState::Kill(bool complete) {
    if (!active) return;
    active = false;
    if (!complete || TargetLost()) return;
    // Jump to the end: the value lands where the tween would have ended, then OnComplete.
    Capture();
    started = true;
    Show(FinalProgress());
    Call(onComplete);
}

} // namespace platform::detail
