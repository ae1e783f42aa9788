/*
 * Loads the stored switches into the toggles when the screen is enabled, then writes each later
 * change straight back to UserSettings, so there is no separate save step. The listener ids taken
 * in OnEnable are what OnDisable uses to unhook them, so the two must stay paired.
 */
#include "ui/SettingsScreen.h"

#include "core/SceneMaster.h"
#include "core/SoundManager.h"
#include "core/UserSettings.h"

using namespace platform;

void SettingsScreen::OnEnable() {
    UserSettings* settings = UserSettings::Instance();
    if (!settings) return;
    // Show the stored switches, then follow the player's changes.
    if (musicToggle) {
        // Set silently and before the listener is added, so showing the stored value is not
        // mistaken for a change by the player.
        musicToggle->SetIsOnWithoutNotify(settings->MusicOn());
        // The new value is stored first, and only then is the music refreshed.
        musicListener_ = musicToggle->OnValueChanged().AddListener([](bool on) {
            if (UserSettings* s = UserSettings::Instance()) s->SetMusicOn(on);
            if (SoundManager* sound = SoundManager::Instance()) sound->RefreshMusic(); // at once
        });
    }
    if (soundToggle) {
        soundToggle->SetIsOnWithoutNotify(settings->SoundOn());
        soundListener_ = soundToggle->OnValueChanged().AddListener([](bool on) {
            if (UserSettings* s = UserSettings::Instance()) s->SetSoundOn(on);
        });
    }
    if (vibrateToggle) {
        vibrateToggle->SetIsOnWithoutNotify(settings->VibrateOn());
        vibrateListener_ = vibrateToggle->OnValueChanged().AddListener([](bool on) {
            if (UserSettings* s = UserSettings::Instance()) s->SetVibrateOn(on);
        });
    }
    // This listener captures the screen itself, so it relies on OnDisable removing it.
    if (backButton) backListener_ = backButton->OnClick().AddListener([this] { Back(); });
}

void SettingsScreen::OnDisable() {
    if (musicToggle) musicToggle->OnValueChanged().RemoveListener(musicListener_);
    if (soundToggle) soundToggle->OnValueChanged().RemoveListener(soundListener_);
    if (vibrateToggle) vibrateToggle->OnValueChanged().RemoveListener(vibrateListener_);
    if (backButton) backButton->OnClick().RemoveListener(backListener_);
}

void SettingsScreen::Back() {
    SceneMaster* master = SceneMaster::Instance();
    if (!master) return;
    // Home is opened only if it is not already loaded, which avoids a second copy.
    if (!SceneManager::GetSceneByName(SceneName(SceneID::Home))) master->OpenScene(SceneID::Home);
    master->CloseScene(SceneID::Settings);
}
