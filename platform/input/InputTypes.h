#pragma once
// The devices and controls the input module knows: keyboard keys, the gamepad's buttons,
// sticks and triggers, and the kinds and phases of input actions.

#include <cstdint>

namespace platform {

/// Keyboard keys by position on a US layout (W is the key left of E on every layout).
enum class Key : uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Enter, Escape, Tab, Backspace,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Count
};

/// Gamepad buttons named by position, so the bottom face button is South on every make.
enum class GamepadButton : uint8_t {
    ButtonSouth, ButtonEast, ButtonWest, ButtonNorth,
    LeftShoulder, RightShoulder, Start, Select, LeftStickPress, RightStickPress,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};

/// The gamepad's two thumbsticks.
enum class GamepadStick : uint8_t { Left, Right, Count };

/// The gamepad's two analog triggers.
enum class GamepadTrigger : uint8_t { Left, Right, Count };

/// What an action's value is: a pressed-or-not button or a 2D direction.
enum class InputActionType : uint8_t { Button, Value2D };

/// Where an action is in its press: waiting for input, actuated (started and performed) or
/// just let go (cancelled); Disabled while the action is off.
enum class InputActionPhase : uint8_t { Disabled, Waiting, Started, Performed, Cancelled };

} // namespace platform
