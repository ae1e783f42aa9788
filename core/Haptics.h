#pragma once
// Haptics: the game's one way to shake the player's controller. Every rumble is gated by the
// player's vibration switch (UserSettings.VibrateOn).

class Haptics {
public:
    /// Rumbles the current gamepad (motor strengths 0..1, seconds); false when the switch is
    /// off, no gamepad is connected or it cannot rumble.
    static bool Rumble(float lowFrequency, float highFrequency, float seconds);
};
