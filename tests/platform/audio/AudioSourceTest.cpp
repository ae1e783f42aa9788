/*
 * Checks the audio source as a component of game objects: when it starts its clip by itself, what
 * silences it, and how it follows the application's pause and the mute. Each test builds objects
 * in a test world, changes them and reads from the recording device which voices remain. The
 * device, the mute, the pause and the resource roots are global, so the fixture and the last test
 * put back what they change.
 */
#include "AudioTest.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "tests/support/WorldTest.h"

using namespace platform;

namespace {

// A world on a manual clock with the recording device installed.
class AudioSourceTest : public WorldTest {
protected:
    // Installs the recorder before a source can play. Volume and mute are set too, as an earlier
    // test in the same process may have left other values.
    AudioSourceTest() : recorder(RecordingAudioDevice::Install()) {
        Audio::SetMasterVolume(1.0f);
        Audio::SetMuted(false);
    }
    // Lifts the pause and the mute here so that a test which stops halfway does not silence the
    // next one. Close comes last, after the calls that may still reach the device.
    ~AudioSourceTest() override {
        Application::SetPaused(false);
        Audio::SetMuted(false);
        Audio::Close();
    }
    // 44100 samples in one channel at a rate of 44100 make a clip of one second.
    static std::shared_ptr<const AudioClip> Clip(const char* path) {
        return std::make_shared<const AudioClip>(path, 44100, 1, std::vector<int16_t>(44100, 100));
    }
    RecordingAudioDevice& recorder;
};

} // namespace

TEST_F(AudioSourceTest, ACopiedSourceStartsItsClipWhenItWakesUpIfAskedTo) {
    auto tpl = GameObject::CreateTemplate("Jukebox");
    // Playing on awake is not set for this source, yet its copy starts without a call to Play, so
    // it is on by default.
    auto* music = tpl->AddComponent<AudioSource>();
    music->SetClip(Clip("Sounds/music-loop"));
    music->SetLoop(true);
    music->SetVolume(0.3f);
    auto* quiet = tpl->AddChild("Quiet")->AddComponent<AudioSource>();
    quiet->SetClip(Clip("Sounds/hurt-1"));
    quiet->SetPlayOnAwake(false);
    EXPECT_TRUE(recorder.Events().empty()); // a template never plays

    GameObject* copy = Instantiate(tpl.get());
    std::vector<AudioEvent> plays = recorder.Plays();
    // Two sources woke up but only one played, because the child was told not to.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clipPath, "Sounds/music-loop");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.3f);
    auto* copiedMusic = copy->GetComponent<AudioSource>();
    ASSERT_NE(copiedMusic, nullptr);
    EXPECT_TRUE(copiedMusic->IsPlaying());
    EXPECT_FALSE(music->IsPlaying()); // the template's settings were copied, not its voices
    auto* child = copy->Child(0)->GetComponent<AudioSource>();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Clip(), quiet->Clip());
    EXPECT_FALSE(child->PlayOnAwake());
    EXPECT_FALSE(child->IsPlaying());
}

TEST_F(AudioSourceTest, DisablingDeactivatingOrDestroyingStopsWhatItPlays) {
    GameObject* object = GameObject::Create("Speaker");
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(Clip("Sounds/ambience"));
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(Clip("Sounds/punch-1"));
    EXPECT_EQ(recorder.PlayingCount(), 2);

    source->SetEnabled(false);
    EXPECT_EQ(recorder.PlayingCount(), 0);
    source->SetEnabled(true); // PlayOnAwake: the clip starts again
    EXPECT_TRUE(source->IsPlaying());
    object->SetActive(false);
    EXPECT_EQ(recorder.PlayingCount(), 0);
    object->SetActive(true);
    // One voice and not two: waking restarts the clip, while the one-shot that played before is
    // gone.
    EXPECT_EQ(recorder.PlayingCount(), 1);

    Destroy(object);
    // The check waits for a step, since a destroyed object may be taken down only as the frame
    // runs.
    Step();
    EXPECT_EQ(recorder.PlayingCount(), 0);
}

TEST_F(AudioSourceTest, AnInactiveSourceRefusesToPlayAndSaysWhy) {
    GameObject* object = GameObject::Create("Muted Speaker");
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(Clip("Sounds/punch-1"));
    source->SetEnabled(false);
    LogCapture log;
    source->Play();
    // Besides the warning, the caller gets 0, the number for no voice. The warnings name the
    // object, which tells the reader of the log which source was asked.
    EXPECT_EQ(source->PlayOneShot(Clip("Sounds/punch-2")), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "AUDIO: Play on the audio source of Muted Speaker, which is disabled"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "AUDIO: PlayOneShot on the audio source of Muted Speaker"), 1);
    EXPECT_TRUE(recorder.Events().empty());
}

TEST_F(AudioSourceTest, EffectsOnOneSourceOverlap) {
    GameObject* object = GameObject::Create("Sound Manager");
    auto* source = object->AddComponent<AudioSource>();
    source->PlayOneShot(Clip("Sounds/punch-1"), 0.5f);
    source->PlayOneShot(Clip("Sounds/hurt-3"), 0.5f);
    Step();
    EXPECT_EQ(recorder.PlayingCount(), 2);
    ASSERT_EQ(recorder.Plays().size(), 2u);
    EXPECT_EQ(recorder.Plays()[1].clipPath, "Sounds/hurt-3");
    EXPECT_FLOAT_EQ(recorder.Plays()[1].volume, 0.5f);
}

TEST_F(AudioSourceTest, TheApplicationsPauseHoldsSoundIndependentlyOfTheMute) {
    GameObject* object = GameObject::Create("Speaker");
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(Clip("Sounds/music-loop"));
    source->SetLoop(true);
    source->Play();
    // The music is the first sound started, so the first play holds its voice number, which the
    // checks below use to ask the device about it.
    int music = recorder.Plays()[0].voice;

    Application::SetPaused(true);
    // Silenced is true while the pause or the mute holds, whereas Muted reports the mute alone.
    // Each can be lifted separately, and the loop goes on only when both are off.
    EXPECT_TRUE(Audio::Silenced());
    EXPECT_FALSE(Audio::Muted());
    EXPECT_TRUE(recorder.IsPaused(music));
    EXPECT_EQ(source->PlayOneShot(Clip("Sounds/punch-1")), 0);

    // an advert mutes while paused; resuming the application must not bring the sound back early
    Audio::SetMuted(true);
    Application::SetPaused(false);
    EXPECT_TRUE(Audio::Silenced());
    EXPECT_TRUE(recorder.IsPaused(music));
    Audio::SetMuted(false);
    EXPECT_FALSE(Audio::Silenced());
    EXPECT_FALSE(recorder.IsPaused(music));
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ClipsAreFoundUnderTheEngineResourceRoots) {
    // The process id in the name keeps test runs going on side by side out of each other's folder.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("knockabout-audio-resources-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "Sounds");
    sfxgen::Signal signal(441);
    ASSERT_TRUE(sfxgen::WavWriter::Write(root / "Sounds/collect-04.wav", signal));
    // Saved before the change because later tests in the same process use the same roots.
    std::vector<std::filesystem::path> savedResourceRoots = Resources::Roots();

    Resources::SetRoots({root});
    Audio::SetSearchRoots({}); // follow the engine
    // Drops clips loaded earlier, so that LoadClip has to look under the new root.
    Audio::UnloadClips();
    EXPECT_EQ(Audio::SearchRoots(), std::vector<std::filesystem::path>{root});
    // The name has no extension, although the file written above ends in .wav.
    auto clip = Audio::LoadClip("Sounds/collect-04");
    EXPECT_NE(clip, nullptr);

    // Unloads again so that no clip from the folder removed below stays behind for later tests.
    Audio::UnloadClips();
    Resources::SetRoots(savedResourceRoots);
    std::filesystem::remove_all(root);
}
