/*
 * Turns a signal into a mono 16-bit PCM WAV file. Encode builds the complete file in memory,
 * passing each sample through Quantize and writing every number low byte first through the Put
 * helpers. Write then stores those bytes under a temporary name and renames the result, so a
 * failed write leaves an existing target untouched.
 */
#include "tools/sfxgen/WavWriter.h"

#include "tools/sfxgen/Signal.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace sfxgen {
namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t CHANNELS = 1;
constexpr uint16_t BITS = 16;

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
}

} // namespace

int16_t WavWriter::Quantize(double sample) {
    // NaN passes through clamp unchanged and has no defined integer conversion, so non-finite
    // samples become silence.
    if (!std::isfinite(sample)) return 0;
    double scaled = std::round(sample * 32767.0);
    // Clamping comes before the cast because converting an out-of-range double is undefined: 1.5
    // scales to 49151 and is held at 32767.
    return static_cast<int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

std::vector<uint8_t> WavWriter::Encode(const Signal& signal) {
    uint32_t blockAlign = CHANNELS * BITS / 8;
    uint32_t dataBytes = static_cast<uint32_t>(signal.Size()) * blockAlign;
    std::vector<uint8_t> out;
    out.reserve(HEADER_BYTES + dataBytes);

    // RIFF header, then the 16-byte PCM format chunk, then the samples
    PutTag(out, "RIFF");
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header make 36.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, FORMAT_PCM);
    PutU16(out, CHANNELS);
    PutU32(out, static_cast<uint32_t>(signal.SampleRate()));
    // Bytes per second: 44100 frames of 2 bytes give 88200.
    PutU32(out, static_cast<uint32_t>(signal.SampleRate()) * blockAlign);
    PutU16(out, static_cast<uint16_t>(blockAlign));
    PutU16(out, BITS);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    // The unsigned cast keeps the two's complement bits, so -2 is stored as FE FF.
    for (double sample : signal.Samples()) PutU16(out, static_cast<uint16_t>(Quantize(sample)));
    return out;
}

bool WavWriter::Write(const std::filesystem::path& file, const Signal& signal, std::string* error) {
    std::vector<uint8_t> bytes = Encode(signal);
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        // The inner scope closes the stream before the rename, which some platforms refuse on an
        // open file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            if (error) *error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        if (error) *error = "cannot rename " + temporary.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace sfxgen
