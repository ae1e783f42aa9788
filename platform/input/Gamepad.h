#pragma once
// Gamepad: the connected game controller the input system reads, or an empty one when none
// is connected. Its state (sticks, buttons) reaches the game through InputState and actions;
// this class adds what goes back to the device, such as rumble.

#include <string>

namespace platform {

class Gamepad {
public:
    /// A disconnected gamepad: every call is a safe no-op.
    Gamepad() = default;
    /// A gamepad over an open SDL_GameController (for the input system only).
    Gamepad(void* nativeController, int instanceId, std::string name);

    /// True when a controller stands behind this gamepad.
    bool IsConnected() const { return controller_ != nullptr; }
    /// The controller's name as the system reports it; empty when disconnected.
    const std::string& Name() const { return name_; }
    /// The system's id for this controller; -1 when disconnected.
    int InstanceId() const { return instanceId_; }

    /// Shakes the controller: low- and high-frequency motor strengths in 0..1 (clamped) for
    /// seconds (0 stops a running rumble). Returns false, doing nothing, without a controller or
    /// when the controller cannot rumble. Whether the player wants vibration is the caller's call.
    bool Rumble(float lowFrequency, float highFrequency, float seconds) const;

    /// The SDL_GameController* behind this gamepad, for platform modules only; null when disconnected.
    void* NativeController() const { return controller_; }

private:
    void* controller_ = nullptr;
    int instanceId_ = -1;
    std::string name_;
};

} // namespace platform
