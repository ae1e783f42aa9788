#pragma once
// ControlPath: the parsed form of a control path such as "<Keyboard>/w", "<Gamepad>/leftStick",
// "<Gamepad>/buttonSouth" or "<OnScreen>/joystick". Device and control names ignore case.

#include "platform/engine/Math.h"
#include "platform/input/InputTypes.h"

#include <string>
#include <string_view>

namespace platform {

class ControlPath {
public:
    /// The device a path names; Invalid for a path that did not parse.
    enum class Device : uint8_t { Invalid, Keyboard, Gamepad, OnScreen };
    /// The kind of gamepad control a gamepad path names.
    enum class GamepadControl : uint8_t { None, Button, Stick, Trigger };

    /// An invalid path (reads as zero).
    ControlPath() = default;
    /// Parses a path; an unknown device or control gives an invalid path and a warning.
    static ControlPath Parse(std::string_view text);
    /// Parses a path without logging (for probing user text).
    static ControlPath TryParse(std::string_view text);

    /// True when the path names a known control.
    bool IsValid() const { return device_ != Device::Invalid; }
    /// The text the path was parsed from.
    const std::string& Text() const { return text_; }
    /// The text in canonical form ("<OnScreen>/joystick"), lower-cased control for on-screen paths;
    /// used as the key of on-screen values.
    const std::string& CanonicalText() const { return key_; }
    /// The device the path names.
    Device GetDevice() const { return device_; }
    /// The key of a keyboard path.
    platform::Key KeyboardKey() const { return keyboardKey_; }
    /// Which kind of gamepad control a gamepad path names.
    GamepadControl GetGamepadControl() const { return gamepadControl_; }
    /// The button of a gamepad button path.
    GamepadButton Button() const { return button_; }
    /// The stick of a gamepad stick path.
    GamepadStick Stick() const { return stick_; }
    /// The trigger of a gamepad trigger path.
    GamepadTrigger Trigger() const { return trigger_; }

    /// The name used in paths for a key ("w", "space", "upArrow").
    static const char* KeyName(platform::Key key);
    /// The name used in paths for a gamepad button ("buttonSouth").
    static const char* ButtonName(GamepadButton button);

private:
    std::string text_;
    std::string key_;
    Device device_ = Device::Invalid;
    platform::Key keyboardKey_ = platform::Key::Count;
    GamepadControl gamepadControl_ = GamepadControl::None;
    GamepadButton button_ = GamepadButton::Count;
    GamepadStick stick_ = GamepadStick::Count;
    GamepadTrigger trigger_ = GamepadTrigger::Count;
};

} // namespace platform
