#pragma once
// platform/tween: tweens for the game. A tween moves a value (a float, a 2D or 3D vector, a
// colour, a transform's position or scale, or a number handed to a callback) from where it is
// to an end value over some seconds, with an easing curve (out-quad unless set), an optional
// delay, loops that restart or go back and forth (yo-yo), update and complete callbacks, and
// game time or real time. Delayed calls run a callback after some seconds. A tween bound to an
// object dies silently with it. Kill ends a tween where it stands, or at its end with complete.
// Own code on top of platform/engine: the world's TweenSystem advances the tweens every frame.
//
//   Tween::To([&] { return fill; }, [&](float v) { fill = v; }, 0.4f, 0.5f).SetDelay(0.8f);
//   Tween::DelayedCall(3.f, [] { Time::SetTimeScale(1); }, true);

#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Easing.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenSystem.h"

#include <functional>

namespace platform {

class Tween {
public:
    /// Tweens a float from its current value (read when the tween starts) to end over
    /// durationSeconds of game time; an empty handle (and an error) without a getter, a setter or a world.
    static TweenHandle To(std::function<float()> get, std::function<void(float)> set, float end,
                          float durationSeconds);
    /// Tweens a 2D vector, as To for floats.
    static TweenHandle To(std::function<Vector2()> get, std::function<void(Vector2)> set, const Vector2& end,
                          float durationSeconds);
    /// Tweens a 3D vector, as To for floats.
    static TweenHandle To(std::function<Vector3()> get, std::function<void(Vector3)> set, const Vector3& end,
                          float durationSeconds);
    /// Tweens a colour channel by channel, as To for floats.
    static TweenHandle To(std::function<Color()> get, std::function<void(Color)> set, const Color& end,
                          float durationSeconds);
    /// Tweens a number that belongs to nothing from one value to another; each value goes to onValue.
    static TweenHandle Virtual(float from, float to, float durationSeconds,
                               std::function<void(float)> onValue);

    /// Moves a transform's world position to end; bound to the transform. Empty (and an error) for null.
    static TweenHandle Move(Transform* transform, const Vector3& end, float durationSeconds);
    /// Moves a transform's local position to end; bound to the transform.
    static TweenHandle LocalMove(Transform* transform, const Vector3& end, float durationSeconds);
    /// Scales a transform's local scale to end; bound to the transform.
    static TweenHandle Scale(Transform* transform, const Vector3& end, float durationSeconds);
    /// Scales a transform's local scale to end on every axis; bound to the transform.
    static TweenHandle Scale(Transform* transform, float end, float durationSeconds);

    /// Calls callback once after delaySeconds of game time, or of real time with ignoreTimeScale.
    /// Kill() cancels it; Kill(true) calls it at once.
    static TweenHandle DelayedCall(float delaySeconds, std::function<void()> callback,
                                   bool ignoreTimeScale = false);

    /// Kills every tween bound to the target (see TweenHandle::Kill); returns how many.
    static int Kill(const Object* target, bool complete = false);
    /// Kills every tween of the current world; returns how many.
    static int KillAll(bool complete = false);
    /// True when an active tween is bound to the target.
    static bool IsTweening(const Object* target);
    /// Number of active tweens in the current world.
    static int ActiveCount();
    /// The current world's tween system (made on first use), or null without a world.
    static TweenSystem* System();
};

/// Tweens a float of a target object through a getter and a setter (an image's fill amount, a
/// canvas group's alpha): as Tween::To, bound to the target (null leaves it unbound).
TweenHandle TweenFloat(const Object* target, std::function<float()> get, std::function<void(float)> set,
                       float end, float durationSeconds);

} // namespace platform
