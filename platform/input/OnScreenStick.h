#pragma once
// OnScreenStick: a stick that starts wherever the pointer goes down. Dragging moves its
// handle up to movementRange pixels from that point and writes the offset, scaled to -1..1
// per axis with +y up, to its control path; lifting the pointer writes zero. Positions are
// screen pixels with y growing downward, as pointer events come.

#include "platform/input/OnScreenControl.h"

namespace platform {

class OnScreenStick : public OnScreenControl {
public:
    /// A stick writing to the path, its handle travelling up to movementRangePixels.
    explicit OnScreenStick(std::string path = {}, float movementRangePixels = 50.f);

    /// How far the handle travels from the press point, in pixels (50 by default).
    float MovementRange() const { return movementRange_; }
    /// Sets the travel; values of 0 or less are refused with a warning.
    void SetMovementRange(float pixels);

    /// A pointer went down: the stick centres there (its value stays zero).
    void OnPointerDown(const Vector2& position);
    /// The pointer moved: the handle follows within the range and the value is sent.
    void OnDrag(const Vector2& position);
    /// The pointer was lifted: the handle returns and zero is sent.
    void OnPointerUp();

    /// The current value, each axis in -1..1 with +y up.
    Vector2 Value() const { return value_; }
    /// Where the handle is drawn, in screen pixels (the press point while centred).
    Vector2 HandlePosition() const { return origin_ + Vector2(value_.x, -value_.y) * movementRange_; }
    /// True between pointer down and up.
    bool IsHeld() const { return held_; }

private:
    float movementRange_ = 50.f;
    Vector2 origin_{0.f};
    Vector2 value_{0.f};
    bool held_ = false;
};

} // namespace platform
