#pragma once
// SoundManager: the service that plays short sound effects by name and the background music.
// Clips are loaded on first use from resourceFolder + "/" + name and cached by name; every
// effect is a one-shot on the effect source, so effects overlap freely. The player's sound
// switch silences the effects and VolumeMultiplier scales them. The music loops on a second
// source while the player's music switch is on; the switch is checked every frame and at once
// through RefreshMusic(). Built on platform/audio.

#include "core/Singleton.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class SoundManager : public Singleton<SoundManager> {
    PLATFORM_COMPONENT(SoundManager)

    using ClipMap = std::unordered_map<std::string, std::shared_ptr<const platform::AudioClip>>;

    /// The source every effect plays on; the first source of this object unless set.
    platform::Handle<platform::AudioSource> sfxAS;
    /// The source the music loops on; a second source of this object unless set.
    platform::Handle<platform::AudioSource> musicAS;
    /// Resource folder of the clips.
    std::string resourceFolder = "Sounds";
    /// Name of the music clip inside resourceFolder.
    std::string musicName = "music-loop";
    /// Volume of the music in [0, 1]; below the effects so it never tires the ear.
    float musicVolume = 0.4f;
    /// Volume of the last requested effect (VolumeMultiplier × requested volume).
    float volume = 1.0f;

    /// The global factor on every effect's volume (1 by default).
    float VolumeMultiplier() const { return volumeMultiplier_; }
    /// Sets the global factor on every effect's volume.
    void SetVolumeMultiplier(float value) { volumeMultiplier_ = value; }
    /// The clip cache by effect name, created empty on first read.
    ClipMap& Dict();

    /// Plays the effect named key once at VolumeMultiplier × _volume; nothing while the sound
    /// switch is off; logs "<folder>/<key> not exist" and plays nothing when the clip is missing.
    void PlaySFX(const std::string& key, float _volume = 1.0f);
    /// Starts or stops the music at once to follow the player's music switch (the settings
    /// screen calls it after flipping the switch).
    void RefreshMusic();
    /// True while the music loop plays.
    bool IsMusicPlaying() const;

    void Awake() override;
    void Update() override;

private:
    // the clip resourceFolder/name, or null after logging "<path> not exist"
    std::shared_ptr<const platform::AudioClip> LoadFromFolder(const std::string& name) const;
    // the cached effect clip of a name, loaded on first use; null (logged) when missing
    std::shared_ptr<const platform::AudioClip> GetClip(const std::string& name);
    // the music switch, read as off when the settings service is gone
    static bool MusicSwitch();

    float volumeMultiplier_ = 1.0f;
    std::optional<ClipMap> dict_;
    bool musicWanted_ = false; // the switch as last applied
};
