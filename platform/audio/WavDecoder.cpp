#include "platform/audio/WavDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

uint16_t ReadU16(const std::byte* p) {
    return static_cast<uint16_t>(std::to_integer<uint16_t>(p[0]) | (std::to_integer<uint16_t>(p[1]) << 8));
}

uint32_t ReadU32(const std::byte* p) {
    return std::to_integer<uint32_t>(p[0]) | (std::to_integer<uint32_t>(p[1]) << 8) |
           (std::to_integer<uint32_t>(p[2]) << 16) | (std::to_integer<uint32_t>(p[3]) << 24);
}

bool TagIs(const std::byte* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

bool Fail(std::string* error, const char* reason) {
    if (error) *error = reason;
    return false;
}

// One sample of the given encoding, scaled to 16 bits.
int16_t ConvertSample(const std::byte* p, int bits, bool isFloat) {
    if (isFloat) {
        uint32_t raw = ReadU32(p);
        float value = 0.0f;
        std::memcpy(&value, &raw, sizeof value);
        if (!std::isfinite(value)) value = 0.0f;
        float scaled = std::clamp(value, -1.0f, 1.0f) * 32767.0f;
        return static_cast<int16_t>(std::lround(scaled));
    }
    switch (bits) {
    case 8: return static_cast<int16_t>((std::to_integer<int>(p[0]) - 128) * 256); // 8-bit WAV is unsigned
    case 16: return static_cast<int16_t>(ReadU16(p));
    case 24: return static_cast<int16_t>(ReadU16(p + 1)); // keep the top 16 of 24 bits
    default: return static_cast<int16_t>(ReadU16(p + 2)); // 32: keep the top 16 bits
    }
}

} // namespace

namespace {

// Where a WAV file's samples are and how they are encoded.
struct Header {
    WavFormat format;
    size_t dataOffset = 0;
    bool isFloat = false;
};

// Reads the header from the file's first bytes; fileSize is the whole file's size (the data chunk
// may reach past `bytes`).
std::optional<Header> ReadHeader(std::span<const std::byte> bytes, size_t fileSize, std::string* error) {
    // the RIFF header: "RIFF", size, "WAVE"
    if (bytes.size() < 12 || !TagIs(bytes.data(), "RIFF") || !TagIs(bytes.data() + 8, "WAVE")) {
        Fail(error, "not a RIFF/WAVE file");
        return std::nullopt;
    }

    // walk the chunks for "fmt " and "data"; chunks are padded to an even size
    const std::byte* fmt = nullptr;
    uint32_t fmtSize = 0;
    bool hasData = false;
    size_t dataOffset = 0;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::byte* chunk = bytes.data() + pos;
        uint32_t size = ReadU32(chunk + 4);
        if (TagIs(chunk, "fmt ")) {
            if (size > bytes.size() - (pos + 8)) {
                Fail(error, "truncated format chunk");
                return std::nullopt;
            }
            fmt = chunk + 8;
            fmtSize = size;
        } else if (TagIs(chunk, "data")) {
            // a truncated data chunk (a writer that never patched the size) keeps what is there
            hasData = true;
            dataOffset = pos + 8;
            dataSize = std::min<size_t>(size, fileSize - dataOffset);
            if (fmt) break;
        }
        pos += 8 + static_cast<size_t>(size) + (size & 1u);
    }
    if (!fmt || fmtSize < 16) {
        Fail(error, "no format chunk");
        return std::nullopt;
    }
    if (!hasData) {
        Fail(error, "no data chunk");
        return std::nullopt;
    }

    // the format: tag, channels, rate, (byte rate, block align), bits
    uint16_t tag = ReadU16(fmt);
    int channels = ReadU16(fmt + 2);
    uint32_t rate = ReadU32(fmt + 4);
    int bits = ReadU16(fmt + 14);
    if (tag == FORMAT_EXTENSIBLE) {
        if (fmtSize < 40) {
            Fail(error, "short extensible format chunk");
            return std::nullopt;
        }
        tag = ReadU16(fmt + 24); // the first two bytes of the sub-format GUID hold the plain tag
    }
    bool isFloat = tag == FORMAT_FLOAT;
    if (tag != FORMAT_PCM && !isFloat) {
        Fail(error, "compressed WAV encodings are not supported");
        return std::nullopt;
    }
    if ((isFloat && bits != 32) || (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        Fail(error, "unsupported bits per sample");
        return std::nullopt;
    }
    // 8 channels and 8 to 384 kHz cover every layout and rate the mixer converts from
    if (channels < 1 || channels > 8 || rate < 8000 || rate > 384000) {
        Fail(error, "unsupported channel count or sample rate");
        return std::nullopt;
    }

    // whole frames only
    size_t frameBytes = static_cast<size_t>(bits / 8) * static_cast<size_t>(channels);
    Header header;
    header.format.sampleRate = static_cast<int>(rate);
    header.format.channels = channels;
    header.format.sourceBits = bits;
    header.format.frames = dataSize / frameBytes;
    header.dataOffset = dataOffset;
    header.isFloat = isFloat;
    return header;
}

} // namespace

std::optional<WavFormat> WavDecoder::ReadFormat(std::span<const std::byte> head, size_t fileSize, std::string* error) {
    std::optional<Header> header = ReadHeader(head, std::max(fileSize, head.size()), error);
    if (!header) return std::nullopt;
    return header->format;
}

std::optional<PcmData> WavDecoder::Decode(std::span<const std::byte> bytes, std::string* error) {
    std::optional<Header> header = ReadHeader(bytes, bytes.size(), error);
    if (!header) return std::nullopt;
    const WavFormat& format = header->format;
    const std::byte* data = bytes.data() + header->dataOffset;
    size_t bytesPerSample = static_cast<size_t>(format.sourceBits / 8);
    PcmData pcm;
    pcm.sampleRate = format.sampleRate;
    pcm.channels = format.channels;
    pcm.sourceBits = format.sourceBits;
    pcm.samples.resize(format.frames * static_cast<size_t>(format.channels));
    for (size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = ConvertSample(data + i * bytesPerSample, format.sourceBits, header->isFloat);
    return pcm;
}

} // namespace platform
