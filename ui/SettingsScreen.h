#pragma once
// SettingsScreen: the player's switches for music, sound and vibration, bound to UserSettings,
// and a back control that returns to the home screen.

#include "platform/ui/Ui.h"

class SettingsScreen : public platform::Component {
    PLATFORM_COMPONENT(SettingsScreen)

    platform::Handle<platform::Toggle> musicToggle;
    platform::Handle<platform::Toggle> soundToggle;
    platform::Handle<platform::Toggle> vibrateToggle;
    platform::Handle<platform::Button> backButton;

    void OnEnable() override;
    void OnDisable() override;

    /// Closes the screen (and brings the home screen back when nothing else is open).
    void Back();

private:
    int musicListener_ = 0, soundListener_ = 0, vibrateListener_ = 0, backListener_ = 0;
};
