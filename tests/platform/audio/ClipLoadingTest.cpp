/*
 * Runs the Audio service's clip lookup and cache against real WAV files that the tests write into
 * the fixture's scratch root. A path given without its extension is searched for under the search
 * roots, read, and kept in a cache that later calls answer from. Roots and cache are static state
 * shared by the whole process, so the fixture resets them around each test, and the exact cache
 * counts below depend on that. Failures come back as null plus a log message, which a LogCapture
 * created before the call counts.
 */
#include "AudioTest.h"

#include "platform/engine/Log.h"

#include <fstream>

using platform::Audio;
using platform::LogCapture;
using platform::LogLevel;

using ClipLoadingTest = AudioTest;

// Both calls miss, and the count of 2 shows that the second one searched and logged again instead
// of being answered from a stored failure.
TEST_F(ClipLoadingTest, AMissingClipLogsAndReturnsEmptyEveryTime) {
    LogCapture log;
    EXPECT_EQ(Audio::LoadClip("Sounds/x"), nullptr);
    EXPECT_EQ(Audio::LoadClip("Sounds/x"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "AUDIO: clip Sounds/x not found"), 2);
    EXPECT_EQ(Audio::CachedClipCount(), 0);

    // a failed load is not remembered: once the file is there, it loads
    WriteWav("Sounds/x.wav", 441);
    // The path is the one that failed above. The clip keeps it as asked for, without ".wav", and
    // its name is the last component.
    auto clip = Audio::LoadClip("Sounds/x");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Path(), "Sounds/x");
    EXPECT_EQ(clip->Name(), "x");
}

// Comparing the shared pointers tests identity: two clips with equal samples would not pass.
TEST_F(ClipLoadingTest, TheCacheHandsOutTheSameClipUntilUnloaded) {
    WriteWav("Sounds/punch-1.wav", 4410);
    auto first = Audio::LoadClip("Sounds/punch-1");
    auto second = Audio::LoadClip("Sounds/punch-1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(Audio::CachedClipCount(), 1);

    // the cache keeps the clip even when the file goes away
    std::filesystem::remove(root_ / "Sounds/punch-1.wav");
    EXPECT_EQ(Audio::LoadClip("Sounds/punch-1"), first);

    // Unloading drops the cache's entry, so the next load has to go back to the disk, where the
    // file is already deleted.
    Audio::UnloadClips();
    EXPECT_EQ(Audio::CachedClipCount(), 0);
    EXPECT_EQ(Audio::LoadClip("Sounds/punch-1"), nullptr);
}

// The frame counts 100, 200 and 300 serve as fingerprints: each one tells which of the three files
// a clip was read from.
TEST_F(ClipLoadingTest, LooksThroughTheRootsInOrder) {
    std::filesystem::path handMade = root_ / "source";
    std::filesystem::path generated = root_ / "build";
    WriteWav("source/Sounds/a.wav", 100);
    WriteWav("build/Sounds/a.wav", 200);
    WriteWav("build/Sounds/b.wav", 300);
    Audio::SetSearchRoots({handMade, generated});

    auto a = Audio::LoadClip("Sounds/a");
    auto b = Audio::LoadClip("Sounds/b");
    auto withExtension = Audio::LoadClip("Sounds/b.wav");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(withExtension, nullptr);
    EXPECT_EQ(a->FrameCount(), 100u); // the first root wins
    EXPECT_EQ(b->FrameCount(), 300u); // later roots fill in
    EXPECT_EQ(withExtension->FrameCount(), 300u);
    EXPECT_EQ(*Audio::LocateClip("Sounds/a"), handMade / "Sounds/a.wav");
}

// The file outside.wav really exists one level above the search root, so joining "../outside" to
// the root would find it. A null result therefore means refusal, not a missing file.
TEST_F(ClipLoadingTest, PathsThatLeaveTheRootsAreRefused) {
    WriteWav("inside/Sounds/a.wav", 100);
    WriteWav("outside.wav", 100);
    Audio::SetSearchRoots({root_ / "inside"});
    LogCapture log;
    for (const char* path : {"../outside", "Sounds/../../outside", "/etc/passwd", ""}) {
        EXPECT_FALSE(Audio::LocateClip(path).has_value()) << path;
        EXPECT_EQ(Audio::LoadClip(path), nullptr) << path;
    }
    // Locating and loading each saw this path once, yet there is one warning, so a lookup and a
    // load do not both log.
    EXPECT_EQ(log.Count(LogLevel::Warning, "AUDIO: clip ../outside not found"), 1);
}

// A file that is found but cannot be read is logged as an error, while a missing one is only a
// warning.
TEST_F(ClipLoadingTest, AFileThatIsNotAWavIsReportedAndNotCached) {
    std::filesystem::create_directories(root_ / "Sounds");
    std::ofstream(root_ / "Sounds/broken.wav") << "this is not a sound";
    LogCapture log;
    EXPECT_EQ(Audio::LoadClip("Sounds/broken"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "AUDIO: clip Sounds/broken is not a readable WAV"), 1);
    EXPECT_EQ(Audio::CachedClipCount(), 0);
}

TEST_F(ClipLoadingTest, ALoadedClipPlaysUnderItsPath) {
    WriteWav("Sounds/collect-04.wav", 22050);
    auto clip = Audio::LoadClip("Sounds/collect-04");
    ASSERT_NE(clip, nullptr);
    // 22050 frames at 44100 frames per second last 0.5 s.
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 0.5);
    Audio::PlayOneShot(clip, 1.0f);
    ASSERT_EQ(recorder_->Plays().size(), 1u);
    EXPECT_EQ(recorder_->Plays()[0].clipPath, "Sounds/collect-04");
}

// The length of a streamed clip has to be known without any samples: 88200 frames at 44100 per
// second give 2 s.
TEST_F(ClipLoadingTest, AStreamedClipKnowsItsFileAndFormatButHoldsNoSamples) {
    WriteWav("Sounds/music-loop.wav", 88200);
    auto streamed = Audio::StreamClip("Sounds/music-loop");
    ASSERT_NE(streamed, nullptr);
    EXPECT_TRUE(streamed->IsStreamed());
    EXPECT_TRUE(streamed->Samples().empty());
    EXPECT_EQ(streamed->File(), root_ / "Sounds/music-loop.wav");
    EXPECT_EQ(streamed->SampleRate(), 44100);
    EXPECT_EQ(streamed->Channels(), 1);
    EXPECT_EQ(streamed->FrameCount(), 88200u);
    EXPECT_DOUBLE_EQ(streamed->LengthSeconds(), 2.0);

    // cached apart from the decoded clip of the same file, which holds its samples
    EXPECT_EQ(Audio::StreamClip("Sounds/music-loop"), streamed);
    auto decoded = Audio::LoadClip("Sounds/music-loop");
    ASSERT_NE(decoded, nullptr);
    EXPECT_FALSE(decoded->IsStreamed());
    EXPECT_TRUE(decoded->File().empty());
    EXPECT_EQ(decoded->FrameCount(), streamed->FrameCount());
    EXPECT_EQ(Audio::CachedClipCount(), 2);
    Audio::UnloadClips();
    EXPECT_EQ(Audio::CachedClipCount(), 0);
}

// Both failures show up when the clip is requested, before anything tries to play it, and with the
// same messages that loading gives.
TEST_F(ClipLoadingTest, AStreamedClipThatIsMissingOrNotAWavIsEmptyWithAMessage) {
    LogCapture log;
    EXPECT_EQ(Audio::StreamClip("Sounds/none"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "AUDIO: clip Sounds/none not found"), 1);

    std::filesystem::create_directories(root_ / "Sounds");
    std::ofstream(root_ / "Sounds/text.wav") << "just some text, no RIFF header";
    EXPECT_EQ(Audio::StreamClip("Sounds/text"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "AUDIO: clip Sounds/text is not a readable WAV"), 1);
    EXPECT_EQ(Audio::CachedClipCount(), 0);
}
