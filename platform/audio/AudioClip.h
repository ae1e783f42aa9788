#pragma once
// AudioClip: one sound named by its resource path: decoded and held in memory as 16-bit samples,
// or (long music) streamed: only its file and format are held, and the device reads the file
// while it plays.

#include <cstddef>
#include <cstdint>
#include <filesystem>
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

    /// Makes a streamed clip: no samples in memory, the device plays the WAV file itself.
    static std::shared_ptr<const AudioClip> Streamed(std::string path, std::filesystem::path file, int sampleRate,
                                                     int channels, size_t frameCount, int sourceBits = 16);

    /// True for a clip that stays in its file (Samples() is then empty).
    bool IsStreamed() const { return !file_.empty(); }
    /// The file a streamed clip plays from; empty for a decoded clip.
    const std::filesystem::path& File() const { return file_; }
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
    size_t FrameCount() const {
        if (IsStreamed()) return streamedFrames_;
        return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0;
    }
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
    std::filesystem::path file_;
    size_t streamedFrames_ = 0;
    uint64_t id_ = 0;
};

} // namespace platform
