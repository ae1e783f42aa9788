#pragma once
// FixedJoystick: the logic of a joystick drawn at a fixed place. A press inside its round
// background starts a drag; the handle then follows the pointer up to handleRange pixels from
// the centre, and the direction is the handle's offset over that range: each axis in -1..1
// with +y up, length at most 1, and zero while the length is below the dead zone (above it the
// length is not rescaled). Lifting the pointer centres the handle and zeroes the direction.
// With a control path set the joystick also writes its direction there; without one, a bridge
// (the game's joystick control) reads Direction() and sends it. Positions are screen pixels
// with y growing downward.

#include "platform/input/OnScreenControl.h"

#include <cstdint>

namespace platform {

class FixedJoystick : public OnScreenControl {
public:
    /// Which axes the joystick reports.
    enum class Axes : uint8_t { Both, Horizontal, Vertical };

    /// How a joystick is laid out.
    struct Settings {
        /// The background's centre in screen pixels.
        Vector2 center{0.f};
        /// The background's radius in pixels; presses outside it do not start a drag.
        float radiusPixels = 100.f;
        /// How far the handle travels from the centre, in pixels; the direction is full length there.
        float handleRangePixels = 100.f;
        /// Direction lengths below this (0..1) read zero.
        float deadZone = 0.f;
        /// Which axes are reported (the other reads zero).
        Axes axes = Axes::Both;
    };

    /// A joystick with default settings and no control path.
    FixedJoystick() = default;
    /// A joystick with these settings (checked as by the setters) writing to the path (empty: none).
    explicit FixedJoystick(const Settings& settings, std::string path = {});

    /// The background's centre in screen pixels.
    Vector2 Center() const { return settings_.center; }
    /// Moves the background (a drag in progress keeps its direction until the next event).
    void SetCenter(const Vector2& center) { settings_.center = center; }
    /// The background's radius in pixels.
    float Radius() const { return settings_.radiusPixels; }
    /// Sets the background radius; values of 0 or less are refused with a warning.
    void SetRadius(float pixels);
    /// How far the handle travels from the centre, in pixels.
    float HandleRange() const { return settings_.handleRangePixels; }
    /// Sets the handle's travel; values of 0 or less are refused with a warning.
    void SetHandleRange(float pixels);
    /// Direction lengths below this read zero (0..1).
    float DeadZone() const { return settings_.deadZone; }
    /// Sets the dead zone; values outside 0..1 are clamped with a warning.
    void SetDeadZone(float deadZone);
    /// Which axes are reported.
    Axes ReportedAxes() const { return settings_.axes; }
    /// Chooses the reported axes; the next pointer event applies it.
    void SetReportedAxes(Axes axes) { settings_.axes = axes; }

    /// True when a screen point lies on the background.
    bool Contains(const Vector2& position) const;
    /// A pointer went down: inside the background it starts a drag and aims the handle there
    /// (returns true); outside it is ignored (false).
    bool OnPointerDown(const Vector2& position);
    /// The pointer moved: while dragging, the handle and direction follow (ignored otherwise).
    void OnDrag(const Vector2& position);
    /// The pointer was lifted: the handle centres and the direction becomes zero.
    void OnPointerUp();

    /// The direction, each axis in -1..1 with +y up.
    Vector2 Direction() const { return direction_; }
    /// The direction's x.
    float Horizontal() const { return direction_.x; }
    /// The direction's y.
    float Vertical() const { return direction_.y; }
    /// Where the handle is drawn, in screen pixels (it follows the pointer inside the dead zone too).
    Vector2 HandlePosition() const { return settings_.center + handleOffset_; }
    /// True between a pointer down that started a drag and the pointer up.
    bool IsDragging() const { return dragging_; }

private:
    void Aim(const Vector2& position);

    Settings settings_;
    Vector2 direction_{0.f};
    Vector2 handleOffset_{0.f};
    bool dragging_ = false;
};

} // namespace platform
