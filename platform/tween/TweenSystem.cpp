#include "platform/tween/TweenSystem.h"

#include "platform/engine/Time.h"
#include "platform/tween/TweenState.h"

#include <algorithm>

namespace platform {

TweenSystem::TweenSystem() = default;

TweenSystem::~TweenSystem() {
    // Ended without completing: no callback runs while the world is torn down.
    for (auto& tween : tweens_)
        tween->active = false;
}

TweenHandle TweenSystem::Add(std::unique_ptr<detail::TweenDriver> driver, float durationSeconds,
                             const Object* target) {
    auto state = std::make_shared<detail::TweenState>(std::move(driver), durationSeconds);
    if (target) state->SetTarget(target);
    tweens_.push_back(state);
    return TweenHandle(state);
}

void TweenSystem::Frame(float dt) {
    const double gameDt = dt;
    const double realDt = Time::UnscaledDeltaTime();
    // Only the tweens that existed when the update began; later ones wait for the next frame.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // A local owner: callbacks may add tweens (moving the vector) or kill this one.
        std::shared_ptr<detail::TweenState> tween = tweens_[i];
        if (tween->active) tween->Advance(tween->ignoreTimeScale ? realDt : gameDt);
    }
    Sweep();
}

void TweenSystem::Sweep() {
    std::erase_if(tweens_, [](const std::shared_ptr<detail::TweenState>& t) { return !t->active; });
}

void TweenSystem::OnObjectDestroyed(Object& object) {
    for (auto& tween : tweens_)
        if (tween->active && tween->Targets(&object)) tween->active = false;
}

int TweenSystem::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int killed = 0;
    // Completion callbacks may add tweens; those are not part of this kill.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<detail::TweenState> tween = tweens_[i];
        if (!tween->active || !tween->Targets(target)) continue;
        tween->Kill(complete);
        ++killed;
    }
    return killed;
}

int TweenSystem::KillAll(bool complete) {
    int killed = 0;
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<detail::TweenState> tween = tweens_[i];
        if (!tween->active) continue;
        tween->Kill(complete);
        ++killed;
    }
    return killed;
}

bool TweenSystem::IsTweening(const Object* target) const {
    if (!target) return false;
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& t) { return t->active && t->Targets(target); });
}

int TweenSystem::ActiveCount() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->active; }));
}

} // namespace platform
