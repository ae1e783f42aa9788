/*
 * Turns a press point and later drag positions into a stick value. OnDrag counts only between
 * OnPointerDown and OnPointerUp.
 */
#include "platform/input/OnScreenStick.h"

#include "platform/engine/Log.h"

namespace platform {

OnScreenStick::OnScreenStick(std::string path, float movementRangePixels) : OnScreenControl(std::move(path)) {
    SetMovementRange(movementRangePixels);
}

void OnScreenStick::SetMovementRange(float pixels) {
    // Written as a negation so that NaN is refused too.
    if (!(pixels > 0.f)) {
        Log::Warning("INPUT: on-screen stick range " + std::to_string(pixels) + " refused (expected more than 0 pixels)");
        return;
    }
    movementRange_ = pixels;
}

void OnScreenStick::OnPointerDown(const Vector2& position) {
    held_ = true;
    origin_ = position;
    // Nothing is sent yet; the first OnDrag does that.
    value_ = Vector2(0.f);
}

void OnScreenStick::OnDrag(const Vector2& position) {
    if (!held_) return;
    // the handle stays within the range; screen y grows downward, the value's upward
    Vector2 offset = Vec::ClampMagnitude(position - origin_, movementRange_);
    // With a range of 50, an offset of (30, -40) has length 50 and gives (0.6, 0.8).
    value_ = Vector2(offset.x, -offset.y) / movementRange_;
    SendValue(value_);
}

void OnScreenStick::OnPointerUp() {
    held_ = false;
    value_ = Vector2(0.f);
    SendValue(value_);
}

} // namespace platform
