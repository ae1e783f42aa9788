#pragma once
// HealthBar: a fighter's health (0..1) shown as two fills: a green one that follows quickly and
// a red one behind it that trails.

#include "platform/engine/Engine.h"
#include "platform/tween/TweenHandle.h"

namespace platform {
class UiImage;
}

class HealthBar : public platform::Component {
    PLATFORM_COMPONENT(HealthBar)

    platform::Handle<platform::UiImage> green; ///< the fast fill
    platform::Handle<platform::UiImage> red;   ///< the trailing fill, drawn behind

    float Value() const { return value_; }
    /// Stores the value clamped to 0..1 and refreshes; an equal value does nothing.
    void SetValue(float value);
    /// Restarts the fills' tweens toward the value (green 0.5 s; red 0.3 s after 0.8 s).
    void Refresh();

    void Start() override;

private:
    float value_ = 1.f;
    platform::TweenHandle greenTween_;
    platform::TweenHandle redTween_;
};
