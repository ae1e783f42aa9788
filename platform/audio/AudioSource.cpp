/*
 * Puts a component's lifecycle in front of an AudioPlayer. Explicit plays pass only while the
 * component is active and enabled; stopping needs no such check, and both disabling and destroying
 * silence the player.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace platform {

bool AudioSource::CanPlay(const char* what) const {
    if (IsActiveAndEnabled()) return true;
    std::string owner = GetGameObject() ? GetGameObject()->Name() : std::string("(no object)");
    Log::Warning(std::string("AUDIO: ") + what + " on the audio source of " + owner +
                 ", which is disabled or not in a live scene");
    return false;
}

void AudioSource::Play() {
    if (CanPlay("Play")) player_.Play();
}

void AudioSource::Stop() { player_.Stop(); }

int AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    return CanPlay("PlayOneShot") ? player_.PlayOneShot(clip, volumeScale) : 0;
}

void AudioSource::OnEnable() {
    // Testing for a clip here lets a source without one be enabled without Play's warning.
    if (playOnAwake_ && player_.Clip()) player_.Play();
}

void AudioSource::OnDisable() { player_.Stop(); }

void AudioSource::OnDestroy() { player_.Stop(); }

} // namespace platform
