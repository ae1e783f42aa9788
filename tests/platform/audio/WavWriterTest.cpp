/*
 * Checks the WAV writer at three levels: the encoded bytes at fixed header offsets, the conversion
 * of a single sample, and a file on disk read back through the game's own decoder. Encoding and
 * writing both start from a Signal of doubles, and the round trip uses Quantize as its reference,
 * so the table of quantised values underpins it.
 */
#include "tools/sfxgen/WavWriter.h"

#include "platform/audio/WavDecoder.h"
#include "tools/sfxgen/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using sfxgen::Signal;
using sfxgen::WavWriter;

namespace {

// Reads little-endian without a bounds check, so callers make sure four bytes exist. The top byte
// is cast before shifting because a value of 0x80 or more would overflow a signed int.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16At(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
std::string TagAt(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

} // namespace

TEST(WavWriterTest, WritesTheCanonicalMono16BitHeader) {
    Signal signal(3);
    signal[0] = 0.0;
    signal[1] = 1.0;
    signal[2] = -0.5;
    std::vector<uint8_t> b = WavWriter::Encode(signal);

    // Fatal on purpose: the fixed offsets below are valid only in a buffer of this size, 44 header
    // bytes plus 6 of samples.
    ASSERT_EQ(b.size(), 44u + 3 * 2);
    EXPECT_EQ(TagAt(b, 0), "RIFF");
    EXPECT_EQ(U32At(b, 4), b.size() - 8); // everything after the size field
    EXPECT_EQ(TagAt(b, 8), "WAVE");
    EXPECT_EQ(TagAt(b, 12), "fmt ");
    EXPECT_EQ(U32At(b, 16), 16u);    // plain PCM format chunk
    EXPECT_EQ(U16At(b, 20), 1);      // PCM
    EXPECT_EQ(U16At(b, 22), 1);      // mono
    EXPECT_EQ(U32At(b, 24), 44100u); // frames per second
    EXPECT_EQ(U32At(b, 28), 88200u); // bytes per second: rate × 2 bytes
    EXPECT_EQ(U16At(b, 32), 2);      // bytes per frame
    EXPECT_EQ(U16At(b, 34), 16);     // bits per sample
    EXPECT_EQ(TagAt(b, 36), "data");
    EXPECT_EQ(U32At(b, 40), 6u);
    // samples, little-endian: 0, 32767, -16384 (0xC000)
    EXPECT_EQ(U16At(b, 44), 0);
    EXPECT_EQ(U16At(b, 46), 0x7FFF);
    EXPECT_EQ(U16At(b, 48), 0xC000);
}

TEST(WavWriterTest, QuantisesRoundingAndClippingAtFullScale) {
    struct Case {
        double in;
        int16_t out;
    };
    // The scale is 32767 on both sides, so -1.0 gives -32767 and only values beyond it reach
    // -32768. Halves round away from zero: -16383.5 becomes -16384. Infinity is not clipped like
    // 1.5 but turns into silence, as NaN does.
    const Case cases[] = {{0.0, 0},      {1.0, 32767},  {-1.0, -32767}, {1.5, 32767}, {-2.0, -32768},
                          {0.5, 16384},  {-0.5, -16384}, {1.0 / 32767.0, 1}, {0.4 / 32767.0, 0},
                          {std::nan(""), 0}, {INFINITY, 0}};
    for (const Case& c : cases) EXPECT_EQ(WavWriter::Quantize(c.in), c.out) << c.in;
}

TEST(WavWriterTest, AWrittenFileDecodesToTheSameSamples) {
    // A rate other than 44100 shows that the header carries the signal's own rate.
    Signal signal(1000, 22050);
    for (size_t i = 0; i < signal.Size(); ++i) signal[i] = std::sin(0.05 * static_cast<double>(i)) * 0.8;
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("knockabout-wavwriter-" + std::to_string(getpid()) + ".wav");
    ASSERT_TRUE(WavWriter::Write(file, signal));
    // No temporary file may remain beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));

    std::ifstream in(file, std::ios::binary);
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed before the assertions, so a failing one leaves no file behind.
    std::filesystem::remove(file);
    std::vector<std::byte> bytes(chars.size());
    std::memcpy(bytes.data(), chars.data(), chars.size());
    std::optional<platform::PcmData> pcm = platform::WavDecoder::Decode(bytes);
    ASSERT_TRUE(pcm.has_value());
    EXPECT_EQ(pcm->sampleRate, 22050);
    EXPECT_EQ(pcm->channels, 1);
    ASSERT_EQ(pcm->samples.size(), signal.Size());
    // The comparison is exact because 16-bit samples pass through the decoder unchanged;
    // quantising is the only loss.
    for (size_t i = 0; i < signal.Size(); ++i) ASSERT_EQ(pcm->samples[i], WavWriter::Quantize(signal[i])) << i;
}

// A failed write returns false and fills in the error text. Only the start of the message is of
// interest, so a substring is enough.
TEST(WavWriterTest, AnUnwritableFolderFailsWithAReason) {
    std::string error;
    EXPECT_FALSE(WavWriter::Write("/nonexistent-folder/x.wav", Signal(10), &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}
