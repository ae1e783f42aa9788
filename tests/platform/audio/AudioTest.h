#pragma once
// Shared fixture of the audio tests: a recording device, a clean Audio service and a scratch
// asset root that tests write WAV files into.

#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/engine/Log.h"
#include "tools/sfxgen/Signal.h"
#include "tools/sfxgen/WavWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("knockabout-audio-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        platform::Audio::SetSearchRoots({root_});
        platform::Audio::UnloadClips();
        recorder_ = &platform::RecordingAudioDevice::Install();
        platform::Audio::SetMasterVolume(1.0f);
        platform::Audio::SetMuted(false);
    }

    void TearDown() override {
        platform::Audio::SetMuted(false);
        platform::Audio::Close();
        platform::Audio::UnloadClips();
        platform::Audio::SetSearchRoots({}); // back to the engine's resource roots
        std::filesystem::remove_all(root_);
        platform::Log::SetConsoleEnabled(true);
    }

    // A mono 44.1 kHz clip of a 440 Hz tone lasting `seconds`, made in memory.
    static std::shared_ptr<const platform::AudioClip> ToneClip(const std::string& path, double seconds) {
        std::vector<int16_t> samples(static_cast<size_t>(seconds * 44100));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * 3.141592653589793 * 440.0 * i / 44100.0));
        return std::make_shared<const platform::AudioClip>(path, 44100, 1, std::move(samples));
    }

    // Writes a WAV of `frames` silent-but-one frames under the scratch root.
    void WriteWav(const std::filesystem::path& relative, size_t frames) {
        std::filesystem::create_directories((root_ / relative).parent_path());
        sfxgen::Signal signal(frames);
        if (frames > 0) signal[0] = 0.5;
        ASSERT_TRUE(sfxgen::WavWriter::Write(root_ / relative, signal));
    }

    std::filesystem::path root_;
    platform::RecordingAudioDevice* recorder_ = nullptr;
};
