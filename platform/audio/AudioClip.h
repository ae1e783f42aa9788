#pragma once
// AudioClip: one decoded sound held in memory as 16-bit samples, named by its resource path.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AudioClip {
public:
    /// Makes a clip from interleaved 16-bit samples; sourceBits is the sample size of the file it came from.
    AudioClip(std::string path, int sampleRate, int channels, std::vector<int16_t> samples, int sourceBits = 16);

    /// Decodes a WAV file's bytes; null (and an "AUDIO:" error naming the path) when they are not a WAV we read.
    static std::shared_ptr<const AudioClip> FromWavBytes(std::string path, std::span<const std::byte> bytes);

    /// The resource path the clip was loaded under ("Sounds/punch-1").
    const std::string& Path() const { return path_; }
    /// The last part of the path ("punch-1").
    std::string Name() const;
    /// Frames per second.
    int SampleRate() const { return sampleRate_; }
    /// 1 for mono, 2 for stereo.
    int Channels() const { return channels_; }
    /// Bits per sample in the file the clip was decoded from (the clip itself always holds 16).
    int BitsPerSample() const { return sourceBits_; }
    /// Number of frames (one sample per channel each).
    size_t FrameCount() const { return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0; }
    /// Length in seconds.
    double LengthSeconds() const;
    /// The interleaved samples.
    std::span<const int16_t> Samples() const { return samples_; }
    /// A number unique to this clip for the whole run (devices key their converted copies by it).
    uint64_t Id() const { return id_; }

private:
    std::string path_;
    int sampleRate_ = 0;
    int channels_ = 0;
    int sourceBits_ = 16;
    std::vector<int16_t> samples_;
    uint64_t id_ = 0;
};

} // namespace platform
