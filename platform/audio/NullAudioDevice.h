#pragma once
// NullAudioDevice: the device used when no sound card opens; every voice is dropped, so the
// game runs silently and unchanged.

#include "platform/audio/AudioDevice.h"

namespace platform {

class NullAudioDevice : public AudioDevice {
public:
    /// "null".
    const char* Name() const override { return "null"; }
    /// Plays nothing; always false.
    bool Play(int voice, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
    /// Does nothing.
    void SetVolume(int voice, float volume) override;
    /// Does nothing.
    void SetPaused(int voice, bool paused) override;
    /// Does nothing.
    void Stop(int voice) override;
    /// Always false.
    bool IsPlaying(int voice) const override;
};

} // namespace platform
