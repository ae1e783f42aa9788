/*
 * Answers time queries from the current world's time state and keeps none of its own. During a
 * physics step both deltas and TimeSinceStart switch to the fixed-step values, so the same game
 * code works in either kind of update. With no world, getters return fallbacks and setters do
 * nothing.
 */
#include "platform/engine/Time.h"

#include "platform/engine/World.h"

#include <algorithm>

namespace platform {
namespace {
World::TimeState* State() {
    World* world = World::Current();
    return world ? &world->GetTime() : nullptr;
}
constexpr float DEFAULT_FIXED_STEP = 0.02f; // 50 physics steps per second
} // namespace

float Time::DeltaTime() {
    auto* t = State();
    if (!t) return 0;
    return t->inFixedStep ? t->fixedDeltaTime : t->deltaTime;
}
float Time::UnscaledDeltaTime() {
    auto* t = State();
    if (!t) return 0;
    // Inside a physics step this equals DeltaTime.
    return t->inFixedStep ? t->fixedDeltaTime : t->unscaledDeltaTime;
}
float Time::TimeSinceStart() {
    auto* t = State();
    if (!t) return 0;
    return t->inFixedStep ? t->fixedTime : t->time;
}
float Time::UnscaledTime() {
    auto* t = State();
    // Has no fixed-step branch, so it keeps the frame's value during physics steps.
    return t ? t->unscaledTime : 0;
}
float Time::RealtimeSinceStartup() {
    World* world = World::Current();
    if (!world) return 0;
    // Subtracted as double before narrowing, so a large clock reading does not cost precision.
    return static_cast<float>(world->GetClock().Now() - world->GetTime().startReal);
}
float Time::TimeScale() {
    auto* t = State();
    return t ? t->timeScale : 1.f;
}
void Time::SetTimeScale(float scale) {
    if (auto* t = State()) t->timeScale = std::max(0.f, scale);
}
float Time::FixedDeltaTime() {
    auto* t = State();
    return t ? t->fixedDeltaTime : DEFAULT_FIXED_STEP;
}
void Time::SetFixedDeltaTime(float seconds) {
    if (auto* t = State()) t->fixedDeltaTime = std::max(0.0001f, seconds);
}
float Time::FixedTime() {
    auto* t = State();
    return t ? t->fixedTime : 0;
}
int64_t Time::FrameCount() {
    auto* t = State();
    return t ? t->frameCount : 0;
}
float Time::MaximumDeltaTime() {
    auto* t = State();
    return t ? t->maximumDeltaTime : 0.25f;
}
void Time::SetMaximumDeltaTime(float seconds) {
    // Never below one physics step: with a step of 0.02, asking for 0.01 stores 0.02. Changing the
    // step later does not repeat this check, so set the step first.
    if (auto* t = State()) t->maximumDeltaTime = std::max(t->fixedDeltaTime, seconds);
}

} // namespace platform
