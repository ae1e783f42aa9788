/*
 * Turns each facade call into a tween in the current world's TweenSystem. A starting call checks
 * its arguments, wraps the getter and setter in a driver and passes it to TweenSystem::Add, whose
 * handle it returns; the timeline first advances in a later Frame. When a check fails the caller
 * gets an empty handle, on which chained settings do nothing. Calls that query or end tweens use
 * FindSystem and read a null system as no tweens.
 */
#include "platform/tween/Tween.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/tween/ValueDriver.h"
#include "platform/tween/VirtualDriver.h"

#include <cmath>
#include <string>

namespace platform {
namespace {
// A duration the timeline can use: negative or not a number reads as 0 (and is logged).
float CheckedDuration(float seconds, const char* caller) {
    // Not a number already fails the comparison; isfinite stops positive infinity, which would
    // make a pass that never ends.
    if (seconds >= 0 && std::isfinite(seconds)) return seconds;
    Log::Warning(std::string("TWEEN: ") + caller + " got a duration of " + std::to_string(seconds) +
                 " s; using 0");
    // Zero still starts a tween: with a finite loop count it shows its final value and completes
    // on the first frame after its delay.
    return 0.f;
}

// The system new tweens go to, or null (and an error naming the caller) without a world.
TweenSystem* RequireSystem(const char* caller) {
    TweenSystem* system = Tween::System();
    if (!system) Log::Error(std::string("TWEEN: ") + caller + " needs a running world; no tween was started");
    return system;
}

template <class T>
TweenHandle StartValue(const char* caller, std::function<T()> get, std::function<void(T)> set, const T& end,
                       float durationSeconds, const Object* target) {
    // Calling an empty std::function throws, so both are tested here, before a driver holds them
    // and a later frame calls them.
    if (!get || !set) {
        Log::Error(std::string("TWEEN: ") + caller + " needs a getter and a setter; no tween was started");
        return {};
    }
    TweenSystem* system = RequireSystem(caller);
    if (!system) return {};
    auto driver = std::make_unique<detail::ValueDriver<T>>(std::move(get), std::move(set), end);
    return system->Add(std::move(driver), CheckedDuration(durationSeconds, caller), target);
}

bool CheckTransform(const Transform* transform, const char* caller) {
    if (transform) return true;
    Log::Error(std::string("TWEEN: ") + caller + " got no transform; no tween was started");
    return false;
}
} // namespace

TweenSystem* Tween::System() {
    World* world = World::Current();
    return world ? &world->GetSystem<TweenSystem>() : nullptr;
}

// The null target leaves the tween unbound: whatever the getter and setter refer to must outlive
// it, unless SetTarget ties it to an object or the caller kills it first.
TweenHandle Tween::To(std::function<float()> get, std::function<void(float)> set, float end,
                      float durationSeconds) {
    return StartValue<float>("To", std::move(get), std::move(set), end, durationSeconds, nullptr);
}
TweenHandle Tween::To(std::function<Vector2()> get, std::function<void(Vector2)> set, const Vector2& end,
                      float durationSeconds) {
    return StartValue<Vector2>("To", std::move(get), std::move(set), end, durationSeconds, nullptr);
}
TweenHandle Tween::To(std::function<Vector3()> get, std::function<void(Vector3)> set, const Vector3& end,
                      float durationSeconds) {
    return StartValue<Vector3>("To", std::move(get), std::move(set), end, durationSeconds, nullptr);
}
TweenHandle Tween::To(std::function<Color()> get, std::function<void(Color)> set, const Color& end,
                      float durationSeconds) {
    return StartValue<Color>("To", std::move(get), std::move(set), end, durationSeconds, nullptr);
}

TweenHandle Tween::Virtual(float from, float to, float durationSeconds, std::function<void(float)> onValue) {
    TweenSystem* system = RequireSystem("Virtual");
    if (!system) return {};
    auto driver = std::make_unique<detail::VirtualDriver>(from, to, std::move(onValue));
    return system->Add(std::move(driver), CheckedDuration(durationSeconds, "Virtual"));
}

TweenHandle Tween::Move(Transform* transform, const Vector3& end, float durationSeconds) {
    if (!CheckTransform(transform, "Move")) return {};
    // The lambdas hold a raw pointer, so the tween is also bound to transform: the timeline checks
    // for a lost target before it uses the driver. T is spelled out because it cannot be deduced
    // from a lambda.
    return StartValue<Vector3>(
        "Move", [transform] { return transform->Position(); },
        [transform](Vector3 p) { transform->SetPosition(p); }, end, durationSeconds, transform);
}

TweenHandle Tween::LocalMove(Transform* transform, const Vector3& end, float durationSeconds) {
    if (!CheckTransform(transform, "LocalMove")) return {};
    return StartValue<Vector3>(
        "LocalMove", [transform] { return transform->LocalPosition(); },
        [transform](Vector3 p) { transform->SetLocalPosition(p); }, end, durationSeconds, transform);
}

TweenHandle Tween::Scale(Transform* transform, const Vector3& end, float durationSeconds) {
    if (!CheckTransform(transform, "Scale")) return {};
    return StartValue<Vector3>(
        "Scale", [transform] { return transform->LocalScale(); },
        [transform](Vector3 s) { transform->SetLocalScale(s); }, end, durationSeconds, transform);
}

TweenHandle Tween::Scale(Transform* transform, float end, float durationSeconds) {
    return Scale(transform, Vector3(end), durationSeconds);
}

// The wait is the tween's duration, not its delay, so loops multiply it: a 2 s call given
// SetLoops(3) runs callback once, after 6 s.
TweenHandle Tween::DelayedCall(float delaySeconds, std::function<void()> callback, bool ignoreTimeScale) {
    if (!callback) Log::Warning("TWEEN: DelayedCall without a callback only waits");
    TweenSystem* system = RequireSystem("DelayedCall");
    if (!system) return {};
    // A wait with nothing to animate: the timeline runs for the delay, then completes.
    return system->Add(nullptr, CheckedDuration(delaySeconds, "DelayedCall"))
        .SetUpdate(ignoreTimeScale)
        .OnComplete(std::move(callback));
}

// Counts the tweens still active when reached; a null target matches none, so unbound tweens
// cannot be killed this way.
int Tween::Kill(const Object* target, bool complete) {
    World* world = World::Current();
    TweenSystem* system = world ? world->FindSystem<TweenSystem>() : nullptr;
    return system ? system->Kill(target, complete) : 0;
}

// With complete, OnComplete callbacks run inside this call; tweens they start are left alone, so
// ActiveCount can be above zero right afterwards.
int Tween::KillAll(bool complete) {
    World* world = World::Current();
    TweenSystem* system = world ? world->FindSystem<TweenSystem>() : nullptr;
    return system ? system->KillAll(complete) : 0;
}

bool Tween::IsTweening(const Object* target) {
    World* world = World::Current();
    TweenSystem* system = world ? world->FindSystem<TweenSystem>() : nullptr;
    return system && system->IsTweening(target);
}

// Paused tweens and those still in their delay count too.
int Tween::ActiveCount() {
    World* world = World::Current();
    TweenSystem* system = world ? world->FindSystem<TweenSystem>() : nullptr;
    return system ? system->ActiveCount() : 0;
}

// The target only decides when the tween dies and which Kill or IsTweening calls find it; the
// value moves solely through get and set.
TweenHandle TweenFloat(const Object* target, std::function<float()> get, std::function<void(float)> set,
                       float end, float durationSeconds) {
    return StartValue<float>("TweenFloat", std::move(get), std::move(set), end, durationSeconds, target);
}

} // namespace platform
