/*
 * Keeps a number inside a range and mirrors it in the anchors of a fill and a handle. A pointer
 * position becomes a fraction of the track and reaches SetValue through SetNormalizedValue, while
 * key steps call SetValue directly. SetValue constrains the number and moves the visuals first,
 * then runs the callbacks if the stored value changed.
 */
#include "platform/ui/Slider.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace platform {

float Slider::Constrain(float v) const {
    v = Mathf::Clamp(v, minValue_, maxValue_);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    float old = value_;
    SetValueWithoutNotify(v);
    // Compares the constrained value, so pushing past an end stays silent: at a maximum of 1,
    // setting 1.5 again runs no callback.
    if (value_ != old) onValueChanged_.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Constrain(v);
    UpdateVisuals();
}

void Slider::SetRange(float minValue, float maxValue) {
    if (maxValue < minValue) {
        Log::Warning("UI: slider range has its maximum under its minimum; swapping them");
        std::swap(minValue, maxValue);
    }
    minValue_ = minValue;
    maxValue_ = maxValue;
    // Runs the old value through the new limits: 8 in a range changed to 0..5 becomes 5 and the
    // callbacks run, while a value that still fits only has its visuals moved.
    SetValue(value_);
}

void Slider::SetWholeNumbers(bool w) {
    wholeNumbers_ = w;
    SetValue(value_);
}

float Slider::NormalizedValue() const {
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetFillRect(RectTransform* r) {
    fillRect_ = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}

void Slider::SetFromPointer(Vector2 screen) {
    Rect track = track_ ? track_->ScreenRect() : ScreenRect();
    float t = 0;
    switch (direction_) {
    case SliderDirection::LeftToRight:
        t = Mathf::InverseLerp(track.XMin(), track.XMax(), screen.x);
        break;
    case SliderDirection::RightToLeft:
        // Swapping the ends makes the fraction fall as x grows: on a track from 100 to 300, x =
        // 250 gives 0.25.
        t = Mathf::InverseLerp(track.XMax(), track.XMin(), screen.x);
        break;
    case SliderDirection::BottomToTop:
        t = Mathf::InverseLerp(track.YMax(), track.YMin(), screen.y);
        break;
    case SliderDirection::TopToBottom:
        t = Mathf::InverseLerp(track.YMin(), track.YMax(), screen.y);
        break;
    }
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

bool Slider::OnMove(MoveDirection direction) {
    bool horizontal =
        direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft;
    bool alongAxis = horizontal ? (direction == MoveDirection::Left || direction == MoveDirection::Right)
                                : (direction == MoveDirection::Up || direction == MoveDirection::Down);
    if (!alongAxis || !IsInteractable()) return false;
    // the step grows the value toward the direction's end of the track
    bool towardEnd = direction == MoveDirection::Right || direction == MoveDirection::Up;
    if (direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom)
        towardEnd = !towardEnd;
    float step = (maxValue_ - minValue_) * keyStep_;
    // A range of 0..3 with a key step of 0.1 gives 0.3, which rounds to 0 and would leave the
    // value stuck; the lower bound of 1 keeps it moving.
    if (wholeNumbers_) step = std::max(1.f, std::round(step));
    SetValue(value_ + (towardEnd ? step : -step));
    return true;
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    bool horizontal =
        direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft;
    bool reversed = direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::BottomToTop;
    // y grows downward, so a bottom-to-top fill starts at anchor 1
    float start = reversed ? 1.f : 0.f;
    // At a fraction of 0.3, a bottom-to-top slider gets 0.7 here: the fill spans anchors 0.7 to 1
    // and the handle sits at 0.7.
    float at = reversed ? 1.f - t : t;
    int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect_.Get()) {
        Vector2 lo = fill->AnchorMin(), hi = fill->AnchorMax();
        lo[axis] = std::min(start, at);
        hi[axis] = std::max(start, at);
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect_.Get()) {
        Vector2 lo = handle->AnchorMin(), hi = handle->AnchorMax();
        lo[axis] = hi[axis] = at;
        handle->SetAnchors(lo, hi);
    }
}

} // namespace platform
