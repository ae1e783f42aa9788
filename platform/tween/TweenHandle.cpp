/*
 * Each handle call locks the watched TweenState through Live and reads or changes it directly; the
 * timeline picks up a changed setting when it next advances. Setters return a copy of the handle
 * that watches the same tween, even when it has ended, so a chain can always go on.
 */
#include "platform/tween/TweenHandle.h"

#include "platform/engine/Log.h"
#include "platform/tween/TweenState.h"

#include <string>

namespace platform {

// An ended state stays in the system's list until the next sweep, so a successful lock is not
// enough: active is checked too.
std::shared_ptr<detail::TweenState> TweenHandle::Live() const {
    auto state = state_.lock();
    return state && state->active ? state : nullptr;
}

bool TweenHandle::IsActive() const {
    return Live() != nullptr;
}

bool TweenHandle::IsPlaying() const {
    auto state = Live();
    return state && !state->paused;
}

// OnComplete runs after active is cleared, so a 2 s tween with three loops reads 6 in its last
// OnUpdate and 0 in OnComplete.
float TweenHandle::Elapsed() const {
    auto state = Live();
    return state ? static_cast<float>(state->played) : 0.f;
}

int TweenHandle::CompletedLoops() const {
    auto state = Live();
    return state ? state->completedLoops : 0;
}

// Time already waited still counts: after 0.5 s, SetDelay(0.8f) leaves 0.3 s.
TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (auto state = Live()) {
        if (state->started)
            Log::Warning("TWEEN: SetDelay on a tween that has already started has no effect");
        else
            state->delay = seconds > 0 ? seconds : 0.f;
    }
    return *this;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (auto state = Live()) state->ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    if (auto state = Live()) {
        if (count < -1) {
            Log::Warning("TWEEN: SetLoops(" + std::to_string(count) +
                         ") is not a loop count; looping forever");
            count = -1;
        }
        // For a yo-yo the count picks where it ends: 2 passes finish on the start value, 3 on the
        // end value.
        state->loops = count == 0 ? 1 : count;
        state->loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::SetUpdate(bool ignoreTimeScale) const {
    if (auto state = Live()) state->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

TweenHandle TweenHandle::SetRelative(bool relative) const {
    if (auto state = Live()) {
        // From() captures at once, so a relative From needs SetRelative first.
        if (state->captured)
            Log::Warning("TWEEN: SetRelative after From() or after the tween started has no effect");
        else
            state->relative = relative;
    }
    return *this;
}

TweenHandle TweenHandle::From() const {
    if (auto state = Live()) state->MakeFrom();
    return *this;
}

TweenHandle TweenHandle::SetTarget(const Object* target) const {
    if (auto state = Live()) state->SetTarget(target);
    return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> callback) const {
    if (auto state = Live())
        state->onUpdate =
            callback ? std::make_shared<const std::function<void()>>(std::move(callback)) : nullptr;
    return *this;
}

// An empty function is stored as null, which the timeline skips. A new callback replaces the old
// one, including the one DelayedCall set.
TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    if (auto state = Live())
        state->onComplete =
            callback ? std::make_shared<const std::function<void()>>(std::move(callback)) : nullptr;
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    if (auto state = Live()) state->Kill(complete);
}

// The delay is held as well, and Kill still works on a paused tween.
void TweenHandle::Pause() const {
    if (auto state = Live()) state->paused = true;
}

void TweenHandle::Play() const {
    if (auto state = Live()) state->paused = false;
}

} // namespace platform
