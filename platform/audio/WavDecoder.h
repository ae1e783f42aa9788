#pragma once
// WavDecoder: reads RIFF/WAVE files (integer PCM of 8, 16, 24 or 32 bits, or 32-bit float,
// plain or extensible) into 16-bit samples.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

/// Decoded sample data of a WAV file.
struct PcmData {
    int sampleRate = 0;
    int channels = 0;
    int sourceBits = 0;
    std::vector<int16_t> samples; ///< interleaved
};

/// The format of a WAV file, without its samples.
struct WavFormat {
    int sampleRate = 0;
    int channels = 0;
    int sourceBits = 0;
    size_t frames = 0; ///< whole frames in the data chunk
};

class WavDecoder {
public:
    /// Decodes the bytes of a WAV file; empty with a reason in *error when they cannot be read.
    static std::optional<PcmData> Decode(std::span<const std::byte> bytes, std::string* error = nullptr);
    /// Reads the format from the first bytes of a WAV file (through the start of its data chunk)
    /// whose whole size is fileSize; empty with a reason in *error when they are not a WAV we read.
    static std::optional<WavFormat> ReadFormat(std::span<const std::byte> head, size_t fileSize,
                                               std::string* error = nullptr);
};

} // namespace platform
