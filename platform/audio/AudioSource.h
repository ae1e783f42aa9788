#pragma once
// AudioSource: the component a game object plays sound through. It holds a clip, a volume and
// a loop switch; Play starts the clip, PlayOneShot layers clips on top that overlap freely.
// Disabling the component, deactivating its object or destroying it stops everything it
// started; enabling it with PlayOnAwake set (and a clip) starts the clip. Instantiate copies
// the settings, never the playing voices.

#include "platform/audio/AudioPlayer.h"
#include "platform/engine/Component.h"

#include <memory>

namespace platform {

class AudioClip;

class AudioSource : public Component {
    PLATFORM_COMPONENT(AudioSource)

public:
    /// The clip Play starts.
    const std::shared_ptr<const AudioClip>& Clip() const { return player_.Clip(); }
    /// Sets the clip Play starts (what plays now keeps playing).
    void SetClip(std::shared_ptr<const AudioClip> clip) { player_.SetClip(std::move(clip)); }
    /// The volume in [0, 1]; it scales the one-shots too.
    float Volume() const { return player_.Volume(); }
    /// Sets the volume (clamped to [0, 1]); applied at once to everything this source plays.
    void SetVolume(float volume) { player_.SetVolume(volume); }
    /// Whether Play loops the clip.
    bool Loop() const { return player_.Loop(); }
    /// Sets whether the next Play loops.
    void SetLoop(bool loop) { player_.SetLoop(loop); }
    /// Whether the clip starts by itself whenever the source becomes enabled; on by default.
    bool PlayOnAwake() const { return playOnAwake_; }
    /// Sets whether the clip starts by itself when the source becomes enabled.
    void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

    /// Starts the clip from the beginning; a warning and nothing else when the source is not
    /// active and enabled or has no clip.
    void Play();
    /// Stops the clip and every one-shot of this source.
    void Stop();
    /// True while the clip Play started is playing.
    bool IsPlaying() const { return player_.IsPlaying(); }
    /// Plays a clip once on top of everything at Volume() × volumeScale; returns the voice number,
    /// or 0 (with a warning when the source is not active and enabled, or the clip is null).
    int PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Logs and returns false when the source cannot play now.
    bool CanPlay(const char* what) const;
    AudioPlayer player_;
    bool playOnAwake_ = true;
};

} // namespace platform
