/*
 * Feeds the WAV decoder files assembled in memory and checks the 16-bit samples, the format or the
 * exact refusal reason that comes back. A small builder appends chunks in call order and puts the
 * RIFF header in front at the end, so a test can leave out, reorder or damage a single part. Most
 * cases decode a whole file; the last test passes only the leading bytes and a file size to read
 * the format.
 */
#include "platform/audio/WavDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using platform::PcmData;
using platform::WavDecoder;

namespace {

// Builds WAV files byte by byte, so each test shows exactly what the decoder is given.
class WavBuilder {
public:
    // The size field holds the body length without the pad byte: a 3-byte body takes 4 + 4 + 3 + 1
    // = 12 bytes but declares 3. Without patchSize the field is 0xFFFFFFFF, as in a file whose
    // size was never filled in. Returning the builder allows chaining.
    WavBuilder& Chunk(const char* tag, const std::vector<uint8_t>& body, bool patchSize = true) {
        Put(tag);
        PutU32(patchSize ? static_cast<uint32_t>(body.size()) : 0xFFFFFFFFu);
        bytes_.insert(bytes_.end(), body.begin(), body.end());
        if (body.size() % 2 == 1) bytes_.push_back(0); // RIFF pads chunks to even sizes
        return *this;
    }
    // Returns only the body of a format chunk, to be passed to Chunk: 16 bytes for a plain tag, 40
    // for the extensible tag 0xFFFE.
    static std::vector<uint8_t> Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                                       uint16_t subTag = 0) {
        WavBuilder b;
        b.PutU16(tag);
        b.PutU16(channels);
        b.PutU32(rate);
        b.PutU32(rate * channels * bits / 8);
        // Integer division: 16-bit stereo gives 4 bytes a frame, 12-bit mono gives 1 and 4-bit
        // mono gives 0.
        b.PutU16(static_cast<uint16_t>(channels * bits / 8));
        b.PutU16(bits);
        // The extension size of 22 counts what follows it: 2 + 4 + 2 + 14 bytes. The real encoding
        // sits in the first two bytes of the sub-format GUID, which is where subTag goes.
        if (tag == 0xFFFE) {
            b.PutU16(22);   // extension size
            b.PutU16(bits); // valid bits
            b.PutU32(0);    // channel mask
            b.PutU16(subTag);
            for (int i = 0; i < 14; ++i) b.bytes_.push_back(0); // rest of the sub-format GUID
        }
        return b.bytes_;
    }
    std::vector<std::byte> File() const {
        std::vector<std::byte> file;
        auto put = [&file](uint8_t v) { file.push_back(static_cast<std::byte>(v)); };
        for (char c : std::string("RIFF")) put(static_cast<uint8_t>(c));
        // The RIFF size leaves out its own 8-byte header but includes the "WAVE" tag, hence the 4
        // added to the chunks.
        uint32_t size = static_cast<uint32_t>(bytes_.size() + 4);
        for (int shift = 0; shift < 32; shift += 8) put(static_cast<uint8_t>(size >> shift));
        for (char c : std::string("WAVE")) put(static_cast<uint8_t>(c));
        for (uint8_t v : bytes_) put(v);
        return file;
    }
    // Copies exactly four characters, so shorter tags need their trailing space, as in "fmt " and
    // "cue ".
    void Put(const char* tag) { bytes_.insert(bytes_.end(), tag, tag + 4); }
    void PutU16(uint16_t v) {
        bytes_.push_back(static_cast<uint8_t>(v));
        bytes_.push_back(static_cast<uint8_t>(v >> 8));
    }
    // Shifting writes the low byte first on any host, which is the order WAV requires.
    void PutU32(uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(v >> shift));
    }

private:
    // Holds chunks without the RIFF header, or a bare chunk body while Format is using the
    // builder.
    std::vector<uint8_t> bytes_;
};

// A complete mono 44.1 kHz file with the format chunk ahead of the data, for tests that vary only
// the encoding.
std::vector<std::byte> OneChannel(uint16_t tag, uint16_t bits, const std::vector<uint8_t>& data, uint16_t subTag = 0) {
    return WavBuilder().Chunk("fmt ", WavBuilder::Format(tag, 1, 44100, bits, subTag)).Chunk("data", data).File();
}

// Copies the floats in the host's own byte order, which matches WAV on a little-endian machine.
std::vector<uint8_t> FloatBytes(std::vector<float> values) {
    std::vector<uint8_t> out(values.size() * 4);
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

} // namespace

TEST(WavDecoderTest, EveryPcmEncodingComesOutAs16Bits) {
    struct Case {
        const char* name;
        std::vector<std::byte> file;
        int sourceBits;
        std::vector<int16_t> expected;
    };
    // Wider integers keep their top 16 bits: 24-bit 0x400000 becomes 0x4000, and -1 stays -1
    // because the shift keeps the sign. 8-bit 0xFF is (255 - 128) × 256 = 32512. Floats are scaled
    // by 32767 and rounded, so 0.5 gives 16383.5 and then 16384, while 2.0 is clipped to 32767.
    const Case cases[] = {
        // 8-bit WAV is unsigned around 128
        {"8-bit", OneChannel(1, 8, {0x80, 0xFF, 0x00}), 8, {0, 127 * 256, -32768}},
        {"16-bit", OneChannel(1, 16, {0x00, 0x00, 0xFF, 0x7F, 0x00, 0x80}), 16, {0, 32767, -32768}},
        {"24-bit", OneChannel(1, 24, {0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF}), 24, {0x4000, -1}},
        {"32-bit", OneChannel(1, 32, {0x00, 0x00, 0x00, 0xC0}), 32, {-16384}},
        {"float", OneChannel(3, 32, FloatBytes({0.5f, -1.0f, 2.0f})), 32, {16384, -32767, 32767}},
        {"extensible 16-bit", OneChannel(0xFFFE, 16, {0x34, 0x12}, 1), 16, {0x1234}},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<PcmData> pcm = WavDecoder::Decode(c.file, &error);
        ASSERT_TRUE(pcm.has_value()) << c.name << ": " << error;
        EXPECT_EQ(pcm->sampleRate, 44100) << c.name;
        EXPECT_EQ(pcm->channels, 1) << c.name;
        // The source width is reported as it was in the file, although the samples are 16-bit by
        // now.
        EXPECT_EQ(pcm->sourceBits, c.sourceBits) << c.name;
        EXPECT_EQ(pcm->samples, c.expected) << c.name;
    }
}

// If the pad byte after the 3-byte chunk were not skipped, each later tag would be read one byte
// early and the format never found. The "cue " chunk shows that the data need not follow the
// format directly.
TEST(WavDecoderTest, SkipsOtherChunksIncludingOddSizedOnes) {
    auto file = WavBuilder()
                    .Chunk("LIST", {1, 2, 3}) // odd size: one pad byte follows
                    .Chunk("fmt ", WavBuilder::Format(1, 2, 22050, 16))
                    .Chunk("cue ", {0, 0, 0, 0})
                    .Chunk("data", {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00})
                    .File();
    std::optional<PcmData> pcm = WavDecoder::Decode(file);
    ASSERT_TRUE(pcm.has_value());
    EXPECT_EQ(pcm->channels, 2);
    EXPECT_EQ(pcm->sampleRate, 22050);
    // Samples stay interleaved: the two frames are (1, 2) and (3, 4).
    EXPECT_EQ(pcm->samples, (std::vector<int16_t>{1, 2, 3, 4}));
}

TEST(WavDecoderTest, AnUnpatchedDataSizeKeepsTheWholeFramesThatArePresent) {
    // a writer that died before fixing the size: the data runs to the end of the file, half a frame included
    auto file = WavBuilder()
                    .Chunk("fmt ", WavBuilder::Format(1, 2, 44100, 16))
                    .Chunk("data", {0x01, 0x00, 0x02, 0x00, 0x03, 0x00}, false)
                    .File();
    // The 6 bytes present hold one whole 4-byte frame, so the third sample is dropped.
    std::optional<PcmData> pcm = WavDecoder::Decode(file);
    ASSERT_TRUE(pcm.has_value());
    EXPECT_EQ(pcm->samples, (std::vector<int16_t>{1, 2}));
}

TEST(WavDecoderTest, RefusesWhatItCannotRead) {
    // Turns the characters into bytes without the terminating zero.
    auto text = [](const char* s) {
        std::vector<std::byte> out;
        for (const char* p = s; *p; ++p) out.push_back(static_cast<std::byte>(*p));
        return out;
    };
    struct Case {
        const char* name;
        std::vector<std::byte> file;
        const char* reason;
    };
    // The reason is compared exactly, so it also fixes the order of checks: the ADPCM case has an
    // unusual width of 4 bits as well, but the encoding is what gets reported.
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"text", text("hello, this is not a wave file"), "not a RIFF/WAVE file"},
        {"no format", WavBuilder().Chunk("data", {0, 0}).File(), "no format chunk"},
        {"no data", WavBuilder().Chunk("fmt ", WavBuilder::Format(1, 1, 44100, 16)).File(), "no data chunk"},
        {"ADPCM", OneChannel(2, 4, {0, 0}), "compressed WAV encodings are not supported"},
        {"12-bit", OneChannel(1, 12, {0, 0}), "unsupported bits per sample"},
        {"no channels",
         WavBuilder().Chunk("fmt ", WavBuilder::Format(1, 0, 44100, 16)).Chunk("data", {0, 0}).File(),
         "unsupported channel count or sample rate"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(WavDecoder::Decode(c.file, &error).has_value()) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
    }
}

TEST(WavDecoderTest, TheFormatComesFromTheHeaderAloneWithTheFileSizeGivingTheFrames) {
    // stereo 16-bit: 4 bytes a frame; 1000 frames of data behind a header of 44 bytes
    auto file = WavBuilder()
                    .Chunk("fmt ", WavBuilder::Format(1, 2, 22050, 16))
                    .Chunk("data", std::vector<uint8_t>(4000, 0))
                    .File();
    // The 44 bytes are 12 for the RIFF header, 8 + 16 for the format chunk and 8 for the data
    // chunk's tag and size, so no sample is included.
    const std::span<const std::byte> head(file.data(), 44);
    // The frames follow from the file size: (4044 - 44) / 4 = 1000. With a size of 54 only 10 data
    // bytes remain, which is 2 whole frames and 2 bytes left over.
    std::optional<platform::WavFormat> format = WavDecoder::ReadFormat(head, file.size());
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->sampleRate, 22050);
    EXPECT_EQ(format->channels, 2);
    EXPECT_EQ(format->sourceBits, 16);
    EXPECT_EQ(format->frames, 1000u);
    // the same count as decoding the whole file
    EXPECT_EQ(WavDecoder::Decode(file)->samples.size(), 2000u);

    // a file cut short keeps the whole frames it has; a head cut inside the format chunk is refused
    EXPECT_EQ(WavDecoder::ReadFormat(head, 44 + 10)->frames, 2u);
    std::string error;
    // The format body spans bytes 20 to 35, so a head of 30 bytes holds only 10 of its 16.
    EXPECT_FALSE(WavDecoder::ReadFormat(std::span<const std::byte>(file.data(), 30), file.size(), &error));
    EXPECT_EQ(error, "truncated format chunk");
}
