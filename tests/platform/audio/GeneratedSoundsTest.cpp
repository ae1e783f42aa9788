// The sounds the build synthesised: they load through the audio module, have the format the
// game expects, match what the generator renders now, and measure like what they are named.

#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "tools/sfxgen/Effects.h"
#include "tools/sfxgen/MusicLoop.h"
#include "tools/sfxgen/SoundLibrary.h"
#include "tools/sfxgen/SoundMeasure.h"
#include "tools/sfxgen/WavWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

using platform::Audio;
using sfxgen::SoundLibrary;
using sfxgen::SoundMeasure;
using sfxgen::SoundMeasures;

namespace {

// Every name the game plays, as its sound table spells them.
const std::vector<std::string> GAME_SOUNDS = {
    "punch-1", "punch-2", "punch-3", "punch-4", "punch-5", "punch-6", "punch-7", "punch-8", "punch-9",
    "hurt-1", "hurt-2", "hurt-3", "hurt-4", "hurt-5", "impact-6", "impact-7", "pistol-shot-1",
    "pistol-shot-2", "collect-04", "music-loop"};

class GeneratedSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Audio::SetSearchRoots({KNOCKABOUT_GENERATED_ASSETS});
        Audio::UnloadClips();
        platform::RecordingAudioDevice::Install();
    }
    void TearDown() override {
        Audio::Close();
        Audio::UnloadClips();
        Audio::SetSearchRoots({}); // back to the engine's resource roots
    }
    // Measures of every sound, rendered once for the whole suite.
    static const std::map<std::string, SoundMeasures>& Measures() {
        static const std::map<std::string, SoundMeasures> measures = [] {
            std::map<std::string, SoundMeasures> m;
            for (const std::string& name : GAME_SOUNDS) m[name] = SoundMeasure::Of(*SoundLibrary::Render(name));
            return m;
        }();
        return measures;
    }
};

std::vector<uint8_t> FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(GeneratedSoundsTest, EveryGameSoundLoadsAsMono16Bit44kHz) {
    for (const std::string& name : GAME_SOUNDS) {
        auto clip = Audio::LoadClip("Sounds/" + name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->SampleRate(), 44100) << name;
        EXPECT_EQ(clip->Channels(), 1) << name;
        EXPECT_EQ(clip->BitsPerSample(), 16) << name;
        if (name == "music-loop") {
            // twelve bars of four beats at 120 beats per minute, to the frame
            EXPECT_EQ(clip->FrameCount(), 12u * 4u * 44100u / 2u);
        } else {
            // an effect is over in well under a second, but is not a mere blip
            EXPECT_GT(clip->LengthSeconds(), 0.08) << name;
            EXPECT_LT(clip->LengthSeconds(), 0.8) << name;
        }
    }
}

TEST_F(GeneratedSoundsTest, TheBuiltFilesAreWhatTheGeneratorRendersNow) {
    // same recipe, same seed, same bytes: nothing in a sound depends on the run
    for (const std::string& name : GAME_SOUNDS) {
        auto expected = sfxgen::WavWriter::Encode(*SoundLibrary::Render(name));
        EXPECT_EQ(FileBytes(std::filesystem::path(KNOCKABOUT_GENERATED_ASSETS) / "Sounds" / (name + ".wav")), expected)
            << name;
    }
    EXPECT_EQ(SoundLibrary::Names(), GAME_SOUNDS);
    EXPECT_FALSE(SoundLibrary::Render("punch-10").has_value());
    EXPECT_FALSE(SoundLibrary::Render("punch-01").has_value());
    EXPECT_FALSE(SoundLibrary::Render("hurt-0").has_value());
}

TEST_F(GeneratedSoundsTest, EveryVariantIsADifferentSound) {
    std::vector<std::vector<uint8_t>> seen;
    for (const std::string& name : GAME_SOUNDS) {
        auto bytes = FileBytes(std::filesystem::path(KNOCKABOUT_GENERATED_ASSETS) / "Sounds" / (name + ".wav"));
        EXPECT_EQ(std::count(seen.begin(), seen.end(), bytes), 0) << name << " repeats an earlier sound";
        seen.push_back(bytes);
    }
}

TEST_F(GeneratedSoundsTest, PunchesAreLowThumpsThatDropInPitchWithAClickOnTop) {
    for (int v = 1; v <= sfxgen::Effects::PUNCH_VARIANTS; ++v) {
        const SoundMeasures& m = Measures().at("punch-" + std::to_string(v));
        EXPECT_LT(m.peakSeconds, 0.05) << v;          // hits at once (the double hit's second blow at 34 ms)
        EXPECT_GT(m.lowShare, 0.5) << v;              // mostly low
        EXPECT_GT(m.earlyHz, 1.4 * m.lateHz) << v;    // the thump drops
        EXPECT_GT(m.highShare, 0.005) << v;           // the click is there
        EXPECT_LT(m.ringSeconds, 0.35) << v;          // short
        EXPECT_NEAR(m.peakDb, -1.0, 0.1) << v;
    }
}

TEST_F(GeneratedSoundsTest, HurtSoundsArePitchedVoicesAndSqueaksSitAboveGrunts) {
    for (int grunt : {1, 2, 4}) {
        double pitch = Measures().at("hurt-" + std::to_string(grunt)).pitchHz;
        EXPECT_GT(pitch, 100.0) << grunt;
        EXPECT_LT(pitch, 350.0) << grunt;
    }
    for (int squeak : {3, 5}) {
        double pitch = Measures().at("hurt-" + std::to_string(squeak)).pitchHz;
        EXPECT_GT(pitch, 450.0) << squeak;
        EXPECT_LT(pitch, 1100.0) << squeak;
    }
}

TEST_F(GeneratedSoundsTest, ImpactsAreDullAndShotsAreCrispAndBrief) {
    for (const char* name : {"impact-6", "impact-7"}) {
        const SoundMeasures& m = Measures().at(name);
        EXPECT_LT(m.centroidHz, 400.0) << name;
        EXPECT_LT(m.highShare, 0.01) << name; // nothing bright: a thud, not a crack
    }
    for (const char* name : {"pistol-shot-1", "pistol-shot-2"}) {
        const SoundMeasures& m = Measures().at(name);
        EXPECT_GT(m.centroidHz, 1500.0) << name;
        EXPECT_GT(m.highShare, 0.3) << name;
        EXPECT_LT(m.peakSeconds, 0.005) << name;
        EXPECT_LT(m.ringSeconds, 0.15) << name;
    }
    EXPECT_GT(Measures().at("pistol-shot-1").centroidHz, 2.0 * Measures().at("punch-1").centroidHz);
}

TEST_F(GeneratedSoundsTest, TheChimeRisesFromE6ToB6) {
    const SoundMeasures& m = Measures().at("collect-04");
    EXPECT_NEAR(m.earlyHz, 1318.5, 1318.5 * 0.01);
    EXPECT_NEAR(m.lateHz, 1975.5, 1975.5 * 0.01);
    EXPECT_GT(m.centroidHz, 1200.0);
}

TEST_F(GeneratedSoundsTest, TheMusicLoopsSeamlesslyAndSitsUnderTheEffects) {
    const SoundMeasures& music = Measures().at("music-loop");
    EXPECT_GE(music.durationSeconds, 16.0);
    EXPECT_LE(music.durationSeconds, 30.0);
    // the jump from the last sample back to the first is no bigger than the piece's ordinary steps
    EXPECT_LT(music.seamRatio, 1.0);
    EXPECT_NEAR(music.peakDb, sfxgen::MusicLoop::PEAK_DB, 0.1);
    for (const std::string& name : GAME_SOUNDS) {
        if (name == "music-loop") continue;
        EXPECT_LT(music.peakDb, Measures().at(name).peakDb - 4.0) << name;
        EXPECT_LT(music.loudRmsDb, Measures().at(name).loudRmsDb) << name;
    }
}
