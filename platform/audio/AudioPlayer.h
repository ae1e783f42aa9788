#pragma once
// AudioPlayer: a sound emitter owned by one piece of game code. It has a clip, a volume and a
// loop switch; Play starts the clip (looping or once), PlayOneShot layers other clips on top,
// and everything it started stops when it is stopped or destroyed.

#include <memory>
#include <vector>

namespace platform {

class AudioClip;

class AudioPlayer {
public:
    AudioPlayer() = default;
    /// Copies the settings (clip, volume, loop); the copy plays nothing.
    AudioPlayer(const AudioPlayer& other);
    /// Stops what this player plays, then takes the other's settings.
    AudioPlayer& operator=(const AudioPlayer& other);
    /// Stops everything this player started.
    ~AudioPlayer();

    /// The clip Play starts.
    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
    /// Sets the clip Play starts (what plays now keeps playing).
    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    /// The player's volume in [0, 1]; it scales one-shots too.
    float Volume() const { return volume_; }
    /// Sets the volume (clamped to [0, 1]) and applies it at once to everything playing.
    void SetVolume(float volume);
    /// Whether Play loops the clip.
    bool Loop() const { return loop_; }
    /// Sets whether the next Play loops.
    void SetLoop(bool loop) { loop_ = loop; }

    /// Starts the clip from its beginning (looping when Loop is set), replacing what Play started
    /// before; a warning and nothing else when there is no clip.
    void Play();
    /// Stops the clip Play started and every one-shot.
    void Stop();
    /// True while the clip Play started is playing.
    bool IsPlaying() const;
    /// Plays a clip once on top of everything at Volume() × volumeScale; returns the voice number or 0.
    int PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);

private:
    // drops one-shots that have finished
    void PruneOneShots();
    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    int voice_ = 0;
    struct OneShot {
        int voice;
        float scale;
    };
    std::vector<OneShot> oneShots_;
};

} // namespace platform
