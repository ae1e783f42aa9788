#pragma once
// WavWriter: writes a Signal as a 16-bit mono PCM RIFF/WAVE file (44-byte canonical header).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sfxgen {

class Signal;

class WavWriter {
public:
    /// Size of the canonical header in bytes.
    static constexpr size_t HEADER_BYTES = 44;
    /// A sample in [-1, 1] as a 16-bit value: scaled by 32767, rounded, clipped beyond full scale.
    static int16_t Quantize(double sample);
    /// The bytes of the whole file.
    static std::vector<uint8_t> Encode(const Signal& signal);
    /// Writes the file (through a temporary file and a rename, so readers never see half a file);
    /// false with the reason in *error on failure.
    static bool Write(const std::filesystem::path& file, const Signal& signal, std::string* error = nullptr);
};

} // namespace sfxgen
