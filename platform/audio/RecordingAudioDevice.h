#pragma once
// RecordingAudioDevice: a device for tests that hears nothing and writes down every request
// (plays with clip path, volume and loop; volume changes, holds, resumes and stops). Voices
// keep playing until stopped or, for one-shots, until AdvanceSeconds has run past their length.

#include "platform/audio/AudioDevice.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

/// What a request asked of the device.
enum class AudioEventKind { Play, SetVolume, Pause, Resume, Stop };

/// One request that reached the recording device.
struct AudioEvent {
    AudioEventKind kind = AudioEventKind::Play;
    int voice = 0;
    std::string clipPath; ///< the clip's resource path (plays only)
    float volume = 0.0f;  ///< the volume asked for (plays and volume changes)
    bool loop = false;    ///< plays only
};

class RecordingAudioDevice : public AudioDevice {
public:
    /// Makes a recording device, installs it as the Audio service's device and returns it;
    /// it lives until the Audio service's device is replaced or closed.
    static RecordingAudioDevice& Install();

    /// "recording".
    const char* Name() const override { return "recording"; }
    /// Records the play; false (still recorded) only when the clip is null.
    bool Play(int voice, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
    /// Records the change for a live voice.
    void SetVolume(int voice, float volume) override;
    /// Records a hold or resume of a live voice.
    void SetPaused(int voice, bool paused) override;
    /// Records the stop of a live voice.
    void Stop(int voice) override;
    /// True until the voice is stopped or, once-only, has run its length.
    bool IsPlaying(int voice) const override;

    /// Every request so far, oldest first.
    const std::vector<AudioEvent>& Events() const { return events_; }
    /// Only the play requests, oldest first.
    std::vector<AudioEvent> Plays() const;
    /// How many voices are playing or held now.
    int PlayingCount() const { return static_cast<int>(voices_.size()); }
    /// The current volume of a live voice; 0 when it is not playing.
    float VoiceVolume(int voice) const;
    /// True while a live voice is held.
    bool IsPaused(int voice) const;
    /// Lets time pass for the voices that are not held: one-shots end once their clip's length has passed.
    void AdvanceSeconds(double seconds);
    /// Forgets the recorded requests (voices keep playing).
    void ClearEvents() { events_.clear(); }

private:
    struct Voice {
        bool loop = false;
        bool paused = false;
        float volume = 0.0f;
        double remainingSeconds = 0.0;
    };
    std::vector<AudioEvent> events_;
    std::map<int, Voice> voices_;
};

} // namespace platform
