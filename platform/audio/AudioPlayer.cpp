/*
 * Turns a player's settings into voices of the Audio service and remembers their numbers, with 0
 * meaning no voice. The main clip has a single voice, while layered one-shots sit in a list with
 * their own scales, so that a volume change reaches both. Finished one-shots leave the list at the
 * next volume change or new shot.
 */
#include "platform/audio/AudioPlayer.h"

#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"

#include <algorithm>

namespace platform {

AudioPlayer::AudioPlayer(const AudioPlayer& other)
    : clip_(other.clip_), volume_(other.volume_), loop_(other.loop_) {}

AudioPlayer& AudioPlayer::operator=(const AudioPlayer& other) {
    if (this == &other) return *this;
    // Voices are never copied between players, so the ones started here must end before the
    // settings change.
    Stop();
    clip_ = other.clip_;
    volume_ = other.volume_;
    loop_ = other.loop_;
    return *this;
}

AudioPlayer::~AudioPlayer() { Stop(); }

void AudioPlayer::SetVolume(float volume) {
    // NaN fails the comparison and becomes 0.
    volume_ = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
    if (voice_) Audio::SetVoiceVolume(voice_, volume_);
    PruneOneShots();
    // A shot with scale 0.5 under a player volume of 0.8 is set to 0.4.
    for (const OneShot& shot : oneShots_) Audio::SetVoiceVolume(shot.voice, volume_ * shot.scale);
}

void AudioPlayer::Play() {
    if (!clip_) {
        Log::Warning("AUDIO: Play was called on a player with no clip");
        return;
    }
    if (voice_) Audio::StopVoice(voice_);
    voice_ = loop_ ? Audio::PlayLoop(clip_, volume_) : Audio::PlayOneShot(clip_, volume_);
}

void AudioPlayer::Stop() {
    if (voice_) Audio::StopVoice(voice_);
    voice_ = 0;
    for (const OneShot& shot : oneShots_) Audio::StopVoice(shot.voice);
    oneShots_.clear();
}

bool AudioPlayer::IsPlaying() const { return voice_ != 0 && Audio::IsVoicePlaying(voice_); }

int AudioPlayer::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    PruneOneShots();
    float scale = volumeScale > 0.0f ? volumeScale : 0.0f;
    int voice = Audio::PlayOneShot(clip, volume_ * scale);
    if (voice) oneShots_.push_back({voice, scale});
    return voice;
}

void AudioPlayer::PruneOneShots() {
    std::erase_if(oneShots_, [](const OneShot& shot) { return !Audio::IsVoicePlaying(shot.voice); });
}

} // namespace platform
