/*
 * Animates two fills toward one stored value. After a drop from 1 to 0.6, green arrives at 0.5 s,
 * while red waits until 0.8 s and arrives at 1.1 s.
 */
#include "match/HealthBar.h"

#include "platform/tween/Tween.h"
#include "platform/ui/UiImage.h"

using namespace platform;

namespace {

constexpr float GREEN_SECONDS = 0.5f;
constexpr float RED_SECONDS = 0.3f;
constexpr float RED_DELAY = 0.8f;

TweenHandle TweenFill(UiImage* image, float value, float seconds) {
    if (!image) return {};
    // The lambdas hold a handle because the image may be destroyed while the tween runs.
    Handle<UiImage> fill(image);
    return Tween::To([fill] { return fill ? fill->FillAmount() : 0.f; },
                     [fill](float v) {
                         if (fill) fill->SetFillAmount(v);
                     },
                     value, seconds)
        .SetTarget(image);
}

} // namespace

void HealthBar::SetValue(float value) {
    if (value == value_) return;
    value_ = Mathf::Clamp01(value);
    Refresh();
}

void HealthBar::Refresh() {
    // Old tweens are stopped first, or they would compete with the new ones for the same fills.
    greenTween_.Kill();
    redTween_.Kill();
    greenTween_ = TweenFill(green.Get(), value_, GREEN_SECONDS);
    redTween_ = TweenFill(red.Get(), value_, RED_SECONDS);
    if (redTween_) redTween_.SetDelay(RED_DELAY);
}

void HealthBar::Start() { Refresh(); }
