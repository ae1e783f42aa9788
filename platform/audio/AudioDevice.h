#pragma once
// AudioDevice: where voices are mixed and heard. The Audio service hands out voice numbers
// (never reused within a run) and drives one device; a device only plays what it is told.

#include <memory>

namespace platform {

class AudioClip;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    /// Short name for logs and tests: "sdl", "null" or "recording".
    virtual const char* Name() const = 0;
    /// Starts voice number `voice` playing the clip at a volume in [0, 1], once or looping;
    /// false when the device cannot play it (the voice then does not exist).
    virtual bool Play(int voice, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) = 0;
    /// Changes the volume of a playing voice; unknown or finished voices are ignored.
    virtual void SetVolume(int voice, float volume) = 0;
    /// Holds (true) or resumes (false) a voice where it is; unknown voices are ignored.
    virtual void SetPaused(int voice, bool paused) = 0;
    /// Stops a voice at once; unknown voices are ignored.
    virtual void Stop(int voice) = 0;
    /// True while the voice is playing or held; false once it finished or was stopped.
    virtual bool IsPlaying(int voice) const = 0;
};

} // namespace platform
