// The SDL2_mixer device on SDL's dummy driver: it opens and mixes without a sound card, so
// the channel bookkeeping can be checked for real.

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include "tools/sfxgen/Signal.h"
#include "tools/sfxgen/WavWriter.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using platform::Audio;
using platform::AudioClip;
using platform::LogCapture;
using platform::LogLevel;
using platform::SdlAudioDevice;

namespace {

// The frame count is truncated before it is multiplied by the channels, so the buffer holds whole
// frames: 5 s at 22050 Hz in stereo is 110250 frames, or 220500 samples. The sine runs across the
// interleaved samples, which is good enough here because the tests look at playing state and not
// at pitch.
std::shared_ptr<const AudioClip> Tone(int sampleRate, int channels, double seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * sampleRate) * static_cast<size_t>(channels));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(4000.0 * std::sin(0.03 * i));
    return std::make_shared<const AudioClip>("Sounds/tone", sampleRate, channels, std::move(samples));
}

// Each test gets a new fixture object and so opens its own device. No voice or channel carries
// over, which lets the tests reuse voice numbers from 1.
class SdlAudioDeviceTest : public ::testing::Test {
protected:
    // The variable must be set before the device opens, since SDL picks its driver when audio is
    // initialised. The last argument makes it replace a value already in the environment. If
    // opening fails, the fatal assertion keeps the test body from running with a null device.
    void SetUp() override {
        // never make a noise from a test, even when run by hand outside ctest
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        device_ = SdlAudioDevice::Open(&error);
        ASSERT_NE(device_, nullptr) << error;
    }
    std::unique_ptr<SdlAudioDevice> device_;
};

} // namespace

TEST_F(SdlAudioDeviceTest, OpensTheDummyDriverAtCdRate) {
    EXPECT_STREQ(device_->Name(), "sdl");
    EXPECT_EQ(device_->OutputRate(), 44100);
    EXPECT_EQ(device_->OutputChannels(), 2);
}

// The caller chooses the voice numbers. Five seconds is far longer than the test takes, so the
// one-shot on voice 1 does not run out before it is stopped.
TEST_F(SdlAudioDeviceTest, PlaysPausesAndStopsVoicesOfAnyClipFormat) {
    auto mono = Tone(44100, 1, 5.0);
    auto stereoLowRate = Tone(22050, 2, 5.0); // converted to the output format on first play
    ASSERT_TRUE(device_->Play(1, mono, 1.0f, false));
    ASSERT_TRUE(device_->Play(2, stereoLowRate, 0.5f, true));
    EXPECT_TRUE(device_->IsPlaying(1));
    EXPECT_TRUE(device_->IsPlaying(2));

    device_->SetPaused(2, true);
    EXPECT_TRUE(device_->IsPlaying(2)); // held, not finished
    device_->SetPaused(2, false);
    device_->SetVolume(2, 0.1f);
    device_->Stop(1);
    EXPECT_FALSE(device_->IsPlaying(1));
    EXPECT_TRUE(device_->IsPlaying(2));
    EXPECT_FALSE(device_->IsPlaying(99)); // never started
    // Stopping a voice the device does not know must be harmless.
    device_->Stop(99);
}

// Two clips with different paths share one file, so the takeover below depends on the stream being
// single and not on what it reads. Voice 2 is a decoded clip on an ordinary channel and has to
// survive every change to the stream.
TEST_F(SdlAudioDeviceTest, StreamedClipsPlayFromTheirFileOneAtATimeBesideTheChannels) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("knockabout-stream-" + std::to_string(getpid()));
    fs::create_directories(folder);
    sfxgen::Signal signal(44100 * 3);
    for (size_t i = 0; i < signal.Size(); ++i) signal[i] = 0.2 * std::sin(0.05 * static_cast<double>(i));
    ASSERT_TRUE(sfxgen::WavWriter::Write(folder / "music.wav", signal));
    auto music = AudioClip::Streamed("Sounds/music", folder / "music.wav", 44100, 1, signal.Size());
    auto other = AudioClip::Streamed("Sounds/other", folder / "music.wav", 44100, 1, signal.Size());

    ASSERT_TRUE(device_->Play(1, music, 0.5f, true));
    ASSERT_TRUE(device_->Play(2, Tone(44100, 1, 5.0), 1.0f, false)); // effects still play beside it
    EXPECT_TRUE(device_->IsPlaying(1));
    EXPECT_TRUE(device_->IsPlaying(2));
    device_->SetPaused(1, true);
    EXPECT_TRUE(device_->IsPlaying(1)); // held, not finished
    device_->SetPaused(1, false);
    device_->SetVolume(1, 0.2f);

    // one stream: the next streamed voice takes over and the first is over
    ASSERT_TRUE(device_->Play(3, other, 1.0f, true));
    EXPECT_FALSE(device_->IsPlaying(1));
    EXPECT_TRUE(device_->IsPlaying(3));
    EXPECT_TRUE(device_->IsPlaying(2));
    device_->Stop(1); // already over: nothing happens to the stream that plays now
    EXPECT_TRUE(device_->IsPlaying(3));
    device_->Stop(3);
    EXPECT_FALSE(device_->IsPlaying(3));
    EXPECT_TRUE(device_->IsPlaying(2));

    // a file that went away cannot stream
    LogCapture log;
    // Building the streamed clip succeeds without the file. The failure appears only in Play,
    // which returns false and leaves voice 4 not playing.
    auto gone = AudioClip::Streamed("Sounds/gone", folder / "gone.wav", 44100, 1, 100);
    EXPECT_FALSE(device_->Play(4, gone, 1.0f, true));
    EXPECT_FALSE(device_->IsPlaying(4));
    EXPECT_EQ(log.Count(LogLevel::Warning, "AUDIO: clip Sounds/gone cannot be streamed"), 1);
    fs::remove_all(folder);
}

TEST_F(SdlAudioDeviceTest, WhenEveryOneShotChannelIsBusyTheOldestGivesWay) {
    auto clip = Tone(44100, 1, 10.0);
    // One-shots may use only the channels left over after the looping ones are set aside.
    const int oneShotChannels = SdlAudioDevice::CHANNEL_COUNT - SdlAudioDevice::LOOP_CHANNEL_COUNT;
    for (int voice = 1; voice <= oneShotChannels; ++voice) ASSERT_TRUE(device_->Play(voice, clip, 1.0f, false));
    // Checking that all voices run first proves that voice 1 later ends because it was displaced.
    // The 10 s clips rule out a natural end.
    for (int voice = 1; voice <= oneShotChannels; ++voice) EXPECT_TRUE(device_->IsPlaying(voice)) << voice;

    ASSERT_TRUE(device_->Play(oneShotChannels + 1, clip, 1.0f, false));
    EXPECT_FALSE(device_->IsPlaying(1));
    for (int voice = 2; voice <= oneShotChannels + 1; ++voice) EXPECT_TRUE(device_->IsPlaying(voice)) << voice;
}

TEST_F(SdlAudioDeviceTest, LoopsHaveTheirOwnChannelsAndOneShotsNeverCutThem) {
    auto clip = Tone(44100, 1, 10.0);
    for (int voice = 1; voice <= SdlAudioDevice::LOOP_CHANNEL_COUNT; ++voice)
        ASSERT_TRUE(device_->Play(voice, clip, 1.0f, true));
    // This starts as many one-shots as there are channels in total, which is more than the
    // one-shot share, so they have to displace each other. Numbering from 100 keeps them apart
    // from the loop voices.
    for (int voice = 100; voice < 100 + SdlAudioDevice::CHANNEL_COUNT; ++voice) device_->Play(voice, clip, 1.0f, false);
    for (int voice = 1; voice <= SdlAudioDevice::LOOP_CHANNEL_COUNT; ++voice) EXPECT_TRUE(device_->IsPlaying(voice));

    LogCapture log;
    // Loops do not displace each other: with their channels full, a further one is refused and
    // logged, unlike a one-shot, which takes the oldest one's place.
    EXPECT_FALSE(device_->Play(50, clip, 1.0f, true));
    EXPECT_EQ(log.Count(LogLevel::Warning, "looping channels are busy; Sounds/tone does not play"), 1);
}

// This test has no fixture, so it sets the driver itself. Closing first drops any device an
// earlier test left in the service, and asking for the device then opens a new one.
TEST(AudioServiceOpenTest, TheServiceOpensTheSoundCardOnFirstUse) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio::Close();
    EXPECT_STREQ(Audio::Device().Name(), "sdl");
    auto clip = Tone(44100, 1, 3.0);
    int music = Audio::PlayLoop(clip, 0.5f);
    int shot = Audio::PlayOneShot(clip, 1.0f);
    EXPECT_TRUE(Audio::IsVoicePlaying(music));
    EXPECT_TRUE(Audio::IsVoicePlaying(shot));
    // Muting treats the two kinds differently: the loop stays alive so it can be heard again after
    // unmuting, while the one-shot is ended.
    Audio::SetMuted(true);
    EXPECT_TRUE(Audio::IsVoicePlaying(music));
    EXPECT_FALSE(Audio::IsVoicePlaying(shot));
    Audio::SetMuted(false);
    Audio::Close();
    EXPECT_FALSE(Audio::IsVoicePlaying(music));
}
