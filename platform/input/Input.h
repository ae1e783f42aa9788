#pragma once
// platform/input: the player's controls. Named actions ("Move", a 2D direction; "Attack", a
// button) in action sets, bound by control paths to the keyboard, a gamepad and on-screen
// controls (a fixed joystick, a stick, buttons) that the UI draws. The input system keeps the
// device state, reads SDL's keyboard and game controller events into it when a window runs,
// hands mouse and finger pointers to the UI, and updates the actions once per frame before the
// components' Update; headless runs and tests write the state directly. Gamepads can rumble.
// Built on SDL2, which stays inside the module's sources. Main thread only.

#include "platform/input/ControlPath.h"
#include "platform/input/FixedJoystick.h"
#include "platform/input/Gamepad.h"
#include "platform/input/InputAction.h"
#include "platform/input/InputActionSet.h"
#include "platform/input/InputBinding.h"
#include "platform/input/InputState.h"
#include "platform/input/InputSystem.h"
#include "platform/input/InputTypes.h"
#include "platform/input/OnScreenButton.h"
#include "platform/input/OnScreenControl.h"
#include "platform/input/OnScreenStick.h"
#include "platform/input/PointerEvent.h"
