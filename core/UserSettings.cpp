/*
 * Turns the player's saved preferences into typed getters and setters over the platform store,
 * keeping no copy in memory, so each read sees the latest write.
 */
#include "core/UserSettings.h"

#include "platform/store/Store.h"

namespace {
bool ReadSwitch(const char* key) { return platform::Store::GetInt(key, 1) > 0; }
void WriteSwitch(const char* key, bool on) { platform::Store::SetInt(key, on ? 1 : 0); }
} // namespace

// Getter and setter must share the same key text; changing it leaves the saved choice behind and
// the switch reads as on.
bool UserSettings::MusicOn() const { return ReadSwitch("MusicOn"); }
void UserSettings::SetMusicOn(bool value) { WriteSwitch("MusicOn", value); }
bool UserSettings::SoundOn() const { return ReadSwitch("SoundOn"); }
void UserSettings::SetSoundOn(bool value) { WriteSwitch("SoundOn", value); }
bool UserSettings::VibrateOn() const { return ReadSwitch("VibrateOn"); }
void UserSettings::SetVibrateOn(bool value) { WriteSwitch("VibrateOn", value); }
float UserSettings::LevelListPosition() const { return platform::Store::GetFloat("LevelListPosition", 1.f); }
void UserSettings::SetLevelListPosition(float value) { platform::Store::SetFloat("LevelListPosition", value); }
