#pragma once
// InputState: what the devices report right now — keys held, the gamepad's sticks, triggers
// and buttons, and the values of on-screen controls. The input system fills it from SDL
// events; tests and on-screen controls write it directly. Actions read it through control
// paths once per frame.

#include "platform/engine/Math.h"
#include "platform/input/ControlPath.h"
#include "platform/input/InputTypes.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace platform {

class InputState {
public:
    /// Presses or releases a key.
    void SetKey(Key key, bool down);
    /// True while the key is held.
    bool IsKeyDown(Key key) const;
    /// Releases every key (the window lost focus, so key-up events will not come).
    void ReleaseAllKeys();

    /// True while a gamepad is connected.
    bool IsGamepadConnected() const { return gamepadConnected_; }
    /// Marks the gamepad connected; disconnecting also centres its sticks and releases its buttons.
    void SetGamepadConnected(bool connected);
    /// Sets a stick's position, each axis in -1..1 with +y up (values beyond are clamped).
    void SetGamepadStick(GamepadStick stick, const Vector2& value);
    /// A stick's raw position (no dead zone; bindings apply it).
    Vector2 GamepadStickValue(GamepadStick stick) const;
    /// Sets a trigger's pull in 0..1 (clamped).
    void SetGamepadTrigger(GamepadTrigger trigger, float value);
    /// A trigger's pull in 0..1.
    float GamepadTriggerValue(GamepadTrigger trigger) const;
    /// Presses or releases a gamepad button.
    void SetGamepadButton(GamepadButton button, bool down);
    /// True while the gamepad button is held.
    bool IsGamepadButtonDown(GamepadButton button) const;

    /// Sets the value of an on-screen control path ("<OnScreen>/joystick"); a button sends
    /// (1, 0) pressed and (0, 0) released. A path that is not an on-screen path is refused
    /// with a warning.
    void SetOnScreenValue(std::string_view path, const Vector2& value);
    /// Presses (1, 0) or releases (0, 0) an on-screen button path.
    void SetOnScreenButton(std::string_view path, bool down) { SetOnScreenValue(path, {down ? 1.f : 0.f, 0.f}); }
    /// The last value sent to an on-screen path; zero for one never sent.
    Vector2 OnScreenValue(std::string_view path) const;

    /// The value of a control: 2D controls as they are, buttons and keys as (1, 0) or (0, 0),
    /// triggers as (pull, 0); an invalid path reads zero.
    Vector2 Read(const ControlPath& path) const;
    /// Releases every key and button, centres the sticks and zeroes every on-screen value.
    void Reset();

private:
    std::array<bool, static_cast<size_t>(Key::Count)> keys_{};
    bool gamepadConnected_ = false;
    std::array<Vector2, static_cast<size_t>(GamepadStick::Count)> sticks_{};
    std::array<float, static_cast<size_t>(GamepadTrigger::Count)> triggers_{};
    std::array<bool, static_cast<size_t>(GamepadButton::Count)> buttons_{};
    std::map<std::string, Vector2, std::less<>> onScreen_; // by canonical path
};

} // namespace platform
