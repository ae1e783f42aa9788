/*
 * Turns pointer positions into a direction and a handle offset. An accepted press and each drag
 * after it go through Aim, which recomputes both from the current settings, and lifting the
 * pointer zeroes both. Each of these steps also sends the direction when a control path is set.
 */
#include "platform/input/FixedJoystick.h"

#include "platform/engine/Log.h"

namespace platform {

FixedJoystick::FixedJoystick(const Settings& settings, std::string path) : OnScreenControl(std::move(path)) {
    settings_.center = settings.center;
    settings_.axes = settings.axes;
    // The numbers go through the setters, so a refused radius or handle range leaves the default
    // of 100 in place.
    SetRadius(settings.radiusPixels);
    SetHandleRange(settings.handleRangePixels);
    SetDeadZone(settings.deadZone);
}

void FixedJoystick::SetRadius(float pixels) {
    if (!(pixels > 0.f)) {
        Log::Warning("INPUT: joystick radius " + std::to_string(pixels) + " refused (expected more than 0 pixels)");
        return;
    }
    settings_.radiusPixels = pixels;
}

void FixedJoystick::SetHandleRange(float pixels) {
    // Aim divides by this range, so it must stay above zero; the negated comparison also refuses
    // NaN.
    if (!(pixels > 0.f)) {
        Log::Warning("INPUT: joystick handle range " + std::to_string(pixels) +
                     " refused (expected more than 0 pixels)");
        return;
    }
    settings_.handleRangePixels = pixels;
}

void FixedJoystick::SetDeadZone(float deadZone) {
    float clamped = Mathf::Clamp01(deadZone);
    if (!(clamped == deadZone))
        Log::Warning("INPUT: joystick dead zone " + std::to_string(deadZone) + " is outside 0..1; using " +
                     std::to_string(clamped));
    settings_.deadZone = clamped;
}

bool FixedJoystick::Contains(const Vector2& position) const {
    return glm::length(position - settings_.center) <= settings_.radiusPixels;
}

bool FixedJoystick::OnPointerDown(const Vector2& position) {
    if (!Contains(position)) return false;
    dragging_ = true;
    Aim(position);
    return true;
}

void FixedJoystick::OnDrag(const Vector2& position) {
    // Contains is not checked here, so a drag goes on after the pointer leaves the background.
    if (dragging_) Aim(position);
}

void FixedJoystick::OnPointerUp() {
    dragging_ = false;
    direction_ = Vector2(0.f);
    handleOffset_ = Vector2(0.f);
    // Without this send, the last value written to the path would be the drag's.
    if (!Path().empty()) SendValue(direction_);
}

void FixedJoystick::Aim(const Vector2& position) {
    // offset over the handle's range, with the screen's downward y turned upward
    Vector2 offset = position - settings_.center;
    Vector2 input(offset.x / settings_.handleRangePixels, -offset.y / settings_.handleRangePixels);
    // The unreported axis is cleared before the length is taken, so it counts neither towards the
    // clamp nor towards the dead zone.
    if (settings_.axes == Axes::Horizontal) input.y = 0.f;
    if (settings_.axes == Axes::Vertical) input.x = 0.f;
    float length = glm::length(input);
    if (length > 1.f) input /= length;
    // the handle shows the clamped offset even inside the dead zone
    handleOffset_ = Vector2(input.x, -input.y) * settings_.handleRangePixels;
    // With a range of 100 and a dead zone of 0.2, a 15 pixel offset reads zero and a 50 pixel one
    // reads 0.5.
    direction_ = length >= settings_.deadZone && length > 0.f ? input : Vector2(0.f);
    if (!Path().empty()) SendValue(direction_);
}

} // namespace platform
