#pragma once
// MoveDirection: a step of keyboard or gamepad navigation.

namespace platform {

/// Arrow keys and the gamepad's d-pad or stick.
enum class MoveDirection { Left, Right, Up, Down };

} // namespace platform
