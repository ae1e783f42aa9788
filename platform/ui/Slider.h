#pragma once
// Slider: a value between a minimum and a maximum, set by pressing or dragging along its track
// or by the navigation keys of its own axis while focused. A fill rectangle and a handle
// follow the value through their anchors.

#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace platform {

/// Which way the value grows along the track.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Selectable {
    PLATFORM_COMPONENT(Slider)

    /// The current value, within the range.
    float Value() const { return value_; }
    /// Sets the value (clamped, rounded for whole numbers); callbacks run when it changes.
    void SetValue(float v);
    /// Sets the value without running the callbacks.
    void SetValueWithoutNotify(float v);
    /// The value at the start of the track.
    float MinValue() const { return minValue_; }
    /// The value at the end of the track.
    float MaxValue() const { return maxValue_; }
    /// Sets the range; a maximum under the minimum is logged and swapped. The value is re-clamped.
    void SetRange(float minValue, float maxValue);
    /// Restricts the value to whole numbers.
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool w);
    /// Which way the value grows.
    SliderDirection Direction() const { return direction_; }
    void SetDirection(SliderDirection d) { direction_ = d; }
    /// The value as 0..1 of the range.
    float NormalizedValue() const;
    void SetNormalizedValue(float t) {
        SetValue(Mathf::LerpUnclamped(minValue_, maxValue_, Mathf::Clamp01(t)));
    }

    /// The rectangle the pointer moves along (default: the slider's own).
    RectTransform* Track() const { return track_.Get(); }
    void SetTrack(RectTransform* t) { track_ = t; }
    /// A rectangle stretched from the track's start to the value.
    RectTransform* FillRect() const { return fillRect_.Get(); }
    void SetFillRect(RectTransform* r);
    /// A rectangle whose anchors sit at the value.
    RectTransform* HandleRect() const { return handleRect_.Get(); }
    void SetHandleRect(RectTransform* r);
    /// How far one navigation step moves, as a fraction of the range (whole numbers step at least 1).
    float KeyStep() const { return keyStep_; }
    void SetKeyStep(float s) { keyStep_ = Mathf::Clamp01(s); }

    /// Called with the new value.
    UiEvent<float>& OnValueChanged() { return onValueChanged_; }

    bool WantsDrag() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    bool OnMove(MoveDirection direction) override;
    void OnEnable() override { UpdateVisuals(); }

private:
    float Constrain(float v) const;
    void SetFromPointer(Vector2 screen);
    void UpdateVisuals();

    float value_ = 0, minValue_ = 0, maxValue_ = 1;
    bool wholeNumbers_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    float keyStep_ = 0.1f;
    Handle<RectTransform> track_, fillRect_, handleRect_;
    UiEvent<float> onValueChanged_;
};

} // namespace platform
