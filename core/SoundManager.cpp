#include "core/SoundManager.h"

#include "core/UserSettings.h"
#include "platform/audio/Audio.h"

using namespace platform;

SoundManager::ClipMap& SoundManager::Dict() {
    if (!dict_) dict_.emplace();
    return *dict_;
}

void SoundManager::Awake() {
    // effects: the object's first source, added when there is none
    std::vector<AudioSource*> sources = GetGameObject()->GetComponents<AudioSource>();
    if (!sfxAS) {
        sfxAS = sources.empty() ? GetGameObject()->AddComponent<AudioSource>() : sources.front();
        sfxAS->SetPlayOnAwake(false);
    }
    // music: another source of the object, so effects and music never share a voice list
    if (!musicAS) {
        AudioSource* spare = nullptr;
        for (AudioSource* s : GetGameObject()->GetComponents<AudioSource>())
            if (s != sfxAS.Get()) {
                spare = s;
                break;
            }
        // it keeps its clip only while the music is wanted, so waking up restarts the music
        musicAS = spare ? spare : GetGameObject()->AddComponent<AudioSource>();
    }
    RefreshMusic();
}

void SoundManager::Update() {
    // the settings screen may flip the switch without telling us
    if (MusicSwitch() != musicWanted_) RefreshMusic();
}

std::shared_ptr<const AudioClip> SoundManager::LoadFromFolder(const std::string& name) const {
    std::string path = resourceFolder + "/" + name;
    std::shared_ptr<const AudioClip> clip = Audio::LoadClip(path);
    if (!clip) Log::Error(path + " not exist");
    return clip;
}

std::shared_ptr<const AudioClip> SoundManager::GetClip(const std::string& name) {
    ClipMap& cache = Dict();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<const AudioClip> clip = LoadFromFolder(name);
    // a missing clip is not cached, so the next request looks again
    if (clip) cache.emplace(name, clip);
    return clip;
}

void SoundManager::PlaySFX(const std::string& key, float _volume) {
    volume = volumeMultiplier_ * _volume;
    UserSettings* settings = UserSettings::Instance();
    if (!settings || !settings->SoundOn()) return;
    std::shared_ptr<const AudioClip> clip = GetClip(key);
    if (!clip) return;
    if (!sfxAS) {
        Log::Warning("SOUND: the effect source of SoundManager is gone; '" + key + "' not played");
        return;
    }
    sfxAS->PlayOneShot(clip, volume);
}

bool SoundManager::MusicSwitch() {
    UserSettings* settings = UserSettings::Instance();
    return settings && settings->MusicOn();
}

void SoundManager::RefreshMusic() {
    musicWanted_ = MusicSwitch();
    if (!musicAS) {
        if (musicWanted_) Log::Warning("SOUND: the music source of SoundManager is gone; no music");
        return;
    }
    if (!musicWanted_) {
        musicAS->Stop();
        musicAS->SetClip(nullptr); // nothing to restart when the source wakes up again
        return;
    }
    if (musicAS->IsPlaying()) return;
    // the music is long: it plays from its file instead of sitting decoded in memory
    std::string path = resourceFolder + "/" + musicName;
    std::shared_ptr<const AudioClip> clip = Audio::StreamClip(path);
    if (!clip) {
        Log::Error(path + " not exist");
        return;
    }
    musicAS->SetClip(clip);
    musicAS->SetLoop(true);
    musicAS->SetVolume(musicVolume);
    musicAS->SetPlayOnAwake(true);
    // a sleeping source starts the clip itself when it is enabled
    if (musicAS->IsActiveAndEnabled()) musicAS->Play();
}

bool SoundManager::IsMusicPlaying() const {
    return musicAS && musicAS->IsPlaying();
}
