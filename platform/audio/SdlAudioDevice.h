#pragma once
// SdlAudioDevice: the sound card through SDL2_mixer. 32 mixer channels: the first few are
// kept for looping voices (music, ambience) so one-shots never cut them; the rest take
// one-shots, which overlap freely, and when all are busy the oldest one-shot gives way.
// A streamed clip plays on the mixer's music stream, read from its file as it plays; there is
// one such stream, so a new streamed voice stops the one before.

#include "platform/audio/AudioDevice.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace platform {

class SdlAudioDevice : public AudioDevice {
public:
    /// Mixer channels opened.
    static constexpr int CHANNEL_COUNT = 32;
    /// Channels kept for looping voices (music plus a few ambient loops).
    static constexpr int LOOP_CHANNEL_COUNT = 4;

    /// Opens the default output at 44.1 kHz stereo; null with the reason in *error when no device opens.
    static std::unique_ptr<SdlAudioDevice> Open(std::string* error = nullptr);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    /// "sdl".
    const char* Name() const override { return "sdl"; }
    /// Starts the voice on a free channel; false (with a warning) when the clip cannot be converted
    /// or every looping channel is taken.
    bool Play(int voice, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
    /// Sets the channel volume of a playing voice.
    void SetVolume(int voice, float volume) override;
    /// Pauses or resumes the channel of a playing voice.
    void SetPaused(int voice, bool paused) override;
    /// Halts the channel of a playing voice.
    void Stop(int voice) override;
    /// True while the voice's channel is playing or paused.
    bool IsPlaying(int voice) const override;

    /// The mixer's output rate in frames per second.
    int OutputRate() const { return outputRate_; }
    /// The mixer's output channel count.
    int OutputChannels() const { return outputChannels_; }

private:
    struct Chunk;
    SdlAudioDevice() = default;
    // The clip converted to the output format, made on first play and kept while the clip lives.
    Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    // Frees converted copies of clips that are gone and no longer playing.
    void FreeUnusedChunks();
    // The channel a live voice plays on, or -1.
    int ChannelOf(int voice) const;
    // A free one-shot channel, or the one playing the oldest one-shot.
    int OneShotChannel() const;
    // Starts a streamed clip on the music stream in place of whatever streamed before.
    bool PlayStreamed(int voice, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop);
    // True while the voice is the one on the music stream and it plays or is held.
    bool IsStreamVoice(int voice) const;
    // Stops the music stream and lets its file go.
    void StopStream();

    int outputRate_ = 0;
    uint16_t outputFormat_ = 0;
    int outputChannels_ = 0;
    std::array<int, CHANNEL_COUNT> channelVoice_{};
    std::unordered_map<uint64_t, std::unique_ptr<Chunk>> chunks_;
    void* music_ = nullptr; // the Mix_Music of the streamed voice
    int streamVoice_ = 0;
};

} // namespace platform
