#pragma once
// UserSettings: the player's switches (music, sound, vibration) and a remembered list position.
// Every read and write goes straight to the store: switches are integers, 1 on and 0 off, and
// read as on when greater than 0; a missing switch is on.

#include "core/Singleton.h"

class UserSettings : public Singleton<UserSettings> {
    PLATFORM_COMPONENT(UserSettings)

    bool MusicOn() const;
    void SetMusicOn(bool value);
    /// Gates every sound effect.
    bool SoundOn() const;
    void SetSoundOn(bool value);
    bool VibrateOn() const;
    void SetVibrateOn(bool value);
    /// Remembered scroll position of a list (1.0 when never stored).
    float LevelListPosition() const;
    void SetLevelListPosition(float value);
};
