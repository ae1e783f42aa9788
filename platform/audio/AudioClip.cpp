/*
 * Builds clips in two forms, decoded from WAV bytes or streamed from a file, and derives their
 * name and length. Both go through the one constructor, which gives each clip its id; a streamed
 * clip then gets its file and frame count, which FrameCount and so LengthSeconds rely on.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/WavDecoder.h"
#include "platform/engine/Log.h"

#include <atomic>

namespace platform {
namespace {

uint64_t NextClipId() {
    // Atomic, so clips made on different threads would still get different numbers.
    static std::atomic<uint64_t> next{1};
    return next++;
}

} // namespace

AudioClip::AudioClip(std::string path, int sampleRate, int channels, std::vector<int16_t> samples, int sourceBits)
    : path_(std::move(path)), sampleRate_(sampleRate), channels_(channels), sourceBits_(sourceBits),
      samples_(std::move(samples)), id_(NextClipId()) {}

std::shared_ptr<const AudioClip> AudioClip::FromWavBytes(std::string path, std::span<const std::byte> bytes) {
    std::string error;
    std::optional<PcmData> pcm = WavDecoder::Decode(bytes, &error);
    if (!pcm) {
        Log::Error("AUDIO: clip " + path + " is not a readable WAV (" + error + ")");
        return nullptr;
    }
    return std::make_shared<const AudioClip>(std::move(path), pcm->sampleRate, pcm->channels, std::move(pcm->samples),
                                             pcm->sourceBits);
}

std::shared_ptr<const AudioClip> AudioClip::Streamed(std::string path, std::filesystem::path file, int sampleRate,
                                                     int channels, size_t frameCount, int sourceBits) {
    // Made non-const so the two fields below can be set; it becomes const on return.
    auto clip = std::make_shared<AudioClip>(std::move(path), sampleRate, channels, std::vector<int16_t>{}, sourceBits);
    clip->file_ = std::move(file);
    clip->streamedFrames_ = frameCount;
    return clip;
}

std::string AudioClip::Name() const {
    size_t slash = path_.find_last_of('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

double AudioClip::LengthSeconds() const {
    // A rate of 0 gives length 0 instead of a division by zero; 66150 frames at 44100 give 1.5
    // seconds.
    return sampleRate_ > 0 ? static_cast<double>(FrameCount()) / sampleRate_ : 0.0;
}

} // namespace platform
